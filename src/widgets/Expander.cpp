/*
 * Builds a section from a flat, bold header button over a content widget, in a column with no
 * margins. Clicking the header toggles the expanded state. setExpanded and setExpandedHeight both
 * end in applyHeight, which sets the arrow, the content's visibility and the section's fixed
 * height from the current state.
 */
#include "Expander.h"

#include <QVBoxLayout>

#include <algorithm>

Expander::Expander(const QString &caption, QWidget *parent) : QWidget(parent)
{
    m_header = new QToolButton(this);
    m_header->setText(caption);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setFixedHeight(HeaderHeight);
    m_header->setAutoRaise(true);
    m_header->setStyleSheet(QStringLiteral("QToolButton { font-weight: bold; text-align: left; }"));
    m_header->setAccessibleName(caption);
    connect(m_header, &QToolButton::clicked, this, [this]() { setExpanded(!m_expanded); });

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_content, 1);
    applyHeight();
}

void Expander::setExpanded(bool expanded)
{
    // Returning early keeps expandedChanged from firing for a repeated value.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    applyHeight();
    emit expandedChanged(expanded);
}

void Expander::setExpandedHeight(int height)
{
    m_expandedHeight = height;
    applyHeight();
}

void Expander::applyHeight()
{
    m_header->setArrowType(m_expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(m_expanded);
    // The fixed height never drops below the header: an expanded height of 10 still gives 25.
    setFixedHeight(m_expanded ? std::max(m_expandedHeight, int(HeaderHeight)) : HeaderHeight);
}

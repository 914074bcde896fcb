#include "PopupBox.h"

#include <QListWidget>
#include <QScreen>

#include <algorithm>

PopupBox::PopupBox(QWidget *parent) : QToolButton(parent)
{
    setArrowType(Qt::DownArrow);
    setFixedWidth(ButtonWidth);
    setFocusPolicy(Qt::TabFocus);

    m_list = new QListWidget(this);
    m_list->setWindowFlags(Qt::Popup);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setTextElideMode(Qt::ElideNone);
    // The open list gets the keys as the active pop-up but never the focus,
    // so the control it serves keeps its focus and its selection.
    m_list->setFocusPolicy(Qt::NoFocus);
    // A click may report both a click and an activation; only the first
    // one, while the list is still open, counts as the pick.
    const auto pick = [this](QListWidgetItem *item) {
        if (!m_list->isVisible())
            return;
        m_list->hide();
        setItemIndex(m_list->row(item));
    };
    connect(m_list, &QListWidget::itemActivated, this, pick);
    connect(m_list, &QListWidget::itemClicked, this, pick);
    connect(this, &QToolButton::clicked, this, &PopupBox::showList);
}

void PopupBox::setItems(const QStringList &items)
{
    m_items = items;
    m_list->clear();
    m_list->addItems(items);
    setItemIndex(-1);
}

void PopupBox::setItemIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        index = -1;
    if (index == m_index)
        return;
    m_index = index;
    emit changed();
}

void PopupBox::showList()
{
    if (m_items.isEmpty())
        return;
    m_list->setCurrentRow(m_index);
    const int rows = std::min(int(m_items.size()), 20);
    const QSize size(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() + 24,
                     rows * m_list->sizeHintForRow(0) + 2 * m_list->frameWidth());
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        pos.setX(std::min(pos.x(), avail.right() - size.width()));
        if (pos.y() + size.height() > avail.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    }
    m_list->setGeometry(QRect(pos, size));
    m_list->show();
}

#pragma once

#include <QToolButton>
#include <QWidget>

// A collapsible section: a 25-high header with its caption over a content
// area. Expanded it takes the height set from outside; collapsed only the
// header shows. Disabling the section disables its header and contents.
class Expander : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 25;

    explicit Expander(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_header->text(); }
    QWidget *content() const { return m_content; }
    QToolButton *header() const { return m_header; }

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // The height of the whole section while expanded, header included.
    int expandedHeight() const { return m_expandedHeight; }
    void setExpandedHeight(int height);

signals:
    void expandedChanged(bool expanded);

private:
    void applyHeight();

    QToolButton *m_header;
    QWidget *m_content;
    bool m_expanded = true;
    int m_expandedHeight = HeaderHeight;
};

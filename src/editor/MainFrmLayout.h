#pragma once

// What the rooms of the window's layout share (MainFrmLayout.cpp builds the window around
// the sections, MainFrmSections.cpp the sections): the gap between a section's halves, the
// least width of their caption column, the layout that stacks from the top, and how a
// control is named, laid into a column and fitted to its cell.

#include "ComboBox.h"

#include <QBoxLayout>
#include <QLayout>
#include <QStringList>

#include <algorithm>

namespace MainFrmLayout {

constexpr int HalvesGap = 20;
// The caption column of all halves is at least this wide.
constexpr int CaptionMinimumWidth = 180;

// Stacks the visible children from the top, each at its own height and the
// full width. Unlike a box layout it never squeezes them: what does not fit
// runs past the bottom and is clipped.
class TopStackLayout : public QLayout
{
public:
    explicit TopStackLayout(QWidget *parent) : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~TopStackLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    QSize sizeHint() const override
    {
        QSize size(0, 0);
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            size.setWidth(std::max(size.width(), item->sizeHint().width()));
            size.rheight() += heightOf(item);
        }
        return size;
    }
    QSize minimumSize() const override
    {
        int width = 0;
        for (QLayoutItem *item : m_items)
            width = std::max(width, item->isEmpty() ? 0 : item->minimumSize().width());
        return {width, 0};
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        int y = rect.top();
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            const int height = heightOf(item);
            item->setGeometry(QRect(rect.left(), y, rect.width(), height));
            y += height;
        }
    }

private:
    static int heightOf(QLayoutItem *item)
    {
        return std::clamp(item->sizeHint().height(), item->minimumSize().height(),
                          item->maximumSize().height());
    }

    QList<QLayoutItem *> m_items;
};

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

inline QVBoxLayout *columnOf(QWidget *widget)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// The control fills its cell and never widens its column; a long text is cut.
// Spin boxes and switches keep their width, so that a number or what a switch
// stands for is never cut.
inline void fillCell(QWidget *control)
{
    control->setSizePolicy(QSizePolicy::Ignored, control->sizePolicy().verticalPolicy());
}

inline ComboBox *combo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = named(new ComboBox(parent), name);
    fillCell(box);
    box->addItems(items);
    return box;
}

} // namespace MainFrmLayout

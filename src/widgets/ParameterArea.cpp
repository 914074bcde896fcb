/*
 * Filters focus-in events across the whole application. For controls inside the scrolled widget,
 * it scrolls them into view unless the focus came by mouse, pop-up or window activation.
 */
#include "ParameterArea.h"

#include <QApplication>
#include <QFocusEvent>

#include <algorithm>

ParameterArea::ParameterArea(QWidget *parent) : QScrollArea(parent)
{
    // An application-wide filter sees focus reaching any descendant, which the area's own events
    // would not show.
    qApp->installEventFilter(this);
}

bool ParameterArea::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && widget() &&
        widget()->isAncestorOf(static_cast<QWidget *>(watched))) {
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::PopupFocusReason:
        case Qt::ActiveWindowFocusReason:
            break;
        default:
            bringIntoView(static_cast<QWidget *>(watched));
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ParameterArea::bringIntoView(QWidget *control)
{
    constexpr int Margin = 50;
    // The rectangle is in the scrolled widget's coordinates, which ensureVisible uses.
    QRect wanted(control->mapTo(widget(), QPoint(0, 0)), control->size());
    // A control wider than the area shows from its left end, where a
    // section header has its caption; the captions stay in view.
    wanted.setWidth(std::clamp(viewport()->width() - 2 * Margin, 1, wanted.width()));
    // A control already fully inside the visible part of the scrolled widget leaves the scroll
    // untouched.
    if (QRect(-widget()->pos(), viewport()->size()).contains(wanted))
        return;
    ensureVisible(wanted.center().x(), wanted.center().y(), wanted.width() / 2 + Margin,
                  wanted.height() / 2 + Margin);
}

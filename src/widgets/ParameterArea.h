#pragma once

#include <QScrollArea>

// The scrolling parameter area. A control in it that the keyboard or the
// program gives the focus is brought into view, however the focus came
// there: Tab between its controls or from the buttons above and below it, a
// field a check sends the user back to. A click, a closing pop-up or the
// window coming back to the front scroll nothing, so that the control stays
// under the pointer and the area where the user left it.
class ParameterArea : public QScrollArea
{
public:
    explicit ParameterArea(QWidget *parent);

protected:
    // The focus filter shows the new control; the scroll area's own way
    // would centre one wider than the area, a section header, sideways.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bringIntoView(QWidget *control);
};

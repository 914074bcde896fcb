#pragma once

#include "WindowFit.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QWidget;
class QWindow;

// Keeps a top-level window, frame included, on the free area of its screen each
// time it is shown: shrinks it where the screen has no room for it, lets its
// minimum give way as far as the screen is short of room, and moves it back
// where its frame would stick out, until the window manager has placed it for
// good. Every top-level window of the program is fitted by it.
class ScreenFit : public QObject
{
    Q_OBJECT
public:
    // Fits the window from now on; the fit ends with the window.
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScreenFit(QWidget *window);
    // Before the window system shows the window.
    void fitBeforeShowing();
    // Whenever the window system reports a place, a size or a frame, and when
    // the window has sized itself.
    void followLater();
    void follow();
    // The frame to reckon with, rounding slack included.
    QMargins frame() const;
    // Lets the window's own minimum give way to a small screen.
    void fitMinimum(const QRect &available, const QMargins &frame);
    // A change of the fit's own, told from the window's.
    void changeAsFit(const std::function<void()> &change);

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    FitWatch m_watch;
    bool m_fitting = false;
    bool m_followPending = false;
    // Where the window system last reported the window.
    QRect m_reported;
    // The minimum the window asks for, and the one given to it.
    QSize m_wantedMinimum;
    QSize m_givenMinimum;
};

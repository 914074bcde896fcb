#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Sizes and places a top-level window so that it lies, frame included, on the
// screen's free area: small laptop screens at 125 % or 150 % scaling leave
// less room than the window is laid out for.

// The frame as the fit has to reckon with it: on a scaled screen, sizes and
// places are rounded on their way between logical and device pixels, and that
// can put the frame over the edges of the area.
QMargins frameWithRoundingSlack(const QMargins &frame, qreal devicePixelRatio);

// The room the window's client area has on the screen, frame taken off.
QSize clientRoom(const QRect &available, const QMargins &frame);

// The smallest size the window keeps: the given one, as far as the screen has room.
QSize minimumOnScreen(const QSize &minimum, const QRect &available, const QMargins &frame);

// The client geometry: the wanted size, shrunk where the screen has no room for
// it, moved onto the free area where its frame would stick out.
QRect fitOnScreen(const QRect &geometry, const QRect &available, const QMargins &frame);

// Follows a shown window until the window manager has placed it, and says when
// it has to be fitted again.
//
// A window manager places a window more than once while it frames it, reports
// the frame wrongly for a moment, and its reports of an earlier place can come
// after the program asked for a new one: one fit at the first frame can be
// undone. So the watch asks nothing before the window is on the screen, then
// asks again whenever a report leaves the window off its fitted place, until
// the window manager has answered the last ask (with nothing asked, until the
// window is where it belongs). From then on the window is the user's: their
// first move or resize ends the watch.
class FitWatch
{
public:
    // The window is being shown.
    void start();
    // The window is hidden, or the window manager was given it (maximised).
    void stop();
    // The program sized or placed the window itself, asking the window system
    // for `geometry`. A window that sizes itself anew now and then (a message
    // box does, on a layout request) is placed anew from the report of that
    // size. Any other size or place is the program's own choice once the
    // window is placed, as the user's move is theirs; while it is being placed
    // (the main window keeps its minimum against a report a pixel short of
    // it), the placing goes on from the report of it.
    void placedByProgram(const QRect &geometry, bool placeAnew);
    bool isWatching() const { return m_phase != Phase::Off; }

    // A report of the window's client geometry, with the geometry the fit wants
    // for it and whether the window is on the screen yet. Returns the geometry to
    // ask the window system for, or a null rectangle.
    QRect report(const QRect &geometry, const QRect &fitted, bool exposed);

private:
    enum class Phase { Off, Placing, Settled };
    QRect ask(const QRect &fitted);

    Phase m_phase = Phase::Off;
    bool m_exposed = false;
    // The last geometry asked for since the window was shown.
    QRect m_asked;
    QRect m_settled;
    int m_asks = 0;
};

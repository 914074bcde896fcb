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

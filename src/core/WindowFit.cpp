#include "WindowFit.h"

#include <algorithm>

QMargins frameWithRoundingSlack(const QMargins &frame, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1)
        return frame;
    // The rounding moves the area's edges and the frame by up to half a logical
    // pixel each and the window's edges by up to a device pixel; two logical
    // pixels more keep the frame on whole device pixels inside.
    return frame + 2;
}

QSize clientRoom(const QRect &available, const QMargins &frame)
{
    return available.marginsRemoved(frame).size().expandedTo(QSize(0, 0));
}

QSize minimumOnScreen(const QSize &minimum, const QRect &available, const QMargins &frame)
{
    return minimum.boundedTo(clientRoom(available, frame));
}

QRect fitOnScreen(const QRect &geometry, const QRect &available, const QMargins &frame)
{
    const QRect room(available.marginsRemoved(frame).topLeft(), clientRoom(available, frame));
    QRect fitted(geometry.topLeft(), geometry.size().boundedTo(room.size()));
    // Right and bottom first, so that the title bar stays reachable.
    fitted.moveLeft(std::max(std::min(fitted.left(), room.right() - fitted.width() + 1), room.left()));
    fitted.moveTop(std::max(std::min(fitted.top(), room.bottom() - fitted.height() + 1), room.top()));
    return fitted;
}

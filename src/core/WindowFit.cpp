#include "WindowFit.h"

#include <algorithm>
#include <cstdlib>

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

namespace {
// The window manager answers an ask in its own pixels; on a scaled screen the
// answer can come back a pixel off.
bool near(const QRect &a, const QRect &b)
{
    constexpr int Slack = 2;
    return std::abs(a.x() - b.x()) <= Slack && std::abs(a.y() - b.y()) <= Slack &&
           std::abs(a.width() - b.width()) <= Slack && std::abs(a.height() - b.height()) <= Slack;
}

// A window manager that never takes the place asked for is not asked for ever.
constexpr int MaxAsks = 16;
} // namespace

void FitWatch::start()
{
    m_phase = Phase::Placing;
    m_exposed = false;
    m_asked = QRect();
    m_settled = QRect();
    m_asks = 0;
}

void FitWatch::stop()
{
    m_phase = Phase::Off;
}

void FitWatch::placedByProgram(const QRect &geometry, bool placeAnew)
{
    if (!placeAnew && m_phase != Phase::Placing) {
        stop();
        return;
    }
    // Like an ask of ours, on its way to the window system; the asks made since
    // the window was shown still count.
    m_phase = Phase::Placing;
    m_asked = geometry;
}

QRect FitWatch::report(const QRect &geometry, const QRect &fitted, bool exposed)
{
    if (m_phase == Phase::Off)
        return QRect();
    m_exposed = m_exposed || exposed;
    // Until it maps the window, the window manager is still building the
    // frame and placing the window in it: what is reported is not yet so.
    if (!m_exposed)
        return QRect();

    if (m_phase == Phase::Settled) {
        // Nothing of ours is on its way: a new place or size is the user's.
        if (!near(geometry, m_settled)) {
            stop();
            return QRect();
        }
        // Same place, other frame: the window manager has finished its frame.
        return fitted == geometry ? QRect() : ask(fitted);
    }

    const bool answered = m_asked.isNull() || near(geometry, m_asked);
    if (answered && (fitted == geometry || fitted == m_asked)) {
        m_phase = Phase::Settled;
        m_settled = geometry;
        return QRect();
    }
    return fitted == geometry ? QRect() : ask(fitted);
}

QRect FitWatch::ask(const QRect &fitted)
{
    // Asked already: the window manager's answer is on its way, or was this.
    if (fitted == m_asked || m_asks >= MaxAsks)
        return QRect();
    m_phase = Phase::Placing;
    ++m_asks;
    m_asked = fitted;
    return fitted;
}

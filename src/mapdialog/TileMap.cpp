/*
 * Keeps the view as a centre latitude and longitude, a whole-number zoom and a rotation, and maps
 * widget pixels to positions by projecting the centre into world pixels (TileMath), offsetting
 * through the rotation and unprojecting. Every setter ends in viewChanged, which repaints and
 * restarts a zero-interval single-shot timer so that requestTiles asks the TileSource for the
 * covered tiles once per pass of the event loop. Mouse, touch and trackpad input all run through
 * the shared pointerPress, pointerMove and pointerRelease state in m_drag, or through the gesture
 * fields. paintEvent draws only the tiles the source already holds, and tileReady repaints as more
 * arrive.
 */
#include "TileMap.h"

#include "TileSource.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QToolTip>
#include <QtMath>

#include <cmath>

namespace {
const QString DefaultTileUrl = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
// The tile server's terms ask for this credit on every map that shows its tiles.
const QString Attribution = QStringLiteral("\u00A9 OpenStreetMap contributors");
// Two fingers always wobble a little while they pinch; only a clear turn rotates the map.
constexpr double TurnThreshold = 10.0;

// The usual rotation matrix; because the widget's y axis points down, a positive angle turns
// clockwise on screen: (1, 0) turned by 90 gives (0, 1), straight down.
QPointF rotated(const QPointF &p, double degrees)
{
    if (degrees == 0.0)
        return p;
    const double a = qDegreesToRadians(degrees);
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}
} // namespace

TileMap::TileMap(QWidget *parent) : QWidget(parent), m_source(new TileSource(this))
{
    // Moves arrive without a pressed button too, so mapMouseMove reports the position under a
    // hovering cursor.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // paintEvent fills the whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_source->setTileUrl(defaultTileUrl());
    connect(m_source, &TileSource::tileReady, this, qOverload<>(&QWidget::update));
    // Tiles are asked for once the view has settled, not for every step on the way there.
    m_requestTimer.setSingleShot(true);
    // With interval 0 the timeout fires after the pending events, so a burst of setters in one
    // pass only restarts the timer and leads to a single fetch.
    m_requestTimer.setInterval(0);
    connect(&m_requestTimer, &QTimer::timeout, this, &TileMap::requestTiles);
}

TileMap::~TileMap() = default;

QString TileMap::defaultTileUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("NYKCONF_TILE_URL");
    // An unset or empty variable gives the built-in template.
    return fromEnvironment.isEmpty() ? DefaultTileUrl : fromEnvironment;
}

void TileMap::setTileUrl(const QString &urlTemplate)
{
    m_source->setTileUrl(urlTemplate);
    viewChanged();
}

void TileMap::setLocalCache(const QString &folder)
{
    m_source->setLocalCache(folder);
}

QString TileMap::localCache() const
{
    return m_source->localCache();
}

bool TileMap::loading() const
{
    // True also in the short span after a view change before the timer has asked the source for
    // anything.
    return m_requestTimer.isActive() || m_source->loading();
}

void TileMap::setZoom(int zoom)
{
    // Clamped before the comparison, so asking for 25 while at MaxZoom changes nothing and
    // requests nothing.
    zoom = qBound(MinZoom, zoom, MaxZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    viewChanged();
}

void TileMap::setLatitude(double lat)
{
    m_lat = lat;
    viewChanged();
}

void TileMap::setLongitude(double lon)
{
    m_lon = lon;
    viewChanged();
}

void TileMap::setCenter(double lat, double lon)
{
    m_lat = lat;
    m_lon = lon;
    viewChanged();
}

void TileMap::setRotation(double degrees)
{
    // Folded into [-180, 180]: 350 becomes -10 and 190 becomes -170.
    m_rotation = std::remainder(degrees, 360.0);
    viewChanged();
}

void TileMap::beginUpdate()
{
    ++m_updating;
}

void TileMap::endUpdate()
{
    // An endUpdate without a matching beginUpdate does nothing; only the outermost endUpdate
    // redraws and requests.
    if (m_updating > 0 && --m_updating == 0)
        viewChanged();
}

void TileMap::setMarker(const QPixmap &picture, const QPoint &anchor)
{
    m_marker = picture;
    // A copy with per-pixel alpha that hitsMarker reads; the marker is drawn from now on until
    // clear.
    m_markerMask = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    m_markerAnchor = anchor;
    m_hasMarker = true;
    update();
}

void TileMap::setMarkerPosition(double lat, double lon)
{
    // Setting the same position again raises no markerMoved, so a drag that leaves the marker in
    // place stays quiet.
    if (lat == m_markerLat && lon == m_markerLon)
        return;
    m_markerLat = lat;
    m_markerLon = lon;
    update();
    emit markerMoved(lat, lon);
}

QPointF TileMap::centreWorld() const
{
    return TileMath::project(m_lat, m_lon, m_zoom);
}

void TileMap::setCentreWorld(const QPointF &world)
{
    const TileMath::GeoPoint g = TileMath::unproject(world, m_zoom);
    m_lat = g.lat;
    m_lon = g.lon;
    viewChanged();
}

QPointF TileMap::toWorld(const QPointF &viewOffset) const
{
    return rotated(viewOffset, -m_rotation);
}

QPointF TileMap::toView(const QPointF &worldOffset) const
{
    return rotated(worldOffset, m_rotation);
}

QSize TileMap::coveredSize() const
{
    if (m_rotation == 0.0)
        return size();
    // The bounding box of the widget turned by the rotation; a 200 x 100 widget at 45 degrees
    // covers ceil(212.13), so 213 x 213 world pixels.
    const double a = qDegreesToRadians(m_rotation);
    const double c = qAbs(std::cos(a));
    const double s = qAbs(std::sin(a));
    return QSize(int(std::ceil(width() * c + height() * s)), int(std::ceil(width() * s + height() * c)));
}

QPointF TileMap::pointOf(double lat, double lon) const
{
    const double size = TileMath::worldSize(m_zoom);
    const QPointF world = TileMath::project(lat, lon, m_zoom);
    const QPointF centre = centreWorld();
    // The world repeats horizontally, so dx is folded into [-size/2, size/2) to pick the copy
    // nearest the centre: in a world 1024 wide, dx 900 becomes -124. The vertical axis does not
    // repeat.
    double dx = std::fmod(world.x() - centre.x(), size);
    if (dx < -size / 2)
        dx += size;
    else if (dx >= size / 2)
        dx -= size;
    return QPointF(width() / 2.0, height() / 2.0) + toView(QPointF(dx, world.y() - centre.y()));
}

TileMath::GeoPoint TileMap::positionAt(const QPointF &point) const
{
    return TileMath::unproject(centreWorld() + toWorld(point - QPointF(width() / 2.0, height() / 2.0)),
                               m_zoom);
}

QRect TileMap::markerRect() const
{
    // A turned view brings rounding noise; a point that lies on a pixel's corner up to
    // that noise stays in that pixel.
    constexpr double Noise = 1e-6;
    const QPointF p = pointOf(m_markerLat, m_markerLon);
    // A turned view can put a point at 99.9999999 instead of 100; the noise term keeps it in pixel
    // 100, so the marker does not jump a pixel.
    const QPoint anchorPixel(int(std::floor(p.x() + Noise)), int(std::floor(p.y() + Noise)));
    return QRect(anchorPixel - m_markerAnchor, m_marker.size());
}

bool TileMap::hitsMarker(const QPoint &point) const
{
    if (!m_hasMarker)
        return false;
    const QRect r = markerRect();
    // The rectangle check comes first, so pixel() is only read inside the mask; transparent parts
    // of the picture do not count as a hit.
    return r.contains(point) && qAlpha(m_markerMask.pixel(point - r.topLeft())) > 0;
}

void TileMap::clear()
{
    m_hasMarker = false;
    // The marker's position is kept; only its visibility is dropped.
    m_source->clear();
    update();
}

void TileMap::keepAt(const QPointF &point, const TileMath::GeoPoint &position)
{
    const QPointF world = TileMath::project(position.lat, position.lon, m_zoom);
    // The new centre is the position's world point minus the rotated offset of the widget point
    // from the widget centre.
    setCentreWorld(world - toWorld(point - QPointF(width() / 2.0, height() / 2.0)));
}

void TileMap::zoomAround(const QPointF &point, int zoom)
{
    zoom = qBound(MinZoom, zoom, MaxZoom);
    if (zoom == m_zoom)
        return;
    // Taken at the old zoom and placed back at the new one, so the place under the cursor stays
    // under it.
    const TileMath::GeoPoint fixed = positionAt(point);
    m_zoom = zoom;
    keepAt(point, fixed);
}

void TileMap::zoomToRect(const QRectF &rect)
{
    const QRectF r = rect.intersected(QRectF(this->rect()));
    // Clipped to the widget; a rectangle under a pixel wide or high is ignored, which also keeps
    // the ratio below finite.
    if (r.width() < 1 || r.height() < 1)
        return;
    // The smaller ratio, rounded down to a power of two, keeps the whole rectangle in view: a 100
    // x 200 rectangle in an 800 x 600 widget gives ratios 8 and 3, log2 3 is 1.58, so one step.
    const int steps = int(std::floor(std::log2(qMin(width() / r.width(), height() / r.height()))));
    // Read before the zoom changes, because positionAt depends on m_zoom.
    const TileMath::GeoPoint target = positionAt(r.center());
    beginUpdate();
    setZoom(m_zoom + steps);
    setCenter(target.lat, target.lon);
    endUpdate();
}

void TileMap::viewChanged()
{
    if (m_updating > 0)
        return;
    update();
    m_requestTimer.start();
}

void TileMap::requestTiles()
{
    // Nothing is fetched while hidden or empty; showEvent and resizeEvent call viewChanged again
    // later.
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    m_source->fetch(m_zoom, TileMath::visibleTiles(centreWorld(), coveredSize(), m_zoom));
}

bool TileMap::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(e);
        // A trackpad's touches are not screen positions; its gestures come as native ones.
        if (touch->device()->type() != QInputDevice::DeviceType::TouchScreen)
            return QWidget::event(e);
        touchEvent(touch);
        return true;
    }
    case QEvent::NativeGesture:
        nativeGestureEvent(static_cast<QNativeGestureEvent *>(e));
        return true;
    default:
        break;
    }
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        // The tooltip shows only over an opaque marker pixel with a hint; passing markerRect hides
        // it once the cursor leaves that rectangle.
        if (hitsMarker(help->pos()) && !m_markerHint.isEmpty()) {
            QToolTip::showText(help->globalPos(), m_markerHint, this, markerRect());
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

void TileMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // This grey shows wherever a tile is not in memory.
    painter.fillRect(rect(), QColor(0xdd, 0xdd, 0xdd));

    const QPointF centre = centreWorld();
    const QSize covered = coveredSize();
    // The world pixel at the top-left of the covered box, to which tile positions are relative.
    const double left = centre.x() - covered.width() / 2.0;
    const double top = centre.y() - covered.height() / 2.0;
    const QRect range = TileMath::visibleTiles(centre, covered, m_zoom);
    painter.save();
    if (m_rotation != 0.0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Centre of the widget, turn, then back by half the covered box, so the box's top-left
        // lands on the origin; unturned, the covered box equals the widget and no transform is
        // needed.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_rotation);
        painter.translate(-covered.width() / 2.0, -covered.height() / 2.0);
    }
    for (int y = range.top(); y <= range.bottom(); ++y) {
        for (int column = range.left(); column <= range.right(); ++column) {
            // A column past either edge of the world is wrapped to fetch the stored tile, while
            // its drawn position uses the unwrapped column so copies of the world sit side by
            // side.
            const QPixmap *tile = m_source->tile(m_zoom, TileMath::wrapTileX(column, m_zoom), y);
            if (tile)
                painter.drawPixmap(QPoint(int(std::floor(column * double(TileMath::TileSize) - left)),
                                          int(std::floor(y * double(TileMath::TileSize) - top))),
                                   *tile);
        }
    }
    // Restored before the marker, rectangle and credit, so these stay upright in a turned view.
    painter.restore();

    if (m_hasMarker)
        painter.drawPixmap(markerRect().topLeft(), m_marker);

    if (m_drag == Drag::ZoomRect) {
        const QColor highlight = palette().color(QPalette::Highlight);
        QColor fill = highlight;
        fill.setAlpha(60);
        painter.setPen(highlight);
        painter.setBrush(fill);
        painter.drawRect(QRect(m_pressPos, m_lastPos).normalized());
    }

    QFont small = font();
    // 85 per cent of the widget's font, never under 6 points.
    small.setPointSizeF(qMax(6.0, small.pointSizeF() * 0.85));
    painter.setFont(small);
    const QFontMetrics metrics(small);
    QRect box = metrics.boundingRect(Attribution).adjusted(-4, -2, 4, 2);
    box.moveBottomRight(rect().bottomRight());
    painter.fillRect(box, QColor(255, 255, 255, 200));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(box, Qt::AlignCenter, Attribution);
}

void TileMap::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    viewChanged();
}

void TileMap::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    viewChanged();
}

void TileMap::mousePressEvent(QMouseEvent *e)
{
    // Only the left button starts a press; moves are always passed on so the position is reported.
    if (e->button() == Qt::LeftButton)
        pointerPress(e->position(), e->modifiers());
}

void TileMap::mouseMoveEvent(QMouseEvent *e)
{
    pointerMove(e->position());
}

void TileMap::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        pointerRelease(e->position());
}

void TileMap::pointerPress(const QPointF &position, Qt::KeyboardModifiers modifiers)
{
    const QPoint pos = position.toPoint();
    m_pressPos = m_lastPos = pos;
    // The marker takes precedence over panning; the grab offset keeps the grabbed point under the
    // pointer instead of snapping the anchor there.
    if (hitsMarker(pos)) {
        m_drag = Drag::Marker;
        m_grabOffset = position - pointOf(m_markerLat, m_markerLon);
    } else {
        m_drag = Drag::Pending;
        // Shift is read at the press; what it does is settled once the pointer has moved far
        // enough.
        m_pressShift = modifiers.testFlag(Qt::ShiftModifier);
    }
}

void TileMap::pointerMove(const QPointF &position)
{
    const QPoint pos = position.toPoint();
    const TileMath::GeoPoint here = positionAt(position);
    emit mapMouseMove(here.lat, here.lon);

    if (m_drag == Drag::Pending && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_drag = m_pressShift ? Drag::ZoomRect : Drag::Panning;
    if (m_drag == Drag::Panning) {
        // The centre moves against the pointer's motion, turned into world axes; m_lastPos
        // advances so each move applies only its own delta.
        setCentreWorld(centreWorld() - toWorld(QPointF(pos - m_lastPos)));
        m_lastPos = pos;
    } else if (m_drag == Drag::ZoomRect) {
        m_lastPos = pos;
        update();
    } else if (m_drag == Drag::Marker) {
        // The grab offset is taken back off before converting, so the anchor follows the pointer
        // at the same distance.
        const TileMath::GeoPoint target = positionAt(position - m_grabOffset);
        setMarkerPosition(target.lat, target.lon);
    }
}

void TileMap::pointerRelease(const QPointF &pos)
{
    const Drag drag = m_drag;
    // Cleared before acting, so the repaint after zoomToRect no longer draws the rectangle.
    m_drag = Drag::None;
    if (drag == Drag::Pending) {
        const TileMath::GeoPoint clicked = positionAt(m_pressPos);
        // A press that never moved far enough is a click at the press point.
        emit mapClick(clicked.lat, clicked.lon);
    } else if (drag == Drag::ZoomRect) {
        update();
        zoomToRect(QRectF(m_pressPos, pos).normalized());
    }
}

void TileMap::touchEvent(QTouchEvent *e)
{
    e->accept();
    const QList<QEventPoint> &points = e->points();
    // A cancelled or empty touch ends any drag and pinch.
    if (e->type() == QEvent::TouchCancel || points.isEmpty()) {
        m_drag = Drag::None;
        m_twoFingers = false;
        update();
        return;
    }
    if (points.size() >= 2 && !m_twoFingers) {
        // A second finger ends what the first one began.
        m_drag = Drag::None;
        m_twoFingers = true;
        m_lastTap.invalidate();
        // The starting spread, angle, zoom, rotation and midpoint position are kept; every later
        // move is compared with these, not with the previous move, so rounding does not build up.
        const QPointF a = points.at(0).position();
        const QPointF b = points.at(1).position();
        const QPointF v = b - a;
        m_gestureAnchor = positionAt((a + b) / 2);
        m_gestureZoom = m_zoom;
        m_gestureRotation = m_rotation;
        m_gestureDistance = std::hypot(v.x(), v.y());
        m_gestureAngle = qRadiansToDegrees(std::atan2(v.y(), v.x()));
        m_gestureTurning = false;
        update();
    }
    if (m_twoFingers) {
        // After the fingers part, the one left on the screen does nothing until it lifts.
        if (points.size() >= 2)
            followFingers(points.at(0).position(), points.at(1).position());
        if (e->type() == QEvent::TouchEnd)
            m_twoFingers = false;
        return;
    }

    const QPointF pos = points.first().position();
    if (e->type() == QEvent::TouchBegin) {
        // Like a mouse double click, the second tap zooms as it lands, also on the marker.
        const QStyleHints *hints = QGuiApplication::styleHints();
        // A second tap within the double-click interval and the double-tap distance of the last
        // one.
        if (m_lastTap.isValid() && m_lastTap.elapsed() < hints->mouseDoubleClickInterval() &&
            (pos - m_lastTapPos).manhattanLength() <= hints->touchDoubleTapDistance()) {
            m_lastTap.invalidate();
            m_drag = Drag::None;
            zoomAround(pos, m_zoom + 1);
        } else {
            pointerPress(pos, e->modifiers());
        }
    } else if (e->type() == QEvent::TouchUpdate) {
        pointerMove(pos);
    } else {
        // A tap is a release that never became a drag, or a marker press that barely moved, so
        // double-tapping the marker also zooms.
        const bool tap = m_drag == Drag::Pending ||
                         (m_drag == Drag::Marker &&
                          (pos.toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance());
        pointerRelease(pos);
        if (tap) {
            m_lastTap.start();
            m_lastTapPos = pos;
        } else {
            m_lastTap.invalidate();
        }
    }
}

void TileMap::followFingers(const QPointF &a, const QPointF &b)
{
    const QPointF v = b - a;
    const double distance = std::hypot(v.x(), v.y());
    // A zero spread would make the log below infinite.
    if (m_gestureDistance <= 0 || distance <= 0)
        return;
    // The turn since the gesture began, in [-180, 180]; once it passes TurnThreshold the map
    // follows it until the fingers lift.
    const double turned = std::remainder(qRadiansToDegrees(std::atan2(v.y(), v.x())) - m_gestureAngle, 360.0);
    if (qAbs(turned) >= TurnThreshold)
        m_gestureTurning = true;
    // Each doubling of the spread is one zoom step: 2.9 times the starting spread gives log2 1.54,
    // rounded to 2; keepAt then triggers the redraw.
    m_zoom =
        qBound(MinZoom, m_gestureZoom + int(std::lround(std::log2(distance / m_gestureDistance))), MaxZoom);
    if (m_gestureTurning)
        m_rotation = std::remainder(m_gestureRotation + turned, 360.0);
    keepAt((a + b) / 2, m_gestureAnchor);
}

void TileMap::nativeGestureEvent(QNativeGestureEvent *e)
{
    e->accept();
    const QPointF pos = e->position();
    switch (e->gestureType()) {
    case Qt::BeginNativeGesture:
        m_gestureZoom = m_zoom;
        m_gestureScale = 1.0;
        break;
    case Qt::ZoomNativeGesture:
        // The values are accumulated into one scale since the gesture began; its log2, rounded,
        // gives the steps from the starting zoom.
        m_gestureScale *= 1.0 + e->value();
        if (m_gestureScale > 0)
            zoomAround(pos, m_gestureZoom + int(std::lround(std::log2(m_gestureScale))));
        break;
    case Qt::RotateNativeGesture: {
        const TileMath::GeoPoint fixed = positionAt(pos);
        // Turned about the pointer, with the place under it kept there.
        m_rotation = std::remainder(m_rotation + e->value(), 360.0);
        keepAt(pos, fixed);
        break;
    }
    case Qt::SmartZoomNativeGesture:
        zoomAround(pos, m_zoom + 1);
        break;
    default:
        break;
    }
}

void TileMap::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_drag = Drag::None;
    zoomAround(e->position(), m_zoom + 1);
}

void TileMap::wheelEvent(QWheelEvent *e)
{
    m_wheelDelta += e->angleDelta().y();
    // 120 units make one notch; smaller deltas are kept until they add up, and -130 gives -1 step
    // with -10 left over.
    const int steps = m_wheelDelta / 120;
    if (steps != 0) {
        m_wheelDelta -= steps * 120;
        zoomAround(e->position(), m_zoom + steps);
    }
    e->accept();
}

void TileMap::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    emit mouseEntered();
}

void TileMap::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    emit mouseLeft();
}

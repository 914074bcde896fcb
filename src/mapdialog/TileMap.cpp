#include "TileMap.h"

#include "UserAgent.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {
const QString DefaultTileUrl = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
// The tile server's terms ask for this credit on every map that shows its tiles.
const QString Attribution = QStringLiteral("\u00A9 OpenStreetMap contributors");
constexpr int TilesInMemory = 400;
} // namespace

TileMap::TileMap(QWidget *parent)
    : QWidget(parent), m_net(new QNetworkAccessManager(this)), m_tileUrl(defaultTileUrl()),
      m_tiles(TilesInMemory)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tiles are asked for once the view has settled, not for every step on the way there.
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(0);
    connect(&m_requestTimer, &QTimer::timeout, this, &TileMap::requestTiles);
}

TileMap::~TileMap()
{
    // The replies must not report back into a half-destroyed map.
    for (QNetworkReply *reply : std::as_const(m_pending))
        reply->disconnect(this);
    m_pending.clear();
    delete m_net;
}

QString TileMap::defaultTileUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("NYKCONF_TILE_URL");
    return fromEnvironment.isEmpty() ? DefaultTileUrl : fromEnvironment;
}

void TileMap::setTileUrl(const QString &urlTemplate)
{
    m_tileUrl = urlTemplate;
    m_tiles.clear();
    viewChanged();
}

void TileMap::setLocalCache(const QString &folder)
{
    m_cacheFolder = folder;
    auto *cache = new QNetworkDiskCache(m_net);
    cache->setCacheDirectory(folder);
    m_net->setCache(cache);
}

void TileMap::setZoom(int zoom)
{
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

void TileMap::beginUpdate()
{
    ++m_updating;
}

void TileMap::endUpdate()
{
    if (m_updating > 0 && --m_updating == 0)
        viewChanged();
}

void TileMap::setMarker(const QPixmap &picture, const QPoint &anchor)
{
    m_marker = picture;
    m_markerMask = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    m_markerAnchor = anchor;
    m_hasMarker = true;
    update();
}

void TileMap::setMarkerPosition(double lat, double lon)
{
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

QPointF TileMap::pointOf(double lat, double lon) const
{
    const double size = TileMath::worldSize(m_zoom);
    const QPointF world = TileMath::project(lat, lon, m_zoom);
    const QPointF centre = centreWorld();
    double dx = std::fmod(world.x() - centre.x(), size);
    if (dx < -size / 2)
        dx += size;
    else if (dx >= size / 2)
        dx -= size;
    return {width() / 2.0 + dx, height() / 2.0 + world.y() - centre.y()};
}

TileMath::GeoPoint TileMap::positionAt(const QPointF &point) const
{
    return TileMath::unproject(centreWorld() + point - QPointF(width() / 2.0, height() / 2.0), m_zoom);
}

QRect TileMap::markerRect() const
{
    const QPointF p = pointOf(m_markerLat, m_markerLon);
    const QPoint anchorPixel(int(std::floor(p.x())), int(std::floor(p.y())));
    return QRect(anchorPixel - m_markerAnchor, m_marker.size());
}

bool TileMap::hitsMarker(const QPoint &point) const
{
    if (!m_hasMarker)
        return false;
    const QRect r = markerRect();
    return r.contains(point) && qAlpha(m_markerMask.pixel(point - r.topLeft())) > 0;
}

void TileMap::clear()
{
    m_hasMarker = false;
    m_tiles.clear();
    update();
}

void TileMap::zoomAround(const QPointF &point, int zoom)
{
    zoom = qBound(MinZoom, zoom, MaxZoom);
    if (zoom == m_zoom)
        return;
    const TileMath::GeoPoint fixed = positionAt(point);
    m_zoom = zoom;
    const QPointF world = TileMath::project(fixed.lat, fixed.lon, m_zoom);
    setCentreWorld(world - (point - QPointF(width() / 2.0, height() / 2.0)));
}

void TileMap::viewChanged()
{
    if (m_updating > 0)
        return;
    update();
    m_requestTimer.start();
}

quint64 TileMap::tileKey(int zoom, int x, int y)
{
    return (quint64(zoom) << 48) | (quint64(quint32(x)) << 24) | quint64(quint32(y));
}

void TileMap::requestTiles()
{
    if (!isVisible() || width() <= 0 || height() <= 0 || m_tileUrl.isEmpty())
        return;
    const QRect range = TileMath::visibleTiles(centreWorld(), size(), m_zoom);
    if (range != m_failedRange || m_zoom != m_failedZoom) {
        m_failed.clear();
        m_failedRange = range;
        m_failedZoom = m_zoom;
    }
    QSet<quint64> needed;
    for (int y = range.top(); y <= range.bottom(); ++y) {
        for (int column = range.left(); column <= range.right(); ++column) {
            const int x = TileMath::wrapTileX(column, m_zoom);
            const quint64 key = tileKey(m_zoom, x, y);
            needed.insert(key);
            if (m_tiles.contains(key) || m_pending.contains(key) || m_failed.contains(key))
                continue;
            QNetworkRequest request(QUrl(TileMath::tileUrl(m_tileUrl, m_zoom, x, y)));
            request.setHeader(QNetworkRequest::UserAgentHeader, MapUserAgent());
            request.setTransferTimeout(30000);
            QNetworkReply *reply = m_net->get(request);
            m_pending.insert(key, reply);
            connect(reply, &QNetworkReply::finished, this, [this, reply, key]() { tileArrived(reply, key); });
        }
    }
    // Tiles that went out of view while loading are not waited for.
    QList<QNetworkReply *> stale;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (needed.contains(it.key())) {
            ++it;
        } else {
            stale << it.value();
            it = m_pending.erase(it);
        }
    }
    for (QNetworkReply *reply : std::as_const(stale))
        reply->abort();
}

void TileMap::tileArrived(QNetworkReply *reply, quint64 key)
{
    reply->deleteLater();
    if (m_pending.value(key) != reply)
        return; // given up on in requestTiles
    m_pending.remove(key);
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    if (image.isNull()) {
        m_failed.insert(key);
        return;
    }
    m_tiles.insert(key, new QPixmap(QPixmap::fromImage(image)));
    update();
}

bool TileMap::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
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
    painter.fillRect(rect(), QColor(0xdd, 0xdd, 0xdd));

    const QPointF centre = centreWorld();
    const double left = centre.x() - width() / 2.0;
    const double top = centre.y() - height() / 2.0;
    const QRect range = TileMath::visibleTiles(centre, size(), m_zoom);
    for (int y = range.top(); y <= range.bottom(); ++y) {
        for (int column = range.left(); column <= range.right(); ++column) {
            const QPixmap *tile = m_tiles.object(tileKey(m_zoom, TileMath::wrapTileX(column, m_zoom), y));
            if (tile)
                painter.drawPixmap(QPoint(int(std::floor(column * double(TileMath::TileSize) - left)),
                                          int(std::floor(y * double(TileMath::TileSize) - top))),
                                   *tile);
        }
    }

    if (m_hasMarker)
        painter.drawPixmap(markerRect().topLeft(), m_marker);

    QFont small = font();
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
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pos = e->position().toPoint();
    if (hitsMarker(pos)) {
        m_drag = Drag::Marker;
        m_grabOffset = e->position() - pointOf(m_markerLat, m_markerLon);
    } else {
        m_drag = Drag::Pending;
        m_pressPos = m_lastPos = pos;
    }
}

void TileMap::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const TileMath::GeoPoint here = positionAt(e->position());
    emit mapMouseMove(here.lat, here.lon);

    if (m_drag == Drag::Pending && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_drag = Drag::Panning;
    if (m_drag == Drag::Panning) {
        setCentreWorld(centreWorld() - QPointF(pos - m_lastPos));
        m_lastPos = pos;
    } else if (m_drag == Drag::Marker) {
        const TileMath::GeoPoint target = positionAt(e->position() - m_grabOffset);
        setMarkerPosition(target.lat, target.lon);
    }
}

void TileMap::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (m_drag == Drag::Pending) {
        const TileMath::GeoPoint clicked = positionAt(m_pressPos);
        m_drag = Drag::None;
        emit mapClick(clicked.lat, clicked.lon);
    }
    m_drag = Drag::None;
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

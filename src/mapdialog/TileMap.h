#pragma once

#include "TileMath.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

// A slippy map of raster tiles with one draggable marker. Tiles are fetched from the
// tile server (several at once), kept in memory and in a disk cache that honours the
// server's cache headers. A tile that fails to load leaves its square empty and is asked
// for again when the view shows other tiles.
class TileMap : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinZoom = 2;
    static constexpr int MaxZoom = 19;

    explicit TileMap(QWidget *parent = nullptr);
    ~TileMap() override;

    // The tile address template, {z}/{x}/{y}; NYKCONF_TILE_URL overrides the default.
    static QString defaultTileUrl();
    void setTileUrl(const QString &urlTemplate);
    // The folder of the disk cache (created when the first tile is stored).
    void setLocalCache(const QString &folder);
    QString localCache() const { return m_cacheFolder; }

    int zoom() const { return m_zoom; }
    // Kept within MinZoom .. MaxZoom; the centre stays.
    void setZoom(int zoom);
    double latitude() const { return m_lat; }
    double longitude() const { return m_lon; }
    void setLatitude(double lat);
    void setLongitude(double lon);
    void setCenter(double lat, double lon);

    // Changes between these two are drawn and loaded once.
    void beginUpdate();
    void endUpdate();

    void setMarker(const QPixmap &picture, const QPoint &anchor);
    double markerLat() const { return m_markerLat; }
    double markerLon() const { return m_markerLon; }
    // Raises markerMoved when the position really changes.
    void setMarkerPosition(double lat, double lon);
    QString markerHint() const { return m_markerHint; }
    void setMarkerHint(const QString &hint) { m_markerHint = hint; }

    // The widget pixel of a position (the copy of the world nearest the centre), and back.
    QPointF pointOf(double lat, double lon) const;
    TileMath::GeoPoint positionAt(const QPointF &point) const;
    // Where the marker's picture lies in the widget.
    QRect markerRect() const;

    // Whether tiles of the view are still to be asked for or on their way.
    bool loading() const { return m_requestTimer.isActive() || !m_pending.isEmpty(); }

    // Removes the marker and forgets the tiles held in memory.
    void clear();

signals:
    void mapClick(double lat, double lng);
    void mapMouseMove(double lat, double lng);
    // Raised on every change of the marker's position, also while it is dragged.
    void markerMoved(double lat, double lng);
    void mouseEntered();
    void mouseLeft();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    enum class Drag { None, Pending, Panning, Marker };

    QPointF centreWorld() const;
    void setCentreWorld(const QPointF &world);
    void zoomAround(const QPointF &point, int zoom);
    bool hitsMarker(const QPoint &point) const;
    void viewChanged();
    void requestTiles();
    void tileArrived(QNetworkReply *reply, quint64 key);
    static quint64 tileKey(int zoom, int x, int y);

    QNetworkAccessManager *m_net;
    QString m_tileUrl;
    QString m_cacheFolder;
    QTimer m_requestTimer;
    QCache<quint64, QPixmap> m_tiles;
    QHash<quint64, QNetworkReply *> m_pending;
    QSet<quint64> m_failed;
    QRect m_failedRange;
    int m_failedZoom = -1;

    int m_zoom = MinZoom;
    double m_lat = 0.0;
    double m_lon = 0.0;
    int m_updating = 0;

    QPixmap m_marker;
    QImage m_markerMask;
    QPoint m_markerAnchor;
    bool m_hasMarker = false;
    double m_markerLat = 0.0;
    double m_markerLon = 0.0;
    QString m_markerHint;

    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    QPoint m_lastPos;
    QPointF m_grabOffset;
    int m_wheelDelta = 0;
};

#pragma once

#include "TileMath.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class TileSource;
class QNativeGestureEvent;
class QTouchEvent;

// A slippy map of raster tiles with one draggable marker. The tiles come from a TileSource; a
// tile that fails to load, or that does not pass the tile check (TileImage), leaves its square
// empty and is asked for again when the view shows other tiles. Dragging pans the map or moves the marker;
// Shift+drag draws a rectangle that the map then zooms to. On a touch screen one finger acts as the mouse, a
// double tap zooms in, and two fingers pinch to zoom and turn the map; a trackpad's gestures do the same.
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
    // The folder of the disk cache: see TileSource.
    void setLocalCache(const QString &folder);
    QString localCache() const;
    TileSource *tileSource() const { return m_source; }

    int zoom() const { return m_zoom; }
    // Kept within MinZoom .. MaxZoom; the centre stays.
    void setZoom(int zoom);
    double latitude() const { return m_lat; }
    double longitude() const { return m_lon; }
    void setLatitude(double lat);
    void setLongitude(double lon);
    void setCenter(double lat, double lon);
    // How far the map is turned about the widget's centre, in degrees clockwise.
    double rotation() const { return m_rotation; }
    void setRotation(double degrees);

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

    // Whether tiles of the view are still to be asked for, on their way or being decoded.
    bool loading() const;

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
    enum class Drag { None, Pending, Panning, Marker, ZoomRect };

    QPointF centreWorld() const;
    void setCentreWorld(const QPointF &world);
    // Widget offsets from the centre to world offsets, and back, through the rotation.
    QPointF toWorld(const QPointF &viewOffset) const;
    QPointF toView(const QPointF &worldOffset) const;
    // The size of the view's bounding box in world pixels.
    QSize coveredSize() const;
    // Moves the centre so that the position lies under the widget point.
    void keepAt(const QPointF &point, const TileMath::GeoPoint &position);
    void zoomAround(const QPointF &point, int zoom);
    void zoomToRect(const QRectF &rect);

    void pointerPress(const QPointF &position, Qt::KeyboardModifiers modifiers);
    void pointerMove(const QPointF &pos);
    void pointerRelease(const QPointF &pos);
    void touchEvent(QTouchEvent *e);
    void nativeGestureEvent(QNativeGestureEvent *e);
    // Two fingers: the zoom steps with the spread, the turn follows once it is clear,
    // and the place under the fingers stays under them.
    void followFingers(const QPointF &a, const QPointF &b);
    bool hitsMarker(const QPoint &point) const;
    void viewChanged();
    void requestTiles();

    TileSource *m_source;
    QTimer m_requestTimer;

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
    bool m_pressShift = false;

    double m_rotation = 0.0;
    bool m_twoFingers = false;
    TileMath::GeoPoint m_gestureAnchor;
    int m_gestureZoom = 0;
    double m_gestureRotation = 0.0;
    double m_gestureDistance = 0.0;
    double m_gestureAngle = 0.0;
    double m_gestureScale = 1.0;
    bool m_gestureTurning = false;
    QElapsedTimer m_lastTap;
    QPointF m_lastTapPos;
};

/*
 * Converts between latitude/longitude and world pixels, turns a view around a world pixel into a
 * rectangle of tile indexes, wraps columns back into the world and fills tile address templates.
 * All of it scales with worldSize, so every zoom level doubles each step.
 */
#include "TileMath.h"

#include <QtMath>

#include <cmath>

namespace TileMath {

double worldSize(int zoom)
{
    // 256 times 2^zoom; zoom 2 gives 1024 pixels.
    return std::ldexp(double(TileSize), zoom);
}

QPointF project(double lat, double lon, int zoom)
{
    if (std::isnan(lat))
        lat = 0.0;
    // The negated test also catches NaN; 540 becomes remainder(540, 360) = -180.
    if (!(lon >= -180.0 && lon <= 180.0))
        lon = std::isfinite(lon) ? std::remainder(lon, 360.0) : 0.0;
    const double size = worldSize(zoom);
    // Clamping first keeps tan and 1/cos finite near the poles.
    const double phi = qDegreesToRadians(qBound(-MaxLatitude, lat, MaxLatitude));
    const double x = (lon + 180.0) / 360.0 * size;
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0 * size;
    return {x, y};
}

GeoPoint unproject(const QPointF &world, int zoom)
{
    const double size = worldSize(zoom);
    double lon = std::fmod(world.x() / size * 360.0, 360.0);
    if (lon < 0)
        lon += 360.0;
    lon -= 180.0;
    const double y = qBound(0.0, world.y(), size);
    const double lat = qRadiansToDegrees(std::atan(std::sinh(M_PI * (1.0 - 2.0 * y / size))));
    return {lat, lon};
}

QRect visibleTiles(const QPointF &centre, const QSize &view, int zoom)
{
    const double left = centre.x() - view.width() / 2.0;
    const double top = centre.y() - view.height() / 2.0;
    // Further out no tile index fits an int.
    constexpr double Reach = 1 << 30;
    // Written negated so a NaN centre also returns an empty rectangle.
    if (!(qAbs(left) <= Reach && qAbs(top) <= Reach))
        return QRect();
    const int lastRow = (1 << zoom) - 1;
    const int x0 = int(std::floor(left / TileSize));
    // The -1 keeps a view that ends exactly on a tile edge out of the next tile: left 0, width 256
    // gives floor(255 / 256) = 0.
    const int x1 = int(std::floor((left + view.width() - 1) / TileSize));
    const int y0 = qBound(0, int(std::floor(top / TileSize)), lastRow);
    const int y1 = qBound(0, int(std::floor((top + view.height() - 1) / TileSize)), lastRow);
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

int wrapTileX(int x, int zoom)
{
    const int n = 1 << zoom;
    // % keeps the sign of x, so x = -1, n = 4 gives -1, then (-1 + 4) % 4 = 3.
    return ((x % n) + n) % n;
}

QString tileUrl(const QString &urlTemplate, int zoom, int x, int y)
{
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(zoom));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return url;
}

} // namespace TileMath

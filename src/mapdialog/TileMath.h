#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

// Web Mercator arithmetic of square raster tiles, as the usual tile servers cut them.
// "World pixels" count from the top left corner of the whole map at one zoom level.
namespace TileMath {

constexpr int TileSize = 256;
// The latitude at which the square Mercator world ends, north and south.
constexpr double MaxLatitude = 85.05112877980659;

struct GeoPoint
{
    double lat = 0.0;
    double lon = 0.0;
};

// Width and height of the whole map in pixels at the zoom level.
double worldSize(int zoom);

// World pixel of a position; latitudes beyond the Mercator limit land on its edge, a
// longitude beyond the date line is taken round the world, and a value that is not a
// number (or an infinite longitude) counts as 0.
QPointF project(double lat, double lon, int zoom);

// Position of a world pixel; the longitude is brought into -180 .. 180, the latitude
// stays within the Mercator limit.
GeoPoint unproject(const QPointF &world, int zoom);

// Indexes of the tiles that a view of the given size around the world pixel centre
// touches. Columns may lie outside 0 .. 2^zoom - 1 where the view crosses the date line
// (wrapTileX gives the tile to load); rows are cut to the world. A centre that is not a
// number or lies worlds away touches none.
QRect visibleTiles(const QPointF &centre, const QSize &view, int zoom);

// The column within 0 .. 2^zoom - 1 that an unbounded column repeats.
int wrapTileX(int x, int zoom);

// A tile address from a template with the place holders {z}, {x} and {y}.
QString tileUrl(const QString &urlTemplate, int zoom, int x, int y);

} // namespace TileMath

#pragma once

#include <QByteArray>
#include <QImage>

// The check that every tile body passes before the map draws it. Tile servers send PNG and
// JPEG pictures of 256 x 256 pixels; the check takes the format from the file's signature
// only, and leaves out, before a decoder sees them, the parts of such a file that a map tile
// has no use for and that could cost far more than its pixels (texts that inflate while the
// header is read, colour profiles, metadata, animation). What could still cost more than the
// pixels is bounded: the compressed pixel data of a PNG must inflate to no more than the
// picture, a JPEG may have only so many scans. Anything else is refused.
namespace TileImage {

// A tile of 256 x 256 pixels is well under 100 KB as the tile servers send it, and even
// without any compression at 16 bits per channel it stays under 600 KB; anything larger is
// not a tile.
constexpr qsizetype MaxBytes = 1024 * 1024;
// An encoder writes about ten scans into a progressive JPEG; each scan costs the decoder a
// pass over every block of the picture, however few bytes it takes in the file.
constexpr int MaxJpegScans = 64;

// The tile in the body, ready to draw (32 bits a pixel, premultiplied where it has
// transparency), or a null image where the body is no tile of this map.
QImage decode(const QByteArray &body);

// The bytes a decoded tile holds: its pixels and whatever it carries besides.
qsizetype cost(const QImage &tile);

} // namespace TileImage

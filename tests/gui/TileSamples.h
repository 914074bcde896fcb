#pragma once

// Tile bodies made for tests and fuzzing: PNG files of every kind of pixel, with chunks of any
// type put in, and JPEG files with segments put in or scans made by hand.

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <initializer_list>

#include <zlib.h>

namespace TileSamples {

inline QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

inline QByteArray bigEndian32(quint32 v)
{
    return bytesOf({char(v >> 24), char(v >> 16), char(v >> 8), char(v)});
}

inline QByteArray bigEndian16(quint16 v)
{
    return bytesOf({char(v >> 8), char(v)});
}

// A deflate stream of the head and then the byte repeated count times, made in pieces so that
// gigabytes need no memory of their size: in zlib's wrapping (window bits 15) or gzip's (31).
inline QByteArray deflated(const QByteArray &head, char byte, qint64 count, int windowBits = 15)
{
    z_stream stream = {};
    deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    char buffer[65536];
    const auto feed = [&](const QByteArray &data, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        stream.avail_in = uInt(data.size());
        int result;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    };
    feed(head, Z_NO_FLUSH);
    const QByteArray piece(1024 * 1024, byte);
    for (qint64 left = count; left > 0; left -= piece.size())
        feed(left < piece.size() ? piece.left(left) : piece, Z_NO_FLUSH);
    feed(QByteArray(), Z_FINISH);
    deflateEnd(&stream);
    return out;
}

inline QByteArray zlibOfRepeated(char byte, qint64 count)
{
    return deflated(QByteArray(), byte, count);
}

inline QByteArray zlibOf(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// --- PNG ---------------------------------------------------------------------

inline QByteArray pngSignature()
{
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n");
}

inline QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray typed = type + data;
    return bigEndian32(quint32(data.size())) + typed +
           bigEndian32(
               quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

// A picture with something in every pixel, so that a decoder that loses rows or colours shows.
inline QImage picture(const QSize &size = QSize(256, 256), bool alpha = false)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgba(x & 0xff, y & 0xff, (x * 7 + y * 3) & 0xff, alpha ? (x + y) & 0xff : 255));
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return out;
}

// The chunks of a PNG, each whole (length, type, data, CRC).
inline QList<QByteArray> chunksOf(const QByteArray &png)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(quint32(uchar(png[at])) << 24 | uchar(png[at + 1]) << 16 |
                                           uchar(png[at + 2]) << 8 | uchar(png[at + 3]));
        chunks << png.mid(at, length + 12);
        at += length + 12;
    }
    return chunks;
}

// The PNG with chunks put in after its header and before its end.
inline QByteArray withChunks(const QByteArray &png, const QList<QByteArray> &afterHeader,
                             const QList<QByteArray> &beforeEnd = {})
{
    const QList<QByteArray> chunks = chunksOf(png);
    QByteArray out = pngSignature() + chunks.first();
    for (const QByteArray &c : afterHeader)
        out += c;
    for (qsizetype i = 1; i + 1 < chunks.size(); ++i)
        out += chunks[i];
    for (const QByteArray &c : beforeEnd)
        out += c;
    return out + chunks.last();
}

// A PNG of any kind that the format knows, with its own pattern of samples. The pixel data is
// given in pieces of idatPiece bytes (all in one where 0); extra data follows the rows inside
// the compressed stream.
struct RawPng
{
    int side = 256;
    int bitDepth = 8;
    int colourType = 2;
    bool interlaced = false;
    bool transparency = false;
    int idatPiece = 0;
    qint64 extraBytes = 0;   // zero bytes inflated beyond the rows
    qint64 missingBytes = 0; // bytes of the rows left out

    int channels() const { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }

    QByteArray rows(int width, int height, int x0, int y0, int dx, int dy) const
    {
        QByteArray out;
        const int bits = channels() * bitDepth;
        for (int j = 0; j < height; ++j) {
            out += '\0';
            QByteArray row((width * bits + 7) / 8, '\0');
            for (int i = 0; i < width; ++i) {
                const int x = x0 + i * dx;
                const int y = y0 + j * dy;
                for (int c = 0; c < channels(); ++c) {
                    const quint32 value = quint32(x * 7 + y * 13 + c * 29) & ((1u << bitDepth) - 1);
                    const int bit = (i * channels() + c) * bitDepth;
                    if (bitDepth == 16) {
                        row[bit / 8] = char(value >> 8);
                        row[bit / 8 + 1] = char(value);
                    } else if (bitDepth == 8) {
                        row[bit / 8] = char(value);
                    } else {
                        row[bit / 8] = char(uchar(row[bit / 8]) | (value << (8 - bitDepth - bit % 8)));
                    }
                }
            }
            out += row;
        }
        return out;
    }

    QByteArray filteredRows() const
    {
        if (!interlaced)
            return rows(side, side, 0, 0, 1, 1);
        static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        QByteArray out;
        for (const auto &p : passes) {
            const int w = (side - p[0] + p[2] - 1) / p[2];
            const int h = (side - p[1] + p[3] - 1) / p[3];
            if (w > 0 && h > 0)
                out += rows(w, h, p[0], p[1], p[2], p[3]);
        }
        return out;
    }

    QByteArray header() const
    {
        return chunk("IHDR", bigEndian32(quint32(side)) + bigEndian32(quint32(side)) +
                                 bytesOf({char(bitDepth), char(colourType), 0, 0, char(interlaced ? 1 : 0)}));
    }

    QByteArray bytes(const QList<QByteArray> &beforePixels = {},
                     const QList<QByteArray> &afterPixels = {}) const
    {
        QByteArray out = pngSignature() + header();
        if (colourType == 3) {
            QByteArray palette;
            for (int i = 0; i < (1 << bitDepth); ++i)
                palette += bytesOf({char(i * 37), char(i * 11), char(255 - i)});
            out += chunk("PLTE", palette);
        }
        if (transparency) {
            if (colourType == 3)
                out += chunk("tRNS", bytesOf({char(0), char(128)}));
            else if (colourType == 0)
                out += chunk("tRNS", bigEndian16(3));
            else if (colourType == 2)
                out += chunk("tRNS", bigEndian16(3) + bigEndian16(10) + bigEndian16(17));
        }
        for (const QByteArray &c : beforePixels)
            out += c;
        QByteArray raw = filteredRows();
        raw.chop(missingBytes);
        // The rows, then the zero bytes, in one stream.
        const QByteArray compressed = extraBytes > 0 ? deflated(raw, '\0', extraBytes) : zlibOf(raw);
        const int piece = idatPiece > 0 ? idatPiece : int(compressed.size());
        for (qsizetype at = 0; at < compressed.size(); at += piece)
            out += chunk("IDAT", compressed.mid(at, piece));
        for (const QByteArray &c : afterPixels)
            out += c;
        return out + chunk("IEND", {});
    }
};

// A text chunk whose text inflates to the given size while a decoder reads the header.
inline QByteArray inflatingText(const QByteArray &type, qint64 inflated)
{
    static QHash<qint64, QByteArray> streams;
    if (!streams.contains(inflated))
        streams.insert(inflated, zlibOfRepeated('a', inflated));
    const QByteArray stream = streams.value(inflated);
    if (type == "zTXt")
        return chunk(type, QByteArray("Comment\0\0", 9) + stream);
    if (type == "iTXt")
        return chunk(type, QByteArray("Comment\0\1\0en\0\0", 14) + stream);
    if (type == "iCCP")
        return chunk(type, QByteArray("Profile\0\0", 9) + stream);
    return chunk(type, stream);
}

// --- JPEG --------------------------------------------------------------------

inline QByteArray segment(uchar marker, const QByteArray &data)
{
    return bytesOf({char(0xFF), char(marker)}) + bigEndian16(quint16(data.size() + 2)) + data;
}

// The JPEG with segments put in after its start.
inline QByteArray jpegWith(const QByteArray &jpeg, const QList<QByteArray> &afterStart)
{
    QByteArray out = jpeg.left(2);
    for (const QByteArray &s : afterStart)
        out += s;
    return out + jpeg.mid(2);
}

// The JPEG with the first marker of the kind given another kind.
inline QByteArray jpegRemarked(QByteArray jpeg, uchar from, uchar to)
{
    const qsizetype at = jpeg.indexOf(bytesOf({char(0xFF), char(from)}));
    if (at >= 0)
        jpeg[at + 1] = char(to);
    return jpeg;
}

// The frame header of a grey 256 x 256 picture, and the Huffman tables of scans whose every
// coefficient is 0: one code of one bit for "nothing" in the DC table and for the AC symbol.
inline QByteArray greyFrame(uchar sofMarker, int side = 256, int precision = 8)
{
    return segment(sofMarker, QByteArray(1, char(precision)) + bigEndian16(quint16(side)) +
                                  bigEndian16(quint16(side)) + bytesOf({1, 1, 0x11, 0}));
}

inline QByteArray flatTables(uchar acSymbol)
{
    QByteArray counts(16, '\0');
    counts[0] = 1;
    return segment(0xDB, QByteArray(1, 0) + QByteArray(64, 1)) +
           segment(0xC4, QByteArray(1, 0x00) + counts + QByteArray(1, 0)) +
           segment(0xC4, QByteArray(1, 0x10) + counts + QByteArray(1, char(acSymbol)));
}

inline QByteArray scanHeader(int ss, int se, int ahal)
{
    return segment(0xDA, bytesOf({1, 1, 0x00, char(ss), char(se), char(ahal)}));
}

// A flat grey progressive JPEG: a DC scan, then scans of AC coefficients, each one run of end of
// blocks over all 1024 blocks in two bytes: the decoder pays a pass over the picture for each.
inline QByteArray progressiveJpeg(int acScans)
{
    QByteArray out = QByteArray("\xFF\xD8", 2) + flatTables(0xA0) + greyFrame(0xC2);
    out += scanHeader(0, 0, 0) + QByteArray(128, '\0');
    const QByteArray acScan = scanHeader(1, 63, 0) + QByteArray("\x00\x1F", 2);
    for (int i = 0; i < acScans; ++i)
        out += acScan;
    return out + QByteArray("\xFF\xD9", 2);
}

// A flat grey baseline JPEG with a restart marker after every block.
inline QByteArray restartJpeg()
{
    QByteArray out = QByteArray("\xFF\xD8", 2) + flatTables(0x00) + greyFrame(0xC0) +
                     segment(0xDD, bigEndian16(1)) + scanHeader(0, 63, 0);
    for (int block = 0; block < 1024; ++block) {
        if (block > 0)
            out += bytesOf({char(0xFF), char(0xD0 + (block - 1) % 8)});
        out += '\x3F'; // DC "nothing", end of block, then ones to the byte's end
    }
    return out + QByteArray("\xFF\xD9", 2);
}

// An ICO file whose directory says 256 x 256 (0 for 256) and that holds the PNG given.
inline QByteArray icoHolding(const QByteArray &png)
{
    QByteArray out = QByteArray("\0\0\1\0\1\0", 6);
    out += QByteArray("\0\0\0\0\1\0\x20\0", 8);
    const quint32 size = quint32(png.size());
    out += bytesOf({char(size), char(size >> 8), char(size >> 16), char(size >> 24), 22, 0, 0, 0});
    return out + png;
}

} // namespace TileSamples

#include "TileImage.h"

#include "TileMath.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include <zlib.h>

namespace {
constexpr int Side = TileMath::TileSize;

quint32 bigEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

quint16 bigEndian16(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint16((u[0] << 8) | u[1]);
}

void appendBigEndian32(QByteArray &out, quint32 value)
{
    out += char(value >> 24);
    out += char(value >> 16);
    out += char(value >> 8);
    out += char(value);
}

quint32 crcOf(const char *data, qsizetype size)
{
    return quint32(::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data), uInt(size)));
}

// --- PNG ---------------------------------------------------------------------

const QByteArray PngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

void appendPngChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendBigEndian32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out += data;
    appendBigEndian32(out, crcOf(out.constData() + start, out.size() - start));
}

// The bytes of the filtered rows that the compressed data of a picture of this kind holds, or 0
// for a kind that PNG does not know.
qint64 pngRawSize(int bitDepth, int colourType, bool interlaced)
{
    int channels = 0;
    bool depthFits = false;
    switch (colourType) {
    case 0: // grey
        channels = 1;
        depthFits = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
        break;
    case 3: // palette
        channels = 1;
        depthFits = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        break;
    case 2: // RGB
    case 4: // grey and alpha
    case 6: // RGBA
        channels = colourType == 2 ? 3 : colourType == 4 ? 2 : 4;
        depthFits = bitDepth == 8 || bitDepth == 16;
        break;
    default:
        break;
    }
    if (!depthFits)
        return 0;
    const qint64 bitsPerPixel = qint64(channels) * bitDepth;
    const auto rows = [&](qint64 width, qint64 height) {
        return width > 0 && height > 0 ? height * (1 + (width * bitsPerPixel + 7) / 8) : 0;
    };
    if (!interlaced)
        return rows(Side, Side);
    // The seven passes of Adam7: first column and row, then the steps between them.
    static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 size = 0;
    for (const auto &p : passes)
        size += rows((Side - p[0] + p[2] - 1) / p[2], (Side - p[1] + p[3] - 1) / p[3]);
    return size;
}

// Whether the zlib stream inflates to exactly the given number of bytes; it is never inflated
// further than that.
bool inflatesTo(const QByteArray &compressed, qint64 expected)
{
    z_stream stream = {};
    if (::inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    char scratch[16384];
    qint64 produced = 0;
    int result = Z_OK;
    while (result == Z_OK && produced <= expected) {
        stream.next_out = reinterpret_cast<Bytef *>(scratch);
        stream.avail_out = uInt(qMin<qint64>(sizeof scratch, expected - produced + 1));
        result = ::inflate(&stream, Z_NO_FLUSH);
        produced += qint64(reinterpret_cast<char *>(stream.next_out) - scratch);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the data ends before the stream does
    }
    ::inflateEnd(&stream);
    return result == Z_STREAM_END && produced == expected;
}

// The PNG with only the chunks that drawing needs: the header, the palette, the transparency
// and the pixels (in one IDAT chunk). Texts, profiles, metadata, animation frames and unknown
// ancillary chunks are left out; an unknown critical chunk, a chunk that is out of place or
// runs past the body, or pixel data that does not inflate to the picture refuse the file.
QByteArray cleanPng(const QByteArray &body)
{
    QByteArray header, palette, transparency, pixels;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    bool pixelsEnded = false;
    const char *const data = body.constData();
    for (qsizetype at = PngSignature.size();;) {
        if (body.size() - at < 12)
            return {}; // no IEND: the file is cut short
        const qint64 length = bigEndian32(data + at);
        if (length > body.size() - at - 12)
            return {};
        const QByteArray type = body.mid(at + 4, 4);
        for (char c : type) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return {};
        }
        const char *const content = data + at + 8;
        const QByteArray whole = QByteArray::fromRawData(data + at, 12 + length); // copied only if kept
        at += 12 + length;
        if (header.isEmpty() && type != "IHDR")
            return {};
        if (type == "IHDR") {
            if (!header.isEmpty() || length != 13 || bigEndian32(content) != Side ||
                bigEndian32(content + 4) != Side)
                return {};
            bitDepth = uchar(content[8]);
            colourType = uchar(content[9]);
            interlaced = content[12] == 1;
            if (content[10] != 0 || content[11] != 0 || uchar(content[12]) > 1 ||
                pngRawSize(bitDepth, colourType, interlaced) == 0)
                return {};
            header = QByteArray(whole.constData(), whole.size());
        } else if (type == "PLTE") {
            if (!palette.isEmpty() || !pixels.isEmpty() || length == 0 || length > 3 * 256 ||
                length % 3 != 0 || colourType == 0 || colourType == 4)
                return {};
            palette = QByteArray(whole.constData(), whole.size());
        } else if (type == "tRNS") {
            // The only ancillary chunk that changes what is drawn; a palette's has one byte an entry.
            if (transparency.isEmpty() && pixels.isEmpty() && length <= 256 &&
                (colourType == 0 || colourType == 2 || (colourType == 3 && !palette.isEmpty())))
                transparency = QByteArray(whole.constData(), whole.size());
        } else if (type == "IDAT") {
            // The pixel data is one run of IDAT chunks, of a palette picture after its palette.
            if (pixelsEnded || (colourType == 3 && palette.isEmpty()) ||
                bigEndian32(content + length) != crcOf(content - 4, length + 4))
                return {};
            pixels.append(content, length);
        } else if (type == "IEND") {
            break;
        } else if (type.at(0) >= 'A' && type.at(0) <= 'Z') {
            return {}; // a critical chunk that no decoder of ours knows
        }
        if (!pixels.isEmpty() && type != "IDAT")
            pixelsEnded = true;
    }
    if (pixels.isEmpty() || !inflatesTo(pixels, pngRawSize(bitDepth, colourType, interlaced)))
        return {};
    QByteArray clean = PngSignature + header + palette + transparency;
    appendPngChunk(clean, "IDAT", pixels);
    appendPngChunk(clean, "IEND", QByteArray());
    return clean;
}

// --- JPEG --------------------------------------------------------------------

// The JPEG with only the segments that decoding needs: the tables, the frame header of a
// Huffman-coded picture of 256 x 256 pixels in 8 bits, its scans (at most MaxJpegScans) and the
// end. APPn segments (JFIF, Exif, colour profiles, ...) and comments are left out; arithmetic,
// lossless and hierarchical coding, and any marker that does not belong in such a file,
// refuse it.
QByteArray cleanJpeg(const QByteArray &body)
{
    const auto byteAt = [&](qsizetype i) { return uchar(body.at(i)); };
    QByteArray clean = body.left(2);
    bool frame = false;
    int scans = 0;
    for (qsizetype at = 2;;) {
        if (at >= body.size() || byteAt(at) != 0xFF)
            return {};
        while (at < body.size() && byteAt(at) == 0xFF)
            ++at; // fill bytes before a marker
        if (at >= body.size())
            return {};
        const uchar marker = byteAt(at++);
        if (marker == 0xD9) { // end of image
            if (scans == 0)
                return {};
            clean += "\xFF\xD9";
            return clean;
        }
        if (body.size() - at < 2)
            return {};
        const qsizetype length = bigEndian16(body.constData() + at);
        if (length < 2 || length > body.size() - at)
            return {};
        const char *const content = body.constData() + at + 2;
        const QByteArray segment = QByteArray::fromRawData(body.constData() + at - 2, length + 2);
        at += length;
        if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)
            continue;                                             // APPn and comments
        if (marker == 0xDB || marker == 0xC4 || marker == 0xDD) { // tables, restart interval
            clean += segment;
            continue;
        }
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) { // baseline, extended, progressive
            if (frame || length < 8)
                return {};
            const int components = uchar(content[5]);
            if (content[0] != 8 || bigEndian16(content + 1) != Side || bigEndian16(content + 3) != Side ||
                (components != 1 && components != 3) || length != 8 + 3 * components)
                return {};
            frame = true;
            clean += segment;
            continue;
        }
        if (marker != 0xDA || !frame || ++scans > TileImage::MaxJpegScans)
            return {};
        // A scan: its header, then the coded data up to the next marker that is neither a
        // stuffed zero byte nor a restart marker.
        qsizetype end = at;
        for (;;) {
            end = body.indexOf('\xFF', end);
            if (end < 0)
                return {};
            qsizetype next = end + 1;
            while (next < body.size() && byteAt(next) == 0xFF)
                ++next;
            if (next >= body.size())
                return {};
            if (byteAt(next) != 0x00 && (byteAt(next) < 0xD0 || byteAt(next) > 0xD7))
                break;
            end = next + 1;
        }
        clean += segment;
        clean.append(body.constData() + at, end - at);
        at = end;
    }
}

QImage read(const QByteArray &clean, const char *format)
{
    QBuffer buffer;
    buffer.setData(clean);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image) || image.size() != QSize(Side, Side))
        return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}
} // namespace

namespace TileImage {

QImage decode(const QByteArray &body)
{
    if (body.size() > MaxBytes)
        return {};
    if (body.startsWith(PngSignature)) {
        const QByteArray clean = cleanPng(body);
        return clean.isEmpty() ? QImage() : read(clean, "png");
    }
    if (body.startsWith("\xFF\xD8\xFF")) {
        const QByteArray clean = cleanJpeg(body);
        return clean.isEmpty() ? QImage() : read(clean, "jpeg");
    }
    return {};
}

qsizetype cost(const QImage &tile)
{
    qsizetype bytes = tile.sizeInBytes() + tile.colorSpace().iccProfile().size();
    const QStringList keys = tile.textKeys();
    for (const QString &key : keys)
        bytes += (key.size() + tile.text(key).size()) * qsizetype(sizeof(QChar));
    return bytes;
}

} // namespace TileImage

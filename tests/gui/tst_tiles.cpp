// The tile check on generated bodies of every kind, and the tile source's memory.
#include "LoopbackHttpServer.h"
#include "Sanitizer.h"
#include "TileImage.h"
#include "TileSamples.h"
#include "TileSource.h"

#include <QColorSpace>
#include <QElapsedTimer>
#include <QtTest>

#include <functional>

using namespace TileSamples;

namespace {
// Unit for the memory sizes in the rows and for the peak-memory limit.
constexpr qint64 MB = 1024 * 1024;

// Converts to premultiplied ARGB when the image has alpha and to RGB32 otherwise, which is the
// form every expected picture and the cost check start from.
QImage drawn(const QImage &image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// What Qt itself makes of a plain file: the picture the check must give back.
QImage asQtReadsIt(const QByteArray &plain)
{
    return drawn(QImage::fromData(plain));
}

QImage flatGrey()
{
    // The picture the hand-made JPEGs must decode to, since every coefficient they hold is 0.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    return image;
}

#ifdef Q_OS_LINUX
// Reads a line such as "VmRSS:   12345 kB", trims it, takes the first number and multiplies it by
// 1024 to give bytes. It returns −1 if the file cannot be opened or the field is absent.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Sets the peak of the resident memory back to what is resident now.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Succeeds only if the file opens, the single byte is written and the flush goes through; the
    // caller skips the memory check otherwise.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1 && clear.flush();
}
#endif

QByteArray flatJpeg()
{
    // Row labels elsewhere count progressiveJpeg(n) as n + 1 scans, so this is the two-scan body
    // that decodes to flatGrey().
    return progressiveJpeg(1);
}
} // namespace

// Feeds TileImage::decode hand-built and Qt-encoded bodies, checks the accepted ones against Qt's
// own reading, and checks the cost accounting and TileSource's memory budget.
class TestTiles : public QObject
{
    Q_OBJECT
private slots:
    // Each row: a body and the picture it must give, or a null image where it must be refused;
    // every body costs little time and memory whatever it holds.
    void checksEveryKindOfBody_data();
    void checksEveryKindOfBody();

    // Checks that TileImage::cost counts pixel bytes plus attached text and colour-space data.
    void costsWhatATileHolds();
    // Fetches many views from a loopback server and checks that the tiles still held stay under
    // TileSource::MemoryBudget.
    void holdsNoMoreTilesThanTheBudget();
};

void TestTiles::checksEveryKindOfBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QImage>("expected");

    // A null image in the expected column marks a body that must be refused.
    const QImage none;
    const QByteArray png = encoded(picture(), "png");
    // Qt's reading of the plain PNG: every row that only adds harmless chunks must decode to
    // exactly this picture.
    const QImage plain = asQtReadsIt(png);

    // Every kind of pixel a PNG knows, plain and interlaced: the picture as Qt reads it.
    const QList<QPair<int, QList<int>>> kinds = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    // Each pair is a colour type with the bit depths listed for it, and each combination is added
    // twice, plain and interlaced.
    for (const auto &kind : kinds) {
        for (int depth : kind.second) {
            for (bool interlaced : {false, true}) {
                RawPng raw;
                raw.colourType = kind.first;
                raw.bitDepth = depth;
                raw.interlaced = interlaced;
                const QByteArray bytes = raw.bytes();
                QTest::addRow("PNG colour type %d, %d bits%s", kind.first, depth,
                              interlaced ? ", interlaced" : "")
                    << bytes << asQtReadsIt(bytes);
                // A transparency variant is added only for 8-bit, non-interlaced bodies of colour
                // types 0, 2 and 3.
                if (depth == 8 && kind.first <= 3 && !interlaced) {
                    raw.transparency = true;
                    QTest::addRow("PNG colour type %d, %d bits, with transparency", kind.first, depth)
                        << raw.bytes() << asQtReadsIt(raw.bytes());
                }
            }
        }
    }

    // Every standard ancillary chunk, and unknown ones, before and after the pixels: left out.
    const QList<QPair<QByteArray, QByteArray>> ancillary = {
        {"bKGD", bigEndian16(1) + bigEndian16(2) + bigEndian16(3)},
        {"cHRM", QByteArray(32, '\x01')},
        {"cICP", QByteArray("\x01\x0D\x00\x01", 4)},
        {"dSIG", QByteArray(64, 'd')},
        {"eXIf", QByteArray("MM\0*\0\0\0\x08\0\0\0\0\0\0", 14)},
        {"gAMA", bigEndian32(45455)},
        {"hIST", QByteArray(8, '\0')},
        {"iCCP", QByteArray("icc\0\0", 5) + zlibOf(QByteArray(600, 'p'))},
        {"iTXt", QByteArray("Title\0\0\0en\0Titel\0a title", 25)},
        {"pHYs", bigEndian32(2835) + bigEndian32(2835) + QByteArray(1, 1)},
        {"sBIT", QByteArray("\x05\x06\x05", 3)},
        {"sPLT", QByteArray("pal\0\x08", 5) + QByteArray(60, 'e')},
        {"sRGB", QByteArray(1, 0)},
        {"sTER", QByteArray(1, 0)},
        {"tEXt", QByteArray("Comment\0a comment", 17)},
        {"tIME", QByteArray("\x07\xE8\x01\x02\x03\x04\x05", 7)},
        {"zTXt", QByteArray("Comment\0\0", 9) + zlibOf("a comment")},
        {"acTL", bigEndian32(2) + bigEndian32(0)},
        {"fcTL", QByteArray(26, '\0')},
        {"fdAT", bigEndian32(1) + zlibOf(QByteArray(1000, '\0'))},
        {"oFFs", QByteArray(9, '\0')},
        {"pCAL", QByteArray("cal\0\0\0\0\0\0\0\0\x01\0\0unit\0", 18)},
        {"sCAL", QByteArray("\x01"
                            "1\0"
                            "1",
                            4)},
        {"gIFg", QByteArray(4, '\0')},
        {"gIFx", QByteArray(11, 'x') + QByteArray(3, 'y')},
        {"gIFt", QByteArray(24, 't')},
        {"caBX", QByteArray(40, 'c')},
        {"exIf", QByteArray(12, 'x')},
        {"prVt", QByteArray(100, '\x80')},
    };
    QList<QByteArray> all;
    // Each chunk is tried alone on both sides of the pixels and is also collected, so that the row
    // at the end puts every one of them on both sides at once.
    for (const auto &[type, data] : ancillary) {
        all << chunk(type, data);
        QTest::addRow("PNG with %s before the pixels", type.constData())
            << withChunks(png, {chunk(type, data)}) << plain;
        QTest::addRow("PNG with %s after the pixels", type.constData())
            << withChunks(png, {}, {chunk(type, data)}) << plain;
    }
    QTest::newRow("PNG with all of them") << withChunks(png, all, all) << plain;

    // Ancillary chunks that cost far more than the pixels once read: each inflates to just under
    // what libpng takes of one chunk.
    for (const char *type : {"zTXt", "iTXt", "iCCP"}) {
        // Twenty copies of one chunk: if each were inflated, one body would cost about 158 MB, far
        // above the 16 MB peak the check allows.
        const QList<QByteArray> twenty(20, inflatingText(type, 7900000));
        QTest::addRow("PNG with 20 %s of 7.9 MB each", type) << withChunks(png, twenty) << plain;
        QTest::addRow("PNG with 20 %s of 7.9 MB each after the pixels", type)
            << withChunks(png, {}, twenty) << plain;
    }
    QTest::newRow("PNG with 900 KB of text")
        << withChunks(png, {chunk("tEXt", "Comment" + QByteArray(1, 0) + QByteArray(900 * 1024, 'a'))})
        << plain;
    QTest::newRow("PNG with 900 KB of Exif")
        << withChunks(png, {chunk("eXIf", QByteArray(900 * 1024, 'M'))}) << plain;
    QTest::newRow("PNG with 900 KB of suggested palette")
        << withChunks(png, {chunk("sPLT", QByteArray("p\0\x08", 3) + QByteArray(900 * 1020, 'e'))}) << plain;
    // The animation control claims 5000 frames and 5000 frame-data chunks follow the pixels; the
    // still picture must come back unchanged.
    QTest::newRow("PNG with 5000 animation frames")
        << withChunks(png, {chunk("acTL", bigEndian32(5000) + bigEndian32(0))},
                      QList<QByteArray>(5000, chunk("fdAT", bigEndian32(1) + zlibOf(QByteArray(100, 'f')))))
        << plain;

    // The pixel data.
    {
        RawPng raw;
        const QImage reference = asQtReadsIt(raw.bytes());
        // The same raw builder is reused, and each setting is put back to 0 after its row, so
        // every row differs from the reference in one setting. The last row sets interlacing and
        // the extra byte together.
        raw.idatPiece = 1;
        QTest::newRow("PNG with the pixels in IDAT chunks of one byte") << raw.bytes() << reference;
        raw.idatPiece = 0;
        // Pixel data that inflates past the exact size the header implies, by any amount, must be
        // refused.
        raw.extraBytes = 256 * MB;
        QTest::newRow("PNG whose pixels inflate to 256 MB more than the picture") << raw.bytes() << none;
        raw.extraBytes = 1;
        QTest::newRow("PNG whose pixels inflate to a byte more than the picture") << raw.bytes() << none;
        raw.extraBytes = 0;
        raw.missingBytes = 1;
        QTest::newRow("PNG whose pixels inflate to a byte less than the picture") << raw.bytes() << none;
        raw.missingBytes = 0;
        raw.interlaced = true;
        raw.extraBytes = 1;
        QTest::newRow("interlaced PNG whose pixels inflate past the picture") << raw.bytes() << none;
    }
    // Under the PNG layout, the first chunk is the header and the last is the end chunk; the rows
    // below cut, duplicate or displace them.
    const QList<QByteArray> chunks = chunksOf(png);
    const QByteArray header = chunks.first();
    const QByteArray end = chunks.last();
    {
        RawPng raw;
        raw.idatPiece = 1000;
        const QList<QByteArray> pieces = chunksOf(raw.bytes());
        // The text goes between the first and second pixel chunks, so the pixel data is no longer
        // one consecutive run.
        QTest::newRow("PNG with its pixels split by a text")
            << pngSignature() + pieces.first() + pieces.at(1) + chunk("tEXt", QByteArray("a\0b", 3)) +
                   pieces.mid(2).join()
            << none;
    }
    {
        QByteArray badCrc = png;
        // crcEnd is the offset just past the first pixel chunk: its start, 4 bytes before its
        // type, plus its full size.
        const qsizetype crcEnd =
            png.indexOf("IDAT") - 4 + chunksOf(png.mid(png.indexOf("IDAT") - 12)).first().size();
        // Flipping the lowest bit of the last CRC byte spoils the pixel chunk's checksum.
        badCrc[crcEnd - 1] = char(badCrc[crcEnd - 1] ^ 1);
        QTest::newRow("PNG whose pixel chunk has a wrong CRC") << badCrc << none;
    }
    // The tEXt chunk's last CRC byte is replaced. A bad checksum on a chunk that is left out
    // anyway must not cost the picture.
    QTest::newRow("PNG with a wrong CRC on a chunk left out")
        << withChunks(png, {chunk("tEXt", QByteArray("a\0b", 3)).chopped(1) + 'x'}) << plain;
    // Bytes after the end chunk are ignored, as long as the body stays within MaxBytes.
    QTest::newRow("PNG with chunks after its end")
        << png + chunk("tEXt", QByteArray("a\0b", 3)) + QByteArray(5000, 'x') << plain;

    // The structure.
    QTest::newRow("PNG with an unknown critical chunk") << withChunks(png, {chunk("QUUX", "x")}) << none;
    // The length field claims about 2 GB but only three bytes follow.
    QTest::newRow("PNG with a chunk longer than the body")
        << png.left(png.size() - end.size()) + bigEndian32(0x7FFFFFF0) + "tEXt" + "abc" << none;
    // 2^32 − 1 is above the PNG limit of 2^31 − 1 for a chunk length.
    QTest::newRow("PNG with a chunk of length 2^32 - 1")
        << png.left(png.size() - end.size()) + bigEndian32(0xFFFFFFFF) + "tEXt" + QByteArray(100, 'a')
        << none;
    QTest::newRow("PNG cut after the pixels") << png.left(png.size() - end.size()) << none;
    QTest::newRow("PNG cut in the pixels") << png.left(png.size() / 2) << none;
    QTest::newRow("PNG signature only") << pngSignature() << none;
    QTest::newRow("PNG with a text before its header")
        << pngSignature() + chunk("tEXt", QByteArray("a\0b", 3)) + png.mid(8) << none;
    QTest::newRow("PNG with two headers") << withChunks(png, {header}) << none;
    // A plain tile whose header's fields are changed.
    const auto withHeaderFields = [](const std::function<void(QByteArray &)> &change) {
        QByteArray bytes = RawPng().bytes();
        QByteArray fields = bytes.mid(16, 13);
        change(fields);
        return bytes.replace(8, 25, chunk("IHDR", fields));
    };
    // Offset 0 is the width and offset 4 the height; the 5600 row rewrites both.
    for (const auto &[name, offset, value] :
         QList<std::tuple<const char *, int, quint32>>{{"width 512", 0, 512},
                                                       {"width 255", 0, 255},
                                                       {"height 257", 4, 257},
                                                       {"5600 x 5600 in its header", 0, 5600}}) {
        QTest::addRow("PNG of %s", name) << withHeaderFields([&](QByteArray &fields) {
            fields.replace(offset, 4, bigEndian32(value));
            if (value == 5600)
                fields.replace(4, 4, bigEndian32(value));
        }) << none;
    }
    // Offsets 8 to 12 are bit depth, colour type, compression, filter and interlace method, in
    // that order.
    for (const auto &[name, offset, value] :
         QList<std::tuple<const char *, int, char>>{{"RGB of 4 bits", 8, 4},
                                                    {"palette of 16 bits", 9, 3},
                                                    {"colour type 5", 9, 5},
                                                    {"compression method 1", 10, 1},
                                                    {"filter method 1", 11, 1},
                                                    {"interlace method 2", 12, 2}}) {
        QTest::addRow("PNG of %s", name) << withHeaderFields([&](QByteArray &fields) {
            fields[offset] = value;
            // This row needs two fields: colour type 3 from the table and bit depth 16 set here.
            if (QByteArray(name) == "palette of 16 bits")
                fields[8] = 16;
        }) << none;
    }
    {
        RawPng raw;
        raw.colourType = 3;
        QByteArray bytes = raw.bytes();
        // The chunk starts at its 4-byte length field, and 12 + 3 × 256 bytes is a 256-entry
        // palette with its length, type and CRC.
        const qsizetype palette = bytes.indexOf("PLTE") - 4;
        const QByteArray paletteChunk = bytes.mid(palette, 12 + 3 * 256);
        QTest::newRow("palette PNG without its palette")
            << QByteArray(bytes).remove(palette, paletteChunk.size()) << none;
        QByteArray late = QByteArray(bytes).remove(palette, paletteChunk.size());
        // The end chunk takes the last 12 bytes, so the palette is put just before it, after the
        // pixels.
        late.insert(late.size() - 12, paletteChunk);
        QTest::newRow("palette PNG with its palette after the pixels") << late << none;
        QTest::newRow("palette PNG with two palettes")
            << QByteArray(bytes).insert(palette, paletteChunk) << none;
    }
    // The zero padding sits after the end chunk, so the body is exactly MaxBytes long and is still
    // read as the plain picture; one more byte and it must be refused.
    QTest::newRow("PNG of a tile's bound in size")
        << png + QByteArray(TileImage::MaxBytes - png.size(), '\0') << plain;
    QTest::newRow("PNG a byte over a tile's bound")
        << png + QByteArray(TileImage::MaxBytes + 1 - png.size(), '\0') << none;

    // JPEG: Qt's own, and hand-made ones whose every coefficient is 0 (flat grey).
    const QByteArray jpeg = encoded(picture(), "jpeg");
    const QImage jpegPlain = asQtReadsIt(jpeg);
    QTest::newRow("JPEG") << jpeg << jpegPlain;
    QTest::newRow("JPEG, progressive")
        << encoded(picture(), "jpeg", true) << asQtReadsIt(encoded(picture(), "jpeg", true));
    const QByteArray greyJpeg = encoded(picture().convertToFormat(QImage::Format_Grayscale8), "jpeg");
    QTest::newRow("JPEG, grey") << greyJpeg << asQtReadsIt(greyJpeg);
    // 65533 bytes of payload is the most one JPEG segment holds, because its 16-bit length also
    // counts its own 2 bytes. Each of APP0 to APP15 is tried at that size.
    for (int n = 0; n < 16; ++n)
        QTest::addRow("JPEG with APP%d of 64 KB", n)
            << jpegWith(jpeg, {segment(uchar(0xE0 + n), QByteArray(65533, char('A' + n)))}) << jpegPlain;
    QTest::newRow("JPEG with 15 comments of 64 KB")
        << jpegWith(jpeg, QList<QByteArray>(15, segment(0xFE, QByteArray(65533, 'c')))) << jpegPlain;
    QTest::newRow("JPEG with a colour profile in 15 parts")
        << jpegWith(jpeg, QList<QByteArray>(15, segment(0xE2, "ICC_PROFILE" + QByteArray(1, 0) +
                                                                  bytesOf({1, 15}) + QByteArray(65000, 'p'))))
        << jpegPlain;
    // The expected picture is the unturned one, so the decoder must not apply the orientation.
    QTest::newRow("JPEG with Exif that says to turn it")
        << jpegWith(
               jpeg,
               {segment(0xE1,
                        QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0",
                                   32))})
        << jpegPlain;
    QTest::newRow("JPEG with a restart marker after every block") << restartJpeg() << flatGrey();
    // QByteArray::replace changes every occurrence, so extra 0xFF fill bytes are put before each
    // frame marker and each end marker.
    QTest::newRow("JPEG with fill bytes before its markers")
        << QByteArray(restartJpeg())
               .replace("\xFF\xC0", QByteArray("\xFF\xFF\xFF\xC0", 4))
               .replace("\xFF\xD9", QByteArray("\xFF\xFF\xD9", 3))
        << flatGrey();
    QTest::newRow("JPEG with data after its end") << flatJpeg() + QByteArray(5000, 'x') << flatGrey();
    // 8000 repeats of the tables must not slow the decode past the time limit.
    QTest::newRow("JPEG with its tables 8000 times")
        << jpegWith(flatJpeg(), QList<QByteArray>(8000, flatTables(0xA0))) << flatGrey();
    // The limit holds exactly: MaxJpegScans scans decode and one more is refused.
    QTest::addRow("JPEG of %d scans", TileImage::MaxJpegScans)
        << progressiveJpeg(TileImage::MaxJpegScans - 1) << flatGrey();
    QTest::addRow("JPEG of %d scans", TileImage::MaxJpegScans + 1)
        << progressiveJpeg(TileImage::MaxJpegScans) << none;
    QTest::newRow("JPEG of 80000 scans") << progressiveJpeg(80000) << none;
    // Each row relabels the progressive frame marker as another coding process, keeping the rest
    // of the body, so only the frame kind decides the refusal.
    for (const auto &[name, marker] : QList<QPair<const char *, uchar>>{{"lossless", 0xC3},
                                                                        {"differential", 0xC5},
                                                                        {"arithmetic", 0xC9},
                                                                        {"arithmetic progressive", 0xCA},
                                                                        {"differential arithmetic", 0xCD},
                                                                        {"JPEG extension", 0xC8}})
        QTest::addRow("JPEG, %s", name) << jpegRemarked(flatJpeg(), 0xC2, marker) << none;
    // greyFrame's extra arguments set the frame's height, and for this row its precision.
    QTest::newRow("JPEG of 12 bits")
        << QByteArray(flatJpeg()).replace(greyFrame(0xC2), greyFrame(0xC2, 256, 12)) << none;
    // Any size other than 256 × 256 is refused, whatever the content.
    QTest::newRow("JPEG of 512 x 512")
        << QByteArray(flatJpeg()).replace(greyFrame(0xC2), greyFrame(0xC2, 512)) << none;
    QTest::newRow("JPEG whose height comes later")
        << QByteArray(flatJpeg()).replace(greyFrame(0xC2), greyFrame(0xC2, 0)) << none;
    // The grey frame is removed and a four-component frame is put in its place through jpegWith.
    QTest::newRow("JPEG of four components")
        << jpegWith(QByteArray(flatJpeg()).replace(greyFrame(0xC2), QByteArray()),
                    {segment(0xC2, QByteArray(1, 8) + bigEndian16(256) + bigEndian16(256) +
                                       bytesOf({4, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 4, 0x11, 0}))})
        << none;
    QTest::newRow("JPEG with two frames") << jpegWith(flatJpeg(), {greyFrame(0xC2)}) << none;
    QTest::newRow("JPEG without a frame")
        << jpegWith(QByteArray(flatJpeg()).replace(greyFrame(0xC2), QByteArray()), {}) << none;
    // A line-count segment goes with a height deferred to later, which the row above already
    // refuses.
    QTest::newRow("JPEG with a line count")
        << jpegWith(flatJpeg(), {segment(0xDC, bigEndian16(256))}) << none;
    QTest::newRow("JPEG with arithmetic conditioning")
        << jpegWith(flatJpeg(), {segment(0xCC, "\x00\x10")}) << none;
    QTest::newRow("JPEG with a marker of no kind") << jpegWith(flatJpeg(), {segment(0xF0, "x")}) << none;
    QTest::newRow("JPEG with a restart marker outside a scan") << jpegWith(flatJpeg(), {"\xFF\xD0"}) << none;
    // The comment segment's length field runs past the end of the body.
    QTest::newRow("JPEG with a segment longer than the body")
        << jpegWith(flatJpeg(), {"\xFF\xFE\xFF\xF0"}) << none;
    // A length of 1 is smaller than the 2 bytes of the length field itself.
    QTest::newRow("JPEG with a segment of length 1")
        << jpegWith(flatJpeg(), {QByteArray("\xFF\xFE\x00\x01", 4)}) << none;
    QTest::newRow("JPEG cut in its scan") << jpeg.left(jpeg.size() * 2 / 3) << none;
    QTest::newRow("JPEG without its end") << jpeg.chopped(2) << none;
    QTest::newRow("JPEG start only") << QByteArray("\xFF\xD8\xFF", 3) << none;

    // Other formats, whatever their size says.
    QTest::newRow("BMP") << encoded(picture(), "bmp") << none;
    QTest::newRow("PPM") << encoded(picture(), "ppm") << none;
    QTest::newRow("XPM") << encoded(picture(QSize(16, 16)), "xpm") << none;
    QTest::newRow("ICO") << encoded(picture(), "ico") << none;
    {
        // One colour packs 5600 x 5600 pixels into about 100 KB; they take 94 MB decoded.
        QImage giant(5600, 5600, QImage::Format_RGB888);
        giant.fill(Qt::darkGreen);
        const QByteArray giantPng = encoded(giant, "png");
        QTest::newRow("PNG of 5600 x 5600") << giantPng << none;
        // The icon's directory gives the tile size, so a check that trusted the container's size
        // would decode the giant picture inside.
        QTest::newRow("ICO that says 256 x 256, holding a PNG of 5600 x 5600")
            << icoHolding(giantPng) << none;
        // Even a PNG of the right size is refused when it is wrapped in another container.
        QTest::newRow("ICO holding a PNG of 256 x 256") << icoHolding(png) << none;
    }
    QTest::newRow("GIF") << QByteArray("GIF89a\0\1\0\1\0\0\0;", 14) << none;
    QTest::newRow("SVG") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256'/>")
                         << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestTiles::checksEveryKindOfBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QImage, expected);
#ifdef Q_OS_LINUX
    // On Linux, the peak is reset just before decoding and compared with the resident size taken
    // at the same moment. Their difference is how far the decode alone raised memory.
    const bool peakKnown = resetPeakMemory();
    const qint64 resident = statusBytes("VmRSS");
#endif
    QElapsedTimer clock;
    clock.start();
    // Only the decode is timed and measured; the row's data was built earlier.
    const QImage tile = TileImage::decode(body);
    const qint64 ms = clock.elapsed();
#ifdef Q_OS_LINUX
    const qint64 grown = statusBytes("VmHWM") - resident;
#endif

    if (expected.isNull()) {
        QVERIFY2(tile.isNull(), "shown, not refused");
    } else {
        QVERIFY2(!tile.isNull(), "refused");
        QCOMPARE(tile.size(), QSize(256, 256));
        QCOMPARE(tile, expected);
        // The decoded tile must carry no text keys, even when the body held texts.
        QCOMPARE(tile.textKeys(), QStringList());
        // 256 × 256 × 4 bytes: the pixels alone, with no text or metadata attached.
        QCOMPARE(TileImage::cost(tile), qsizetype(256 * 256 * 4));
    }
    // A tile takes a few milliseconds; a decoder that inflates texts or walks thousands of
    // scans takes seconds.
    QVERIFY2(ms < 1000 * sanitizerSlowdown, qPrintable(QStringLiteral("%1 ms").arg(ms)));
#ifdef Q_OS_LINUX
    // The skip comes after the picture and time checks, so those still count on systems that
    // refuse the reset.
    if (!peakKnown)
        QSKIP("the system does not let the test reset the peak of its memory");
    // The body, its cleaned copy and the picture; the texts of one PNG took gigabytes.
    QVERIFY2(grown < 16 * MB, qPrintable(QStringLiteral("%1 MB more at the peak").arg(grown / MB)));
#endif
}

void TestTiles::costsWhatATileHolds()
{
    // The cost of the bare picture is its 262144 pixel bytes.
    QImage tile = drawn(picture());
    QCOMPARE(TileImage::cost(tile), qsizetype(256 * 256 * 4));
    tile.setText(QStringLiteral("Comment"), QString(1000, QLatin1Char('a')));
    // Text adds 2 bytes per character of key and value: the 7-character key and 1000 characters
    // give 2 × 1007 bytes.
    QCOMPARE(TileImage::cost(tile), qsizetype(256 * 256 * 4 + 2 * (7 + 1000)));
    QImage profiled = drawn(picture());
    profiled.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    // A colour space adds more than 100 bytes on top of the pixels.
    QVERIFY(TileImage::cost(profiled) > 256 * 256 * 4 + 100);
}

void TestTiles::holdsNoMoreTilesThanTheBudget()
{
    const QByteArray png = encoded(picture(), "png");
    // Every request gets the same PNG, so any tile address decodes to the same picture.
    LoopbackHttpServer server(
        [&](const LoopbackHttpServer::Request &) { return LoopbackHttpServer::ok(png, "image/png"); });
    QVERIFY(server.listen());
    TileSource source;
    source.setTileUrl(server.url().toString() + QStringLiteral("/{z}/{x}/{y}.png"));

    // Views of 8 x 8 tiles, one below the other, until far more tiles than the budget holds
    // have been shown.
    constexpr int Views = 12;
    // The views are 8 × 8 tile blocks stacked down the rows: view 0 covers rows 0 to 7 and view 11
    // covers rows 88 to 95.
    const auto viewRange = [](int view) { return QRect(0, view * 8, 8, 8); };
    for (int view = 0; view < Views; ++view) {
        source.fetch(10, viewRange(view));
        // Each view must finish loading within 30 seconds before the next fetch, so the views
        // arrive strictly in order.
        QTRY_VERIFY_WITH_TIMEOUT(!source.loading(), 30000);
    }
    // 12 × 64 = 768 requests: every tile was fetched once and none was requested twice.
    QCOMPARE(server.requests().size(), Views * 64);

    qint64 held = 0;
    for (int view = 0; view < Views; ++view) {
        const QRect range = viewRange(view);
        for (int y = range.top(); y <= range.bottom(); ++y)
            for (int x = range.left(); x <= range.right(); ++x)
                if (const QPixmap *tile = source.tile(10, x, y))
                    held += qint64(tile->width()) * tile->height() * tile->depth() / 8;
    }
    QVERIFY2(held <= TileSource::MemoryBudget, qPrintable(QStringLiteral("%1 MB held").arg(held / MB)));
    // The budget is used, and the last view is all there.
    QVERIFY(held > TileSource::MemoryBudget / 2);
    // Only the top row of the last view, row 88, is checked for presence.
    for (int x = 0; x < 8; ++x)
        QVERIFY(source.tile(10, x, (Views - 1) * 8));
}

QTEST_MAIN(TestTiles)
#include "tst_tiles.moc"

// Writes the seeds of the tile check's fuzzer into the folder given: tiles of every kind, and the
// bodies that once cost far more than their pixels, each at the edge of its class.
#include "TileSamples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace TileSamples;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exits with 2 unless exactly one argument, the target folder, is given; the folder is neither
    // created nor checked here.
    if (argc != 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // True only when the file opens for writing and every byte is written; a failed write clears
    // ok but the remaining seeds are still written.
    const auto write = [&](const QString &name, const QByteArray &body) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
    };
    bool ok = true;
    const QByteArray png = encoded(picture(), "png");
    ok &= write(QStringLiteral("plain.png"), png);
    ok &= write(QStringLiteral("alpha.png"), encoded(picture(QSize(256, 256), true), "png"));
    // Five colour types times five depths times two interlace settings give 50 files.
    for (int colourType : {0, 2, 3, 4, 6}) {
        for (int depth : {1, 2, 4, 8, 16}) {
            RawPng raw;
            raw.colourType = colourType;
            raw.bitDepth = depth;
            // Types 0, 2 and 3 get a tRNS chunk from RawPng::bytes; 4 and 6 carry alpha in their
            // samples.
            raw.transparency = colourType <= 3;
            for (bool interlaced : {false, true}) {
                raw.interlaced = interlaced;
                ok &= write(QStringLiteral("kind-%1-%2-%3.png").arg(colourType).arg(depth).arg(interlaced),
                            raw.bytes());
            }
        }
    }
    // Each file holds 20 chunks whose text inflates to 7,900,000 bytes, about 158 MB in all.
    for (const char *type : {"zTXt", "iTXt", "iCCP"})
        ok &= write(QStringLiteral("inflating-%1.png").arg(QLatin1String(type)),
                    withChunks(png, QList<QByteArray>(20, inflatingText(type, 7900000))));
    ok &= write(QStringLiteral("text.png"),
                withChunks(png, {chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(900 * 1024, 'a'))}));
    ok &= write(
        QStringLiteral("frames.png"),
        withChunks(png, {chunk("acTL", bigEndian32(500) + bigEndian32(0))},
                   QList<QByteArray>(500, chunk("fdAT", bigEndian32(1) + zlibOf(QByteArray(100, 'f'))))));
    RawPng raw;
    // Puts 256 MiB of zero bytes after the rows inside one compressed stream; reset right after so
    // the next seeds stay plain.
    raw.extraBytes = 256 * 1024 * 1024;
    ok &= write(QStringLiteral("pixels-past-the-picture.png"), raw.bytes());
    raw.extraBytes = 0;
    // One-byte IDAT chunks, one per byte of the compressed rows.
    raw.idatPiece = 1;
    ok &= write(QStringLiteral("one-byte-pixel-chunks.png"), raw.bytes());
    raw.idatPiece = 0;
    QByteArray giant = raw.bytes();
    // The 25 bytes after the 8-byte signature are the IHDR chunk (4 length, 4 type, 13 data, 4
    // CRC); the new one claims 5600 x 5600 RGB over 256 x 256 pixel data.
    giant.replace(8, 25, chunk("IHDR", bigEndian32(5600) + bigEndian32(5600) + bytesOf({8, 2, 0, 0, 0})));
    ok &= write(QStringLiteral("giant-in-ico.ico"), icoHolding(giant));
    ok &= write(QStringLiteral("tile-in-ico.ico"), icoHolding(png));

    const QByteArray jpeg = encoded(picture(), "jpeg");
    ok &= write(QStringLiteral("plain.jpg"), jpeg);
    ok &= write(QStringLiteral("progressive.jpg"), encoded(picture(), "jpeg", true));
    ok &= write(QStringLiteral("grey.jpg"),
                encoded(picture().convertToFormat(QImage::Format_Grayscale8), "jpeg"));
    QList<QByteArray> segments;
    // Markers 0xE0 to 0xEF, every APPn kind, each with 4000 bytes of its own letter.
    for (int n = 0; n < 16; ++n)
        segments << segment(uchar(0xE0 + n), QByteArray(4000, char('A' + n)));
    segments << segment(0xFE, QByteArray(4000, 'c'));
    ok &= write(QStringLiteral("every-app-segment.jpg"), jpegWith(jpeg, segments));
    // 65533 data bytes plus the two length bytes make 65535, the largest 16-bit segment length.
    ok &= write(QStringLiteral("comments.jpg"),
                jpegWith(jpeg, QList<QByteArray>(15, segment(0xFE, QByteArray(65533, 'c')))));
    // 63 AC scans against 80000 in the next seed.
    ok &= write(QStringLiteral("scans-at-the-bound.jpg"), progressiveJpeg(63));
    ok &= write(QStringLiteral("many-scans.jpg"), progressiveJpeg(80000));
    ok &= write(QStringLiteral("restarts.jpg"), restartJpeg());
    ok &= write(QStringLiteral("picture.bmp"), encoded(picture(), "bmp"));
    // A 14-byte GIF header with no image data.
    ok &= write(QStringLiteral("header.gif"), QByteArray("GIF89a\0\1\0\1\0\0\0;", 14));
    return ok ? 0 : 1;
}

// How the map dialog loads its tiles: in parallel and from the disk cache, for as long as the
// server allows, decoded off the window's thread, retried, and bounded in size and memory
// however the server sends them.
#include "MapDialogTestKit.h"
#include "ModalAnswerer.h"
#include "Sanitizer.h"
#include "TileImage.h"
#include "TileMap.h"
#include "TileSamples.h"
#include "TileSource.h"

#include <QDirIterator>
#include <QNetworkDiskCache>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <zlib.h>

#ifdef Q_OS_LINUX
#include <malloc.h>
#ifdef NYK_ADDRESS_SANITIZER
// From the sanitizer's run-time; not every compiler ships the header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace mapkit;

namespace {
// A small file that holds a giant picture: one colour over 5600 x 5600 pixels packs into
// about 100 KB of PNG, and takes 120 MB once decoded.
QByteArray giantPng()
{
    static const QByteArray png = [] {
        QImage image(5600, 5600, QImage::Format_RGB888);
        image.fill(TileColour);
        return pngOf(image);
    }();
    return png;
}

#ifdef Q_OS_LINUX
// The bytes the program has allocated and not yet freed: what it holds, whatever pages earlier
// tests left to the allocator.
qint64 heapInUse()
{
#ifdef NYK_ADDRESS_SANITIZER
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}
#endif

// What the files under the folder take on the disk.
qint64 bytesUnder(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        bytes += files.fileInfo().size();
    }
    return bytes;
}

// A gzip or zlib stream (as the Content-Encoding names it) that never ends: its header, then
// a piece that inflates to 1 MiB of zero bytes, again and again.
QPair<QByteArray, QByteArray> endlessStream(const QByteArray &encoding)
{
    z_stream stream = {};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray zeros(1024 * 1024, '\0');
    QByteArray piece(int(deflateBound(&stream, uLong(zeros.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(zeros.data());
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef *>(piece.data());
    stream.avail_out = uInt(piece.size());
    deflate(&stream, Z_FULL_FLUSH);
    piece.resize(piece.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    const QByteArray header =
        encoding == "gzip" ? QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10) : QByteArray("\x78\xda", 2);
    return {header, piece};
}

// The body in gzip, whole, and then as many zeros.
QByteArray gzipOf(const QByteArray &body, qint64 zerosAfter = 0)
{
    return TileSamples::deflated(body, '\0', zerosAfter, 15 + 16);
}

// A tile whose texts inflate to 7.9 MB each while a decoder reads its header.
QByteArray tileFullOfTexts()
{
    static const QByteArray png = TileSamples::withChunks(
        tilePng(), QList<QByteArray>(20, TileSamples::inflatingText("zTXt", 7900000)));
    return png;
}

// A loopback server on a thread of its own, so that it goes on sending while the window is
// busy; it gives every request the same answer.
class ServerOfItsOwn
{
public:
    explicit ServerOfItsOwn(const LoopbackHttpServer::Response &answer)
        : m_thread(QThread::create([this, answer]() {
              LoopbackHttpServer server([this, answer](const LoopbackHttpServer::Request &) {
                  ++m_requests;
                  return answer;
              });
              if (server.listen())
                  m_url = server.url();
              m_ready.release();
              QEventLoop loop;
              loop.exec();
          }))
    {
        m_thread->start();
        m_ready.acquire();
    }
    ~ServerOfItsOwn()
    {
        m_thread->quit();
        m_thread->wait();
    }
    QString tileUrl() const { return m_url.toString() + QStringLiteral("/{z}/{x}/{y}.png"); }
    int requests() const { return m_requests; }

private:
    std::atomic_int m_requests{0};
    QUrl m_url;
    QSemaphore m_ready;
    std::unique_ptr<QThread> m_thread;
};

QSet<QByteArray> tilesOfZoom6AroundZero()
{
    QSet<QByteArray> tiles;
    for (int x = 30; x <= 33; ++x)
        for (int y = 31; y <= 32; ++y)
            tiles << QStringLiteral("/6/%1/%2.png").arg(x).arg(y).toLatin1();
    return tiles;
}
} // namespace

class TestTileLoading : public QObject, protected TileServerFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { startTileServer(); }

    void init() { resetTileServer(); }

    void loadsTheViewInParallelAndFromTheDiskCache()
    {
        m_tiles.clearLog();
        {
            auto dlg = showDialog(0, 0);
            TileMap *map = dlg->ECNativeMap1;
            QCOMPARE(map->zoom(), 6);
            QCOMPARE(map->latitude(), 0.0);
            QCOMPARE(map->longitude(), 0.0);
            QTRY_VERIFY(!map->loading());
            const QList<QByteArray> targets = m_tiles.targets();
            QCOMPARE(QSet<QByteArray>(targets.begin(), targets.end()), tilesOfZoom6AroundZero());
            QVERIFY2(m_tiles.peakOpenRequests() > 1, "tiles were loaded one after the other");
            QCOMPARE(m_tiles.requests().first().headers.value("user-agent").left(15),
                     QByteArray("NYKCONF Editor/"));
            QCOMPARE(map->grab().toImage().pixelColor(5, 5), TileColour);
        }
        QDirIterator files(TMapDlg::tileCacheFolder(), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(files.hasNext(), "no tile in the cache folder");

        // Opening again over the same view takes every tile from the disk cache.
        m_tiles.clearLog();
        auto again = showDialog(0, 0);
        QTRY_VERIFY(!again->ECNativeMap1->loading());
        QCOMPARE(again->ECNativeMap1->grab().toImage().pixelColor(5, 5), TileColour);
        QCOMPARE(m_tiles.targets(), QList<QByteArray>());
    }

    void keepsTilesAsLongAsTheServerAllows_data()
    {
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<bool>("fetchedAgain");
        // How long the disk cache keeps the tile, where it keeps it at all.
        QTest::addColumn<qint64>("keptSeconds");
        constexpr qint64 Day = 24 * 60 * 60;
        const QByteArray lastWeek = QLocale::c()
                                        .toString(QDateTime::currentDateTimeUtc().addDays(-7),
                                                  QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                                        .toLatin1() +
                                    " GMT";
        QTest::newRow("no expiry header") << Headers() << false << 7 * Day;
        QTest::newRow("only the time of the last change")
            << Headers{qMakePair(QByteArray("Last-Modified"), lastWeek)} << false << 7 * Day;
        QTest::newRow("public, no age")
            << Headers{qMakePair(QByteArray("Cache-Control"), QByteArray("public"))} << false << 7 * Day;
        QTest::newRow("a day") << Headers{qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400"))}
                               << false << Day;
        QTest::newRow("ask every time")
            << Headers{qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache"))} << true << qint64(-1);
        QTest::newRow("expired last week")
            << Headers{qMakePair(QByteArray("Expires"), lastWeek)} << true << qint64(-1);
    }
    void keepsTilesAsLongAsTheServerAllows()
    {
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        QFETCH(Headers, headers);
        QFETCH(bool, fetchedAgain);
        QFETCH(qint64, keptSeconds);
        m_tileHeaders = headers;
        const QString cache = m_temp.filePath(QStringLiteral("cache-%1").arg(QTest::currentDataTag()));
        const auto open = [&]() {
            auto dlg = std::make_unique<TMapDlg>();
            dlg->ECNativeMap1->setLocalCache(cache);
            dlg->show();
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
            QCOMPARE(dlg->ECNativeMap1->grab().toImage().pixelColor(5, 5), TileColour);
        };
        m_tiles.clearLog();
        open();
        QCOMPARE(m_tiles.requests().size(), 8);
        m_tiles.clearLog();
        open();
        QCOMPARE(m_tiles.requests().size(), fetchedAgain ? 8 : 0);

        // Opening twice in a row cannot tell a week from a few seconds. The stored expiry is
        // read back within a minute of the lifetime: a day, seven days or an hour all differ.
        if (keptSeconds > 0) {
            QNetworkDiskCache stored;
            stored.setCacheDirectory(cache);
            const QUrl tile(TileMath::tileUrl(TileMap::defaultTileUrl(), 6, 30, 31));
            const qint64 kept =
                QDateTime::currentDateTimeUtc().secsTo(stored.metaData(tile).expirationDate());
            QVERIFY2(qAbs(kept - keptSeconds) < 60, qPrintable(QStringLiteral("kept for %1 s").arg(kept)));
        }
    }

    void staysResponsiveWhileTilesAreDecoded()
    {
        // Tiles that take their time to decode.
        constexpr qint64 DecodeMs = 300;
        auto dlg = std::make_unique<TMapDlg>();
        TileMap *map = dlg->ECNativeMap1;
        map->tileSource()->setDecoder([](const QByteArray &body) {
            QThread::msleep(DecodeMs);
            return TileImage::decode(body);
        });
        map->setLocalCache(m_temp.filePath(QStringLiteral("cache-pattern")));
        QElapsedTimer clock;
        qint64 longestPause = 0;
        QTimer beat;
        connect(&beat, &QTimer::timeout, this, [&]() { longestPause = qMax(longestPause, clock.restart()); });
        dlg->show();
        clock.start();
        beat.start(1);
        QTRY_VERIFY(!map->loading());
        beat.stop();
        QCOMPARE(map->grab().toImage().pixelColor(5, 5), TileColour);
        QVERIFY2(longestPause < DecodeMs, qPrintable(QStringLiteral("the window stood still for %1 ms, a "
                                                                    "tile takes %2 ms to decode")
                                                         .arg(longestPause)
                                                         .arg(DecodeMs)));
    }

    void retriesFailedTilesOnTheNextView()
    {
        m_tileStatus = 500;
        m_tiles.clearLog();
        ModalAnswerer answerer;
        auto dlg = showDialog(-40, -100);
        TileMap *map = dlg->ECNativeMap1;
        QTRY_VERIFY(!map->loading());
        QVERIFY(!m_tiles.targets().isEmpty());
        QCOMPARE(map->grab().toImage().pixelColor(5, 5), NoTileColour);

        // Repainting the same view asks for nothing again.
        m_tiles.clearLog();
        map->repaint();
        QTest::qWait(50);
        QCOMPARE(m_tiles.targets(), QList<QByteArray>());

        m_tileStatus = 200;
        map->setZoom(7);
        QTRY_VERIFY(!map->loading());
        map->setZoom(6);
        QTRY_VERIFY(!map->loading());
        QCOMPARE(map->grab().toImage().pixelColor(5, 5), TileColour);
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(answerer.unexpected(), 0);
    }

    void showsOnlyTilesOfTheMapsSize_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        QTest::newRow("256 x 256") << tilePng() << true;
        QTest::newRow("256 x 256 in 900 KB") << tilePng() + QByteArray(900 * 1024, '\0') << true;
        QTest::newRow("256 x 256 in 2 MB") << tilePng() + QByteArray(2 * 1024 * 1024, '\0') << false;
        QTest::newRow("512 x 512") << tilePng(TileColour, QSize(512, 512)) << false;
        QTest::newRow("256 x 255") << tilePng(TileColour, QSize(256, 255)) << false;
        QTest::newRow("5600 x 5600") << giantPng() << false;
        // Small enough to be held, were it decoded.
        QImage large(4000, 4000, QImage::Format_RGB888);
        large.fill(TileColour);
        QTest::newRow("ICO that says 256 x 256, holding 4000 x 4000")
            << TileSamples::icoHolding(pngOf(large)) << false;
        QTest::newRow("BMP of 256 x 256") << TileSamples::encoded(TileSamples::picture(), "bmp") << false;
    }
    void showsOnlyTilesOfTheMapsSize()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        m_tileBody = body;
        m_tiles.clearLog();
        auto dlg = std::make_unique<TMapDlg>();
        TileMap *map = dlg->ECNativeMap1;
        map->setLocalCache(m_temp.filePath(QStringLiteral("cache-%1").arg(QTest::currentDataTag())));
        dlg->show();
        QTRY_VERIFY_WITH_TIMEOUT(!map->loading(), 30000);
        QCOMPARE(m_tiles.requests().size(), 8);
        // A picture larger than a tile would reach from its tile's corner over the view's middle.
        const QImage view = map->grab().toImage();
        for (const QPoint &at : {QPoint(5, 5), QPoint(map->width() - 5, map->height() / 2)})
            QCOMPARE(view.pixelColor(at), shown ? TileColour : NoTileColour);
    }

    void staysSmallWithGiantTiles()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the memory of the process from /proc");
#else
        m_tileBody = giantPng();
        auto dlg = std::make_unique<TMapDlg>();
        TileMap *map = dlg->ECNativeMap1;
        map->setLocalCache(m_temp.filePath(QStringLiteral("cache-giant")));
        // The middle of a tile's left edge, so that the view needs 4 x 3 tiles.
        const TileMath::GeoPoint middle = TileMath::unproject(QPointF(32 * 256, 32 * 256 + 128), 6);
        dlg->SetLat(middle.lat);
        dlg->setLon(middle.lon);
        m_tiles.clearLog();

        const qint64 before = residentBytes();
        qint64 peak = before;
        QTimer sample;
        connect(&sample, &QTimer::timeout, this, [&]() { peak = qMax(peak, residentBytes()); });
        sample.start(2);
        dlg->show();
        QTRY_VERIFY_WITH_TIMEOUT(!map->loading(), 60000);
        sample.stop();
        peak = qMax(peak, residentBytes());

        // One decoded tile alone would take 120 MB.
        constexpr qint64 MB = 1000 * 1000;
        const QString figures = QStringLiteral("%1 MB before the map, %2 MB at most while it loaded")
                                    .arg(before / MB)
                                    .arg(peak / MB);
        QVERIFY2(peak - before < 64 * MB, qPrintable(figures));
#ifndef NYK_ADDRESS_SANITIZER
        // Under the address sanitizer the process holds its shadow memory besides.
        QVERIFY2(peak < 400 * MB, qPrintable(figures));
#endif
        QCOMPARE(m_tiles.requests().size(), 12);
        QCOMPARE(map->grab().toImage().pixelColor(5, 5), NoTileColour);
#endif
    }

    void boundsEveryBodyAsItArrives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a tile in chunks") << "chunked tile" << true;
        QTest::newRow("a tile in gzip") << "gzip tile" << true;
        QTest::newRow("a length over the bound, the body never sent") << "declared" << false;
        QTest::newRow("no length, without end") << "closed" << false;
        QTest::newRow("chunks without end") << "chunked" << false;
        QTest::newRow("gzip in chunks without end") << "gzip" << false;
        QTest::newRow("deflate without end, no length") << "deflate" << false;
        QTest::newRow("gzip of 512 MB with its length") << "bomb" << false;
        QTest::newRow("gzip of a 2 MB tile with its length") << "large" << false;
    }
    void boundsEveryBodyAsItArrives()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the memory of the process from /proc");
#else
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        LoopbackHttpServer::Response r;
        r.headers << qMakePair(QByteArray("Content-Type"), QByteArray("image/png"));
        const auto encoded = [&](const QByteArray &encoding) {
            r.headers << qMakePair(QByteArray("Content-Encoding"), encoding);
        };
        if (kind == QLatin1String("chunked tile")) {
            r.body = tilePng();
            r.chunkedEncoding = true;
        } else if (kind == QLatin1String("gzip tile")) {
            r.body = gzipOf(tilePng());
            encoded("gzip");
        } else if (kind == QLatin1String("declared")) {
            r.declaredLength = 100 * 1024 * 1024;
        } else if (kind == QLatin1String("closed")) {
            r.noContentLength = true;
            r.body = tilePng();
            r.repeatedWithoutEnd = QByteArray(64 * 1024, 'x');
        } else if (kind == QLatin1String("chunked")) {
            r.chunkedEncoding = true;
            r.body = tilePng();
            r.repeatedWithoutEnd = QByteArray(64 * 1024, 'x');
        } else if (kind == QLatin1String("gzip") || kind == QLatin1String("deflate")) {
            const QPair<QByteArray, QByteArray> stream = endlessStream(kind.toLatin1());
            encoded(kind.toLatin1());
            r.body = stream.first;
            r.repeatedWithoutEnd = stream.second;
            r.chunkedEncoding = kind == QLatin1String("gzip");
            r.noContentLength = true;
        } else if (kind == QLatin1String("bomb")) {
            static const QByteArray bomb = gzipOf(tilePng(), 512LL * 1024 * 1024);
            r.body = bomb;
            encoded("gzip");
        } else {
            // Inflates to far less than Qt's own check of compressed bodies looks for.
            r.body = gzipOf(TileSamples::withChunks(
                tilePng(), {TileSamples::chunk("tEXt", QByteArray(2 * 1024 * 1024, 'a'))}));
            encoded("gzip");
        }
        ServerOfItsOwn server(r);
        QVERIFY(!server.tileUrl().startsWith(QLatin1Char('/')));

        auto dlg = std::make_unique<TMapDlg>();
        TileMap *map = dlg->ECNativeMap1;
        const QString cache = m_temp.filePath(QStringLiteral("cache-%1").arg(kind));
        map->setLocalCache(cache);
        map->setTileUrl(server.tileUrl());
        const qint64 before = residentBytes();
        const qint64 heldBefore = heapInUse();
        qint64 peak = before;
        qint64 heldPeak = heldBefore;
        qint64 peakOnDisk = 0;
        QTimer sample;
        connect(&sample, &QTimer::timeout, this, [&]() {
            peak = qMax(peak, residentBytes());
            heldPeak = qMax(heldPeak, heapInUse());
            peakOnDisk = qMax(peakOnDisk, bytesUnder(cache));
        });
        sample.start(5);
        // The window is busy half of the time, as when it draws or lays out: the bodies go on
        // arriving meanwhile.
        QTimer busy;
        connect(&busy, &QTimer::timeout, this, []() { QThread::msleep(100); });
        busy.start(100);
        QElapsedTimer clock;
        clock.start();
        dlg->show();
        QTRY_VERIFY_WITH_TIMEOUT(!map->loading(), 60000);
        busy.stop();
        sample.stop();
        const qint64 ms = clock.elapsed();
        peak = qMax(peak, residentBytes());

        QVERIFY(server.requests() > 0);
        QCOMPARE(map->grab().toImage().pixelColor(5, 5), shown ? TileColour : NoTileColour);
        // A body that neither ends nor passes the bound would wait for the transfer time-out.
        QVERIFY2(ms < 15000, qPrintable(QStringLiteral("the view took %1 ms to load").arg(ms)));
        constexpr qint64 MB = 1000 * 1000;
        const QString figures =
            QStringLiteral(
                "%1 MB resident before the map, %2 MB at most while it loaded; %3 MB more allocated")
                .arg(before / MB)
                .arg(peak / MB)
                .arg((heldPeak - heldBefore) / MB);
        QVERIFY2(heldPeak - heldBefore < 48 * MB, qPrintable(figures));
        QVERIFY2(peak - before < 64 * MB + sanitizerQuarantineBytes, qPrintable(figures));
        // The disk cache keeps only what passed the bound, and never holds much of what did not.
        QVERIFY2(peakOnDisk < 8 * 2 * TileImage::MaxBytes,
                 qPrintable(QStringLiteral("%1 MB in the cache folder").arg(peakOnDisk / MB)));
        if (!shown)
            QCOMPARE(bytesUnder(cache), qint64(0));
#endif
    }

    void closesAtOnceWhileTilesAreDecoded_data()
    {
        QTest::addColumn<bool>("slowDecoder");
        QTest::newRow("tiles whose texts inflate") << false;
        QTest::newRow("a decoder that takes its time") << true;
    }
    void closesAtOnceWhileTilesAreDecoded()
    {
        QFETCH(bool, slowDecoder);
        auto dlg = std::make_unique<TMapDlg>();
        TileMap *map = dlg->ECNativeMap1;
        map->setLocalCache(m_temp.filePath(QStringLiteral("cache-closing-%1").arg(slowDecoder)));
        // The decoder holds on until the test lets it go, for ten seconds at most.
        auto running = std::make_shared<std::atomic_int>(0);
        auto letGo = std::make_shared<std::atomic_bool>(false);
        const auto release = qScopeGuard([&]() { *letGo = true; });
        if (slowDecoder) {
            map->tileSource()->setDecoder([running, letGo](const QByteArray &body) {
                ++*running;
                QElapsedTimer held;
                held.start();
                while (!*letGo && held.elapsed() < 10000)
                    QThread::msleep(5);
                return TileImage::decode(body);
            });
        } else {
            m_tileBody = tileFullOfTexts();
        }
        m_tiles.clearLog();
        dlg->show();
        QTRY_COMPARE(m_tiles.requests().size(), 8);
        if (slowDecoder) {
            QTRY_VERIFY(*running > 0);
            QVERIFY(map->loading());
        } else {
            QTest::qWait(300); // the bodies arrive and their decoding begins
        }
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        dlg.reset();
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms < 500 * sanitizerSlowdown, qPrintable(QStringLiteral("closing took %1 ms").arg(ms)));
    }

    void staysSmallWithTilesFullOfText()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the memory of the process from /proc");
#else
        // A megabyte of plain text in every tile.
        m_tileBody = TileSamples::withChunks(
            tilePng(),
            {TileSamples::chunk("tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(1000 * 1000, 'a'))});
        QVERIFY(m_tileBody.size() < TileImage::MaxBytes);
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        map->setLocalCache(m_temp.filePath(QStringLiteral("cache-texts")));
        QTRY_VERIFY_WITH_TIMEOUT(!map->loading(), 30000);
        const qint64 before = residentBytes();
        const qint64 heldBefore = heapInUse();
        qint64 peak = before;
        qint64 heldPeak = heldBefore;
        QTimer sample;
        connect(&sample, &QTimer::timeout, this, [&]() {
            peak = qMax(peak, residentBytes());
            heldPeak = qMax(heldPeak, heapInUse());
        });
        sample.start(5);
        // All the way in, a view of new tiles at every step.
        for (int step = 0; step < 13; ++step) {
            QTest::mouseClick(dlg->btnZoomPlus, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!map->loading(), 30000);
        }
        sample.stop();
        peak = qMax(peak, residentBytes());
        heldPeak = qMax(heldPeak, heapInUse());
        QCOMPARE(map->zoom(), 19);
        QCOMPARE(map->grab().toImage().pixelColor(5, 5), TileColour);

        // 13 views of 12 tiles take 40 MB as pixels; with their texts they took 400 MB.
        constexpr qint64 MB = 1000 * 1000;
        const QString figures =
            QStringLiteral("%1 MB resident before zooming in, %2 MB at most on the way; %3 MB more allocated")
                .arg(before / MB)
                .arg(peak / MB)
                .arg((heldPeak - heldBefore) / MB);
        QVERIFY2(heldPeak - heldBefore < 128 * MB, qPrintable(figures));
        QVERIFY2(peak - before < 160 * MB + sanitizerQuarantineBytes, qPrintable(figures));
#endif
    }
};

QTEST_MAIN(TestTileLoading)
#include "tst_tileloading.moc"

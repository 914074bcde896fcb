#include "LoopbackHttpServer.h"
#include "ModalAnswerer.h"
#include "Sanitizer.h"
#include "TileImage.h"
#include "TileMap.h"
#include "TileSamples.h"
#include "TileSource.h"
#include "dlgMap.h"

#include <QBuffer>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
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
#include "OtherUser.h"
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QColor TileColour(40, 160, 90);
const QColor OddColumnColour(200, 60, 60);
const QColor PlantedColour(30, 30, 200);
const QColor NoTileColour(0xdd, 0xdd, 0xdd);
// Degrees of longitude per pixel at zoom 6.
const double DegreesPerPixel6 = 360.0 / (256 * 64);

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray tilePng(const QColor &colour = TileColour, const QSize &size = QSize(256, 256))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return pngOf(image);
}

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

// The body in gzip, whole.
QByteArray gzipOf(const QByteArray &body, qint64 zerosAfter = 0)
{
    z_stream stream = {};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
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
    feed(body, Z_NO_FLUSH);
    const QByteArray zeros(1024 * 1024, '\0');
    for (qint64 left = zerosAfter; left > 0; left -= zeros.size())
        feed(zeros.left(qMin<qint64>(left, zeros.size())), Z_NO_FLUSH);
    feed(QByteArray(), Z_FINISH);
    deflateEnd(&stream);
    return out;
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

bool near(const TileMath::GeoPoint &a, const TileMath::GeoPoint &b)
{
    return qAbs(a.lat - b.lat) < 1e-7 && qAbs(a.lon - b.lon) < 1e-7;
}

QPointF midpoint(const QPolygon &fingers)
{
    QPointF sum;
    for (const QPoint &p : fingers)
        sum += p;
    return sum / fingers.size();
}

// Two fingers at the distance from the centre point, turned by the angle (clockwise).
QPolygon fingers(const QPoint &centre, double distance, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    const QPoint v(qRound(distance * std::cos(a)), qRound(distance * std::sin(a)));
    return QPolygon({centre - v, centre + v});
}

QNativeGestureEvent gesture(Qt::NativeGestureType type, const QPointF &pos, double value)
{
    return QNativeGestureEvent(type, QPointingDevice::primaryPointingDevice(), 2, pos, pos, pos, value,
                               QPointF());
}
} // namespace

class TestMapDialog : public QObject
{
    Q_OBJECT
private:
    LoopbackHttpServer m_tiles;
    QTemporaryDir m_temp;
    const QString m_cacheHome = m_temp.filePath(QStringLiteral("cache-home"));
    int m_tileStatus = 200;
    QList<QPair<QByteArray, QByteArray>> m_tileHeaders;
    QByteArray m_tileBody; // in place of the plain tile, when set
    QPointingDevice *m_touchScreen = nullptr;

    std::unique_ptr<TMapDlg> showDialog(double lat, double lon)
    {
        auto dlg = std::make_unique<TMapDlg>();
        dlg->SetLat(lat);
        dlg->setLon(lon);
        dlg->show();
        return dlg;
    }

    static QPoint centreOf(const TileMap *map) { return QPoint(map->width() / 2, map->height() / 2); }

    // Each stroke is one touch sequence: the fingers press at its first frame, move
    // through the others and lift at the last.
    void touch(TileMap *map, const QList<QList<QPolygon>> &strokes)
    {
        const QPoint centre = centreOf(map);
        for (const QList<QPolygon> &frames : strokes) {
            for (int f = 0; f < frames.size(); ++f) {
                auto sequence = QTest::touchEvent(map, m_touchScreen);
                for (int id = 0; id < frames.at(f).size(); ++id) {
                    if (f == 0)
                        sequence.press(id, centre + frames.at(f).at(id));
                    else
                        sequence.move(id, centre + frames.at(f).at(id));
                }
            }
            auto release = QTest::touchEvent(map, m_touchScreen);
            for (int id = 0; id < frames.last().size(); ++id)
                release.release(id, centre + frames.last().at(id));
        }
    }

private slots:
    void initTestCase()
    {
        m_touchScreen = QTest::createTouchDevice();
        m_touchScreen->setParent(this);
        const QByteArray png = tilePng();
        const QByteArray oddPng = tilePng(OddColumnColour);
        m_tiles.setScript([this, png, oddPng](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Response r;
            if (m_tileStatus != 200) {
                r.status = m_tileStatus;
                r.reason = "Internal Server Error";
                return r;
            }
            // Under /striped/ the odd tile columns have a colour of their own.
            const QList<QByteArray> parts = request.target.split('/');
            const bool odd = parts.value(1) == "striped" && parts.value(3).toInt() % 2 == 1;
            r = LoopbackHttpServer::ok(!m_tileBody.isEmpty() ? m_tileBody : odd ? oddPng : png, "image/png");
            r.headers << m_tileHeaders;
            r.delayMs = 30;
            return r;
        });
        QVERIFY(m_tiles.listen());
        qputenv("NYKCONF_TILE_URL", m_tiles.url().toEncoded() + "/{z}/{x}/{y}.png");
        qputenv("NYKCONF_SEARCH_URL", m_tiles.url().toEncoded());
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome));
    }

    void init()
    {
        m_tileStatus = 200;
        m_tileBody.clear();
        m_tileHeaders = {qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400"))};
        QLocale::setDefault(QLocale::c());
    }

    void windowBasics()
    {
        TMapDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Choose a location"));
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        const QString base = m_temp.path();
#else
        const QString base = m_cacheHome;
#endif
        QCOMPARE(TMapDlg::tileCacheFolder(),
                 QDir::toNativeSeparators(base + QStringLiteral("/Korvath AG/NYKCONFEditor/mapcache")));
        QCOMPARE(dlg.ECNativeMap1->localCache(), TMapDlg::tileCacheFolder());
        for (QPushButton *b : {dlg.btnOK, dlg.btnCancel, dlg.btnSearch})
            QVERIFY(!b->isDefault() && !b->autoDefault());
        QCOMPARE(dlg.btnOK->text(), QStringLiteral("OK"));
        QCOMPARE(dlg.btnCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(dlg.btnSearch->text(), QStringLiteral("Search"));
        QCOMPARE(dlg.lblCurrentLoc->text(), QString());
        QCOMPARE(dlg.getLat(), 0.0);
        QCOMPARE(dlg.ECNativeMap1->markerLat(), 0.0);

        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.size(), QSize(750, 569));
        QCOMPARE(dlg.ECNativeMap1->geometry(), QRect(16, 48, 721, 481));
        dlg.resize(300, 200);
        QVERIFY(dlg.width() >= 500 && dlg.height() >= 400);
        dlg.resize(900, 700);
        QCOMPARE(dlg.ECNativeMap1->geometry(), QRect(16, 48, 871, 612));
        QCOMPARE(dlg.btnCancel->geometry().right(), 900 - 15);

        // Tab order: Search, the search field, Cancel, OK.
        dlg.btnSearch->setFocus();
        QList<QWidget *> order;
        for (int i = 0; i < 4; ++i) {
            order << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QList<QWidget *>{dlg.btnSearch, dlg.cbSearch, dlg.btnCancel, dlg.btnOK}));
    }

    void closesWithTheRightResult_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "ok" << int(QDialog::Accepted);
        QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("Esc") << "esc" << int(QDialog::Rejected);
        QTest::newRow("close box") << "close" << int(QDialog::Rejected);
        QTest::newRow("Enter on the search field stays open") << "enter" << -1;
    }
    void closesWithTheRightResult()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        TMapDlg dlg;
        int got = -1;
        ModalAnswerer answerer;
        answerer.handle([&](QWidget *w) {
            QCOMPARE(w, &dlg);
            if (how == QLatin1String("ok"))
                QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
            else if (how == QLatin1String("cancel"))
                QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
            else if (how == QLatin1String("esc"))
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                dlg.close();
            else {
                dlg.cbSearch->lineEdit()->setFocus();
                QTest::keyClick(dlg.cbSearch->lineEdit(), Qt::Key_Return);
                QTest::keyClick(dlg.cbSearch->lineEdit(), Qt::Key_Enter);
                QVERIFY(dlg.isVisible());
                dlg.done(-1);
            }
        });
        got = dlg.exec();
        QCOMPARE(got, result);
        QCOMPARE(answerer.unexpected(), 0);
    }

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

    void keepsTheCacheInAFolderOfTheUsersOwn()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is private to the user");
#else
        const QString folder = TMapDlg::tileCacheFolder();
        QDir(m_cacheHome).removeRecursively();
        {
            auto dlg = showDialog(0, 0);
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        }
        QVERIFY2(QDirIterator(folder, QDir::Files, QDirIterator::Subdirectories).hasNext(),
                 "no tile in the cache folder");
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
#endif
    }

    // A cache folder of the user's own keeps its tiles also where the user's cache folder lies
    // behind a link, as a home under /var/home does.
    void keepsTheCacheBehindALinkOfTheUsersOwn()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is private to the user");
#else
        const QString real = m_temp.filePath(QStringLiteral("real-cache-home"));
        const QString linked = m_temp.filePath(QStringLiteral("linked-cache-home"));
        const auto restore = qScopeGuard([&]() {
            qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome));
            QFile::remove(linked);
            QDir(real).removeRecursively();
        });
        QVERIFY(QDir().mkpath(real));
        QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0700), 0);
        QVERIFY(QFile::link(real, linked));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(linked));

        m_tiles.clearLog();
        {
            auto dlg = showDialog(0, 0);
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        }
        QCOMPARE(m_tiles.requests().size(), 8);
        m_tiles.clearLog();
        {
            auto dlg = showDialog(0, 0);
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
            QCOMPARE(dlg->ECNativeMap1->grab().toImage().pixelColor(5, 5), TileColour);
        }
        QCOMPARE(m_tiles.requests().size(), 0);
        QVERIFY2(QDirIterator(real + QStringLiteral("/Korvath AG/NYKCONFEditor/mapcache"), QDir::Files,
                              QDirIterator::Subdirectories)
                     .hasNext(),
                 "no tile in the cache folder");
#endif
    }

    void leavesAFolderOfAnotherUserAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("open to every user") << "open";
        QTest::newRow("a link to a folder elsewhere") << "link";
        QTest::newRow("another user's") << "owner";
    }
    void leavesAFolderOfAnotherUserAlone()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is private to the user");
#else
        QFETCH(QString, how);
        if (how == QLatin1String("owner") && !OtherUser::unavailable().isEmpty())
            QSKIP(qPrintable(OtherUser::unavailable()));
        const QString folder = TMapDlg::tileCacheFolder();
        const QString planted =
            how == QLatin1String("link") ? m_temp.filePath(QStringLiteral("planted")) : folder;
        const auto cleanUp = [&]() {
            QFile::remove(folder); // the link, if it is one
            QDir(folder).removeRecursively();
            QDir(planted).removeRecursively();
        };
        cleanUp();
        const auto cleanUpAfter = qScopeGuard(cleanUp);

        // Someone else's tiles in the folder.
        m_tileBody = tilePng(PlantedColour);
        {
            auto dlg = std::make_unique<TMapDlg>();
            dlg->ECNativeMap1->setLocalCache(planted);
            dlg->show();
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        }
        QVERIFY(QDirIterator(planted, QDir::Files, QDirIterator::Subdirectories).hasNext());
        const QByteArray path = QFile::encodeName(folder);
        if (how == QLatin1String("open")) {
            QCOMPARE(::chmod(path.constData(), 0777), 0);
        } else if (how == QLatin1String("link")) {
            // In the place of the folder that the dialog made.
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QFile::link(planted, folder));
        } else {
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        }

        m_tileBody.clear();
        m_tiles.clearLog();
        auto dlg = showDialog(0, 0);
        QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        QCOMPARE(dlg->ECNativeMap1->grab().toImage().pixelColor(5, 5), TileColour);
        QCOMPARE(m_tiles.requests().size(), 8);
#endif
    }

    // Another user who can change a folder above the cache's, even after the dialog checked
    // it, swaps in one of their own with planted tiles. The dialog keeps no disk cache there and
    // shows the server's tiles; in a shared sticky folder of root's, the swap fails and the
    // cache is used.
    void showsNoTilesPlantedAboveTheCacheFolder_data()
    {
        QTest::addColumn<QString>("how");
        // Whether the cache folder is used, and then the other user's swap must fail.
        QTest::addColumn<bool>("used");
        QTest::newRow("group-writable Korvath AG") << "group" << false;
        QTest::newRow("another user's Korvath AG in a shared sticky folder") << "theirs" << false;
        QTest::newRow("a shared sticky folder of another user") << "their shared" << false;
        QTest::newRow("a shared sticky folder of root's") << "root's shared" << true;
    }
    void showsNoTilesPlantedAboveTheCacheFolder()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is private to the user");
#else
        using namespace OtherUser;
        QFETCH(QString, how);
        QFETCH(bool, used);
        static const QString noOthers = unavailable();
        const bool group = how == QLatin1String("group");
        if (!group && !noOthers.isEmpty())
            QSKIP(qPrintable(noOthers));
        // Where the test cannot be another user, it stands in for a member of the group itself.
        const std::optional<Identity> other =
            noOthers.isEmpty() ? std::optional<Identity>(Identity{Nobody, Nobody, {}}) : std::nullopt;
        const uid_t otherUid = other ? other->uid : ::geteuid();
        const gid_t otherGid = other ? other->gid : ::getegid();
        const auto make = [](const QString &path, uid_t owner, gid_t group, mode_t mode) {
            const QByteArray name = QFile::encodeName(path);
            return ::mkdir(name.constData(), 0700) == 0 &&
                   ((owner == ::geteuid() && group == ::getegid()) ||
                    ::chown(name.constData(), owner, group) == 0) &&
                   ::chmod(name.constData(), mode) == 0;
        };
        const auto giveAway = [&](const QString &path) {
            bool given = ::lchown(QFile::encodeName(path).constData(), otherUid, otherGid) == 0;
            QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                given = ::lchown(QFile::encodeName(it.next()).constData(), otherUid, otherGid) == 0 && given;
            return given;
        };

        // The other user passes through the test's folder to the shared one.
        const QByteArray temp = QFile::encodeName(m_temp.path());
        QCOMPARE(::chmod(temp.constData(), 0711), 0);
        const QString root = m_temp.filePath(QStringLiteral("shared"));
        const QString planting = m_temp.filePath(QStringLiteral("planting"));
        const auto restore = qScopeGuard([&]() {
            ::chmod(temp.constData(), 0700);
            qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome));
            QDir(root).removeRecursively();
            QDir(planting).removeRecursively();
        });
        const QString korvath = root + QStringLiteral("/Korvath AG");
        if (group) {
            QVERIFY(make(root, ::geteuid(), ::getegid(), 0755));
            QVERIFY(make(korvath, ::geteuid(), otherGid, 0775));
        } else {
            QVERIFY(make(root, how == QLatin1String("their shared") ? otherUid : 0, 0, 01777));
            if (how == QLatin1String("theirs"))
                QVERIFY(make(korvath, otherUid, otherGid, 0777));
        }

        // Their tiles, ready beside the folder they are to take the place of.
        const bool above = how.endsWith(QLatin1String("shared"));
        const QString swapped = above ? korvath : korvath + QStringLiteral("/NYKCONFEditor");
        const QString planted = swapped + QStringLiteral(".planted");
        {
            m_tileBody = tilePng(PlantedColour);
            auto dlg = std::make_unique<TMapDlg>();
            dlg->ECNativeMap1->setLocalCache(planting + QStringLiteral("/Korvath AG/NYKCONFEditor/mapcache"));
            dlg->show();
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        }
        QVERIFY(QDir().rename(
            planting + (above ? QStringLiteral("/Korvath AG") : QStringLiteral("/Korvath AG/NYKCONFEditor")),
            planted));
        QVERIFY(giveAway(planted));
        m_tileBody.clear();
        m_tiles.clearLog();

        qputenv("XDG_CACHE_HOME", QFile::encodeName(root));
        auto dlg = std::make_unique<TMapDlg>();
        // The dialog has checked the folders: the other user swaps theirs in.
        const QByteArray from = QFile::encodeName(planted);
        const QByteArray to = QFile::encodeName(swapped);
        const QByteArray aside = to + ".old";
        const int swap = inChild(other, [&]() {
            ::rename(to.constData(), aside.constData());
            return ::rename(from.constData(), to.constData()) == 0 ? 0 : 1;
        });
        QVERIFY(swap >= 0);
        QCOMPARE(swap != 0, used);

        dlg->show();
        QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        QCOMPARE(dlg->ECNativeMap1->grab().toImage().pixelColor(5, 5), TileColour);
        QCOMPARE(m_tiles.requests().size(), 8);
        dlg.reset();
        if (used)
            QVERIFY2(
                QDirIterator(TMapDlg::tileCacheFolder(), QDir::Files, QDirIterator::Subdirectories).hasNext(),
                "no tile in the cache folder");
#endif
    }

    void aClickMovesTheMarkerOnly()
    {
        auto dlg = showDialog(47.3769, 8.5417);
        TileMap *map = dlg->ECNativeMap1;
        QCOMPARE(map->markerLat(), 47.3769);
        QCOMPARE(map->markerHint(), QStringLiteral("47.37690 / 8.54170"));

        // 100 pixels right of the centre pixel, whose middle lies half a pixel off the centre.
        const QPoint target = centreOf(map) + QPoint(100, 0);
        QTest::mouseClick(map, Qt::LeftButton, {}, target);
        const double expectedLon = 8.5417 + (target.x() - map->width() / 2.0) * DegreesPerPixel6;
        QVERIFY2(qAbs(dlg->getLon() - expectedLon) < 1e-9,
                 qPrintable(QString::number(dlg->getLon(), 'f', 9)));
        QVERIFY(qAbs(dlg->getLat() - 47.3769) < DegreesPerPixel6);
        QCOMPARE(map->markerLat(), dlg->getLat());
        QCOMPARE(map->markerLon(), dlg->getLon());
        QCOMPARE(map->markerHint(), TMapDlg::formatPosition(dlg->getLat(), dlg->getLon()));
        QCOMPARE(map->latitude(), 47.3769);
        QCOMPARE(map->longitude(), 8.5417);
        QCOMPARE(map->zoom(), 6);
    }

    void draggingTheMarkerReportsEveryMove()
    {
        auto dlg = showDialog(47.3769, 8.5417);
        TileMap *map = dlg->ECNativeMap1;
        // The pin's head, well inside its picture.
        QPoint grip = map->markerRect().topLeft() + QPoint(18, 10);
        QTest::mousePress(map, Qt::LeftButton, {}, grip);
        double lastLon = dlg->getLon();
        for (int step = 1; step <= 3; ++step) {
            grip += QPoint(20, 10);
            QTest::mouseMove(map, grip);
            QVERIFY2(dlg->getLon() > lastLon, qPrintable(QStringLiteral("step %1").arg(step)));
            QCOMPARE(dlg->getLat(), map->markerLat());
            QCOMPARE(dlg->getLon(), map->markerLon());
            QCOMPARE(map->markerHint(), TMapDlg::formatPosition(dlg->getLat(), dlg->getLon()));
            lastLon = dlg->getLon();
        }
        QTest::mouseRelease(map, Qt::LeftButton, {}, grip);
        QVERIFY(qAbs(dlg->getLon() - (8.5417 + 60 * DegreesPerPixel6)) < 1e-9);
        QVERIFY(dlg->getLat() < 47.3769);
        QCOMPARE(map->latitude(), 47.3769);
        QCOMPARE(map->longitude(), 8.5417);
        QCOMPARE(map->zoom(), 6);
    }

    void draggingTheMapPans()
    {
        auto dlg = showDialog(47.3769, 8.5417);
        TileMap *map = dlg->ECNativeMap1;
        const QPoint start = centreOf(map) + QPoint(-200, 100);
        QTest::mousePress(map, Qt::LeftButton, {}, start);
        QTest::mouseMove(map, start + QPoint(-30, 0));
        QTest::mouseMove(map, start + QPoint(-100, 0));
        QTest::mouseRelease(map, Qt::LeftButton, {}, start + QPoint(-100, 0));
        QVERIFY(qAbs(map->longitude() - (8.5417 + 100 * DegreesPerPixel6)) < 1e-9);
        QCOMPARE(dlg->getLat(), 47.3769);
        QCOMPARE(dlg->getLon(), 8.5417);
        QCOMPARE(map->markerLon(), 8.5417);
    }

    void zoomButtonsStayInTheRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<int>("zoom");
        QTest::newRow("plus at the top") << 19 << true << 19;
        QTest::newRow("minus at the top") << 19 << false << 18;
        QTest::newRow("minus at the bottom") << 2 << false << 2;
        QTest::newRow("plus at the bottom") << 2 << true << 3;
    }
    void zoomButtonsStayInTheRange()
    {
        QFETCH(int, start);
        QFETCH(bool, plus);
        QFETCH(int, zoom);
        auto dlg = showDialog(46.9, 7.4);
        dlg->ECNativeMap1->setZoom(start);
        QTest::mouseClick(plus ? dlg->btnZoomPlus : dlg->btnZoomMinus, Qt::LeftButton);
        QCOMPARE(dlg->ECNativeMap1->zoom(), zoom);
        QCOMPARE(dlg->ECNativeMap1->latitude(), 46.9);
        QCOMPARE(dlg->getLat(), 46.9);
    }

    void wheelAndDoubleClickZoomAroundTheMouse()
    {
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        const QPoint point = centreOf(map) + QPoint(120, -60);
        const TileMath::GeoPoint under = map->positionAt(point);

        QTest::mouseDClick(map, Qt::LeftButton, {}, point);
        QCOMPARE(map->zoom(), 7);
        TileMath::GeoPoint now = map->positionAt(point);
        QVERIFY(qAbs(now.lat - under.lat) < 1e-9 && qAbs(now.lon - under.lon) < 1e-9);

        QWheelEvent down(point, map->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &down);
        QCOMPARE(map->zoom(), 6);
        now = map->positionAt(point);
        QVERIFY(qAbs(now.lat - under.lat) < 1e-9 && qAbs(now.lon - under.lon) < 1e-9);
    }

    void shiftDragZoomsToTheRectangle_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("zoom");
        QTest::newRow("a quarter of the view") << 6 << QPoint(-30, 10) << QPoint(150, 130) << 8;
        QTest::newRow("wide and low, drawn backwards") << 6 << QPoint(200, -20) << QPoint(-160, 20) << 7;
        QTest::newRow("nearly the whole view only centres")
            << 6 << QPoint(-340, -230) << QPoint(350, 230) << 6;
        QTest::newRow("kept at the highest level") << 18 << QPoint(30, 20) << QPoint(70, 50) << 19;
    }
    void shiftDragZoomsToTheRectangle()
    {
        QFETCH(int, start);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, zoom);
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        map->setZoom(start);
        QTRY_VERIFY(!map->loading());
        const QPoint a = centreOf(map) + from;
        const QPoint b = centreOf(map) + to;
        const QPoint inside = (a + b) / 2 + QPoint(1, 1);
        const TileMath::GeoPoint middle = map->positionAt(QRectF(a, b).normalized().center());
        const QColor plain = map->grab().toImage().pixelColor(inside);

        QTest::mousePress(map, Qt::LeftButton, Qt::ShiftModifier, a);
        QTest::mouseMove(map, (a + b) / 2);
        QTest::mouseMove(map, b);
        QVERIFY2(map->grab().toImage().pixelColor(inside) != plain, "the rectangle is not shown");
        QCOMPARE(map->latitude(), 46.9);
        QTest::mouseRelease(map, Qt::LeftButton, Qt::ShiftModifier, b);

        QCOMPARE(map->zoom(), zoom);
        QVERIFY(near({map->latitude(), map->longitude()}, middle));
        QCOMPARE(dlg->getLat(), 46.9);
        QCOMPARE(dlg->getLon(), 7.4);
        QCOMPARE(map->markerLat(), 46.9);
    }

    void shiftClickStillMovesTheMarker()
    {
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        const QPoint at = centreOf(map) + QPoint(80, 40);
        const TileMath::GeoPoint under = map->positionAt(at);
        QTest::mouseClick(map, Qt::LeftButton, Qt::ShiftModifier, at);
        QVERIFY(near({dlg->getLat(), dlg->getLon()}, under));
        QCOMPARE(map->zoom(), 6);
    }

    void touchGestures_data()
    {
        QTest::addColumn<QList<QList<QPolygon>>>("strokes");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<bool>("markerMoves");
        QTest::addColumn<QPoint>("marker");

        const QPoint c(0, 0);
        const QPoint m(150, 80);
        QTest::newRow("tap moves the marker")
            << QList<QList<QPolygon>>{{QPolygon({QPoint(100, -50)})}} << 6 << 0.0 << true << QPoint(100, -50);
        QTest::newRow("one finger pans")
            << QList<QList<QPolygon>>{{QPolygon({QPoint(-200, 100)}), QPolygon({QPoint(-230, 100)}),
                                       QPolygon({QPoint(-300, 140)})}}
            << 6 << 0.0 << false << QPoint();
        QTest::newRow("double tap zooms in")
            << QList<QList<QPolygon>>{{QPolygon({QPoint(100, -50)})}, {QPolygon({QPoint(102, -50)})}} << 7
            << 0.0 << true << QPoint(100, -50);
        QTest::newRow("taps apart are two taps")
            << QList<QList<QPolygon>>{{QPolygon({QPoint(100, -50)})}, {QPolygon({QPoint(-100, 50)})}} << 6
            << 0.0 << true << QPoint(-100, 50);
        QTest::newRow("spread to twice zooms in")
            << QList<QList<QPolygon>>{{fingers(c, 50, 0), fingers(c, 75, 0), fingers(c, 100, 0)}} << 7 << 0.0
            << false << QPoint();
        QTest::newRow("spread to four times, moving")
            << QList<QList<QPolygon>>{{fingers(c, 50, 0), fingers(m, 120, 0), fingers(m, 200, 0)}} << 8 << 0.0
            << false << QPoint();
        QTest::newRow("pinch to half zooms out")
            << QList<QList<QPolygon>>{{fingers(m, 100, 0), fingers(m, 70, 0), fingers(m, 50, 0)}} << 5 << 0.0
            << false << QPoint();
        QTest::newRow("small turn while spreading")
            << QList<QList<QPolygon>>{{fingers(c, 50, 0), fingers(c, 100, 8)}} << 7 << 0.0 << false
            << QPoint();
        QTest::newRow("turn by a quarter")
            << QList<QList<QPolygon>>{{fingers(c, 100, 0), fingers(c, 100, 30), fingers(c, 100, 60),
                                       fingers(c, 100, 90)}}
            << 6 << 90.0 << false << QPoint();
        QTest::newRow("turn back off the centre")
            << QList<QList<QPolygon>>{{fingers(m, 100, 0), fingers(m, 100, -20), fingers(m, 100, -45)}} << 6
            << -45.0 << false << QPoint();
    }
    void touchGestures()
    {
        QFETCH(QList<QList<QPolygon>>, strokes);
        QFETCH(int, zoom);
        QFETCH(double, rotation);
        QFETCH(bool, markerMoves);
        QFETCH(QPoint, marker);
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const QPoint centre = centreOf(map);
        // The place under the last stroke's start ends under its end.
        const TileMath::GeoPoint held = map->positionAt(centre + midpoint(strokes.last().first()));
        const TileMath::GeoPoint markerTarget = map->positionAt(centre + marker);

        touch(map, strokes);

        QCOMPARE(map->zoom(), zoom);
        QVERIFY2(qAbs(map->rotation() - rotation) < 1e-6, qPrintable(QString::number(map->rotation())));
        QVERIFY(near(map->positionAt(centre + midpoint(strokes.last().last())), held));
        if (markerMoves)
            QVERIFY(near({dlg->getLat(), dlg->getLon()}, markerTarget));
        else
            QCOMPARE(dlg->getLat(), 46.9);
        QCOMPARE(map->markerLat(), dlg->getLat());
    }

    void trackpadGestures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("rotation");
        QTest::newRow("pinch to twice") << int(Qt::ZoomNativeGesture) << QList<double>{0.5, 0.34} << 7 << 0.0;
        QTest::newRow("pinch to half") << int(Qt::ZoomNativeGesture) << QList<double>{-0.3, -0.3} << 5 << 0.0;
        QTest::newRow("turn") << int(Qt::RotateNativeGesture) << QList<double>{20.0, 10.0} << 6 << 30.0;
        QTest::newRow("double tap") << int(Qt::SmartZoomNativeGesture) << QList<double>{1.0} << 7 << 0.0;
    }
    void trackpadGestures()
    {
        QFETCH(int, type);
        QFETCH(QList<double>, values);
        QFETCH(int, zoom);
        QFETCH(double, rotation);
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        const QPointF at = centreOf(map) + QPoint(120, -70);
        const TileMath::GeoPoint held = map->positionAt(at);
        QNativeGestureEvent begin = gesture(Qt::BeginNativeGesture, at, 0);
        QApplication::sendEvent(map, &begin);
        for (double value : values) {
            QNativeGestureEvent step = gesture(Qt::NativeGestureType(type), at, value);
            QApplication::sendEvent(map, &step);
        }
        QNativeGestureEvent end = gesture(Qt::EndNativeGesture, at, 0);
        QApplication::sendEvent(map, &end);
        QCOMPARE(map->zoom(), zoom);
        QCOMPARE(map->rotation(), rotation);
        QVERIFY(near(map->positionAt(at), held));
        QCOMPARE(dlg->getLat(), 46.9);
    }

    void aTurnedMapTurnsTilesMarkerAndPointer()
    {
        auto dlg = showDialog(0, 0);
        TileMap *map = dlg->ECNativeMap1;
        map->setTileUrl(m_tiles.url().toString() + QStringLiteral("/striped/{z}/{x}/{y}.png"));
        const QPoint centre = centreOf(map);
        map->setRotation(30);
        QTRY_VERIFY(!map->loading());

        // The tiles turn: the column border through the centre leans, and the corners
        // that the turned view brings in are loaded too.
        const QImage shown = map->grab().toImage();
        QCOMPARE(shown.pixelColor(centre + QPoint(0, -40)), OddColumnColour);
        QCOMPARE(shown.pixelColor(centre + QPoint(0, 40)), TileColour);
        for (const QPoint &corner : {QPoint(2, 2), QPoint(map->width() - 3, map->height() - 30),
                                     QPoint(map->width() - 3, 2), QPoint(2, map->height() - 3)})
            QVERIFY2(shown.pixelColor(corner) != NoTileColour, qPrintable(QDebug::toString(corner)));

        for (const QPoint &p : {QPoint(10, 10), centre + QPoint(200, -100), QPoint(700, 470)}) {
            const TileMath::GeoPoint g = map->positionAt(p);
            QVERIFY(QLineF(map->pointOf(g.lat, g.lon), p).length() < 1e-6);
        }

        // A click puts the pin's tip under the pointer; dragging the pin keeps it there.
        const QPoint click = centre + QPoint(150, 60);
        QTest::mouseClick(map, Qt::LeftButton, {}, click);
        QCOMPARE(map->markerRect().topLeft() + QPoint(6, 41), click);
        QPoint grip = map->markerRect().topLeft() + QPoint(18, 10);
        QTest::mousePress(map, Qt::LeftButton, {}, grip);
        QTest::mouseMove(map, grip + QPoint(10, 30));
        QTest::mouseMove(map, grip + QPoint(-20, 60));
        QTest::mouseRelease(map, Qt::LeftButton, {}, grip + QPoint(-20, 60));
        QCOMPARE(map->markerRect().topLeft() + QPoint(6, 41), click + QPoint(-20, 60));
        QVERIFY(near({dlg->getLat(), dlg->getLon()}, map->positionAt(click + QPoint(-20, 60))));

        // Panning keeps the place under the pointer.
        const QPoint from = centre + QPoint(-200, -100);
        const TileMath::GeoPoint grabbed = map->positionAt(from);
        QTest::mousePress(map, Qt::LeftButton, {}, from);
        QTest::mouseMove(map, from + QPoint(-30, 0));
        QTest::mouseMove(map, from + QPoint(-60, 50));
        QTest::mouseRelease(map, Qt::LeftButton, {}, from + QPoint(-60, 50));
        QVERIFY(near(map->positionAt(from + QPoint(-60, 50)), grabbed));

        // A double click zooms around the pointer, the zoom buttons around the centre;
        // the map stays turned.
        const QPoint point = centre + QPoint(-90, 120);
        const TileMath::GeoPoint under = map->positionAt(point);
        QTest::mouseDClick(map, Qt::LeftButton, {}, point);
        QCOMPARE(map->zoom(), 7);
        QVERIFY(near(map->positionAt(point), under));
        const TileMath::GeoPoint middle = map->positionAt(QPointF(map->width() / 2.0, map->height() / 2.0));
        QTest::mouseClick(dlg->btnZoomMinus, Qt::LeftButton);
        QCOMPARE(map->zoom(), 6);
        QVERIFY(near(map->positionAt(QPointF(map->width() / 2.0, map->height() / 2.0)), middle));
        QCOMPARE(map->rotation(), 30.0);
    }

    void showsTheMousePositionInTheUsersLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("hint");
        QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates) << "47.37690 / 8.54170";
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "47,37690 / 8,54170";
        // A locale with digits of its own gives only its separator.
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt)
                                << QStringLiteral("47\u066B37690 / 8\u066B54170");
    }
    void showsTheMousePositionInTheUsersLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, hint);
        QLocale::setDefault(locale);
        auto dlg = showDialog(47.3769, 8.5417);
        TileMap *map = dlg->ECNativeMap1;
        QCOMPARE(map->markerHint(), hint);
        QCOMPARE(dlg->lblCurrentLoc->text(), QString());
        QVERIFY(dlg->lblCurrentLoc->isVisibleTo(dlg.get()));

        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), map->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(map, &enter);
        const QPoint at = centreOf(map) + QPoint(33, 17);
        QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(map, &move);
        const TileMath::GeoPoint under = map->positionAt(at);
        QCOMPARE(dlg->lblCurrentLoc->text(), TMapDlg::formatPosition(under.lat, under.lon));
        QCOMPARE(dlg->lblCurrentLoc->text().count(locale.decimalPoint()), 2);
        QVERIFY(dlg->lblCurrentLoc->isVisible());

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(map, &leave);
        QVERIFY(!dlg->lblCurrentLoc->isVisible());
        QApplication::sendEvent(map, &enter);
        QVERIFY(dlg->lblCurrentLoc->isVisible());
    }

    void formatsWithFiveDecimals_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << 0.0 << "0.00000 / 0.00000";
        QTest::newRow("negative, rounded") << -33.856849 << -151.2153449 << "-33.85685 / -151.21534";
        QTest::newRow("no group separator") << 89.999999 << 179.999999 << "90.00000 / 180.00000";
    }
    void formatsWithFiveDecimals()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(TMapDlg::formatPosition(lat, lon), text);
    }
};

QTEST_MAIN(TestMapDialog)
#include "tst_mapdialog.moc"

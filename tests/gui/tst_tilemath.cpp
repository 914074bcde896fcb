/*
 * Checks TileMath's projection from latitude and longitude to world pixels, its inverse, the tile
 * range a view covers, column wrapping and URL filling, each against hand-worked values. The rows
 * fix the scale: at zoom 0 the world spans 0 to 256 pixels each way, and it doubles with each zoom
 * level, so the centre at zoom 2 is 512. Each data-driven slot pairs a _data function that lists
 * rows with a slot that fetches one row and compares it within a tolerance.
 */
#include "TileMath.h"

#include <QtTest>

using namespace TileMath;

class TestTileMath : public QObject
{
    Q_OBJECT
private slots:
    // Longitude wraps modulo 360 and latitude is clamped to ±MaxLatitude. For example, 370°
    // becomes 10°, so x = 190/360 × 256 = 135.111 at zoom 0, and −370° gives 170/360 × 256 =
    // 120.889.
    void projectsPositions_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPointF>("world");
        QTest::newRow("origin z2") << 0.0 << 0.0 << 2 << QPointF(512, 512);
        QTest::newRow("north-west corner") << MaxLatitude << -180.0 << 0 << QPointF(0, 0);
        QTest::newRow("south-east corner") << -MaxLatitude << 180.0 << 0 << QPointF(256, 256);
        QTest::newRow("beyond the limit is the edge") << 89.0 << 0.0 << 1 << QPointF(256, 0);
        QTest::newRow("Zurich z14") << 47.3769 << 8.5417 << 14 << QPointF(2196670.018, 1468785.111);
        QTest::newRow("Sydney z10") << -33.8568 << 151.2153 << 10 << QPointF(241183.621, 157300.060);
        // Values no position has stay inside the world.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Such input is mapped, not refused. NaN on either axis and any infinite or huge longitude
        // go to the centre 128, while −inf latitude goes to the bottom edge 256 and 1e300 goes to
        // the top edge 0.
        QTest::newRow("latitude not a number") << nan << 0.0 << 0 << QPointF(128, 128);
        QTest::newRow("latitude infinite") << -inf << 0.0 << 0 << QPointF(128, 256);
        QTest::newRow("latitude huge") << 1e300 << 0.0 << 0 << QPointF(128, 0);
        QTest::newRow("longitude not a number") << 0.0 << nan << 0 << QPointF(128, 128);
        QTest::newRow("longitude infinite") << 0.0 << inf << 0 << QPointF(128, 128);
        QTest::newRow("longitude huge") << 0.0 << 1e300 << 0 << QPointF(128, 128);
        QTest::newRow("longitude past the date line") << 0.0 << 370.0 << 0 << QPointF(135.111, 128);
        QTest::newRow("longitude past the date line, west") << 0.0 << -370.0 << 0 << QPointF(120.889, 128);
    }
    void projectsPositions()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, zoom);
        QFETCH(QPointF, world);
        // Only the Zurich row uses zoom 14, so the tile check below runs for that row alone; int()
        // truncates the pixel before dividing by TileSize.
        const QPointF p = project(lat, lon, zoom);
        // The expected coordinates carry three decimals, so a thousandth of a pixel is the
        // tolerance; on failure the message prints the actual point to four places.
        QVERIFY2(qAbs(p.x() - world.x()) < 1e-3 && qAbs(p.y() - world.y()) < 1e-3,
                 qPrintable(QStringLiteral("%1, %2").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4)));
        // The Zurich tile is the one the tile servers name for the station.
        if (zoom == 14)
            QCOMPARE(QPoint(int(p.x()) / TileSize, int(p.y()) / TileSize), QPoint(8580, 5737));
    }

    void unprojectsBackAndWrapsLongitude_data()
    {
        QTest::addColumn<QPointF>("world");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // At zoom 2 the world is 1024 pixels wide and x wraps: 1280 becomes 256, which is
        // longitude −90, and −256 becomes 768, which is longitude 90. A y above the top clamps to
        // MaxLatitude.
        QTest::newRow("centre") << QPointF(512, 512) << 2 << 0.0 << 0.0;
        QTest::newRow("Zurich") << QPointF(2196670.018, 1468785.111) << 14 << 47.3769 << 8.5417;
        QTest::newRow("east of the date line") << QPointF(1024 + 256, 512) << 2 << 0.0 << -90.0;
        QTest::newRow("west of the world") << QPointF(-256, 512) << 2 << 0.0 << 90.0;
        QTest::newRow("above the world") << QPointF(512, -100) << 2 << MaxLatitude << 0.0;
    }
    void unprojectsBackAndWrapsLongitude()
    {
        QFETCH(QPointF, world);
        QFETCH(int, zoom);
        QFETCH(double, lat);
        QFETCH(double, lon);
        const GeoPoint g = unproject(world, zoom);
        // The Zurich row uses the projected point from the other test, so this tolerance of 1e-6
        // degrees also checks the round trip.
        QVERIFY2(qAbs(g.lat - lat) < 1e-6 && qAbs(g.lon - lon) < 1e-6,
                 qPrintable(QStringLiteral("%1, %2").arg(g.lat, 0, 'f', 8).arg(g.lon, 0, 'f', 8)));
    }

    void findsTheTilesOfAView_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QRect>("tiles");
        // At zoom 6 the centre is pixel 8192 on both axes. A 721 × 481 view spans x 7831.5 to
        // 8552.5 and y 7951.5 to 8432.5, so it covers columns 30 to 33 and rows 31 to 32.
        QTest::newRow("0, 0 at zoom 6")
            << 0.0 << 0.0 << 6 << QSize(721, 481) << QRect(QPoint(30, 31), QPoint(33, 32));
        // A 512 view centred on 8192 covers pixels 7936 to 8447 and stops just before the boundary
        // at 8448, so column 33 is left out.
        QTest::newRow("exact tile edges")
            << 0.0 << 0.0 << 6 << QSize(512, 512) << QRect(QPoint(31, 31), QPoint(32, 32));
        // Columns are not wrapped here: a centre at x = 1024 spans 663.5 to 1384.5, giving columns
        // 2 to 5, past the world's last column 3.
        QTest::newRow("across the date line")
            << 0.0 << 180.0 << 2 << QSize(721, 481) << QRect(QPoint(2, 1), QPoint(5, 2));
        // At the pole the centre is y = 0, so rows above the world are cut off and only row 0
        // remains.
        QTest::newRow("rows cut at the pole")
            << MaxLatitude << 0.0 << 2 << QSize(721, 481) << QRect(QPoint(0, 0), QPoint(3, 0));
        // West of the map's edge the columns count down from -1, not from 0.
        QTest::newRow("left edge less than a tile west of the map")
            << 0.0 << -60.0 << 2 << QSize(721, 481) << QRect(QPoint(-1, 1), QPoint(2, 2));
        QTest::newRow("centred on the western edge")
            << 0.0 << -180.0 << 2 << QSize(721, 481) << QRect(QPoint(-2, 1), QPoint(1, 2));
        // This longitude places the centre at x = 359, so a 720 view starts at pixel −1 and
        // already needs column −1; its last pixel, 718, keeps the last column at 2.
        QTest::newRow("left edge one pixel west of the map")
            << 0.0 << -180.0 + 359.0 / 1024 * 360 << 2 << QSize(720, 480)
            << QRect(QPoint(-1, 1), QPoint(2, 2));
    }
    void findsTheTilesOfAView()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, zoom);
        QFETCH(QSize, view);
        QFETCH(QRect, tiles);
        QCOMPARE(visibleTiles(project(lat, lon, zoom), view, zoom), tiles);
    }

    void aViewAroundNoPointOfTheWorldHasNoTiles_data()
    {
        QTest::addColumn<QPointF>("centre");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // A centre with a NaN, infinite or huge coordinate must give an empty rectangle rather
        // than an enormous or undefined range.
        QTest::newRow("x not a number") << QPointF(nan, 512);
        QTest::newRow("y not a number") << QPointF(512, nan);
        QTest::newRow("x infinite") << QPointF(-inf, 512);
        QTest::newRow("x huge") << QPointF(1e300, 512);
        QTest::newRow("y huge") << QPointF(512, -1e300);
    }
    void aViewAroundNoPointOfTheWorldHasNoTiles()
    {
        QFETCH(QPointF, centre);
        QVERIFY(visibleTiles(centre, QSize(721, 481), 2).isEmpty());
    }

    void wrapsColumnsAndFillsTheTemplate()
    {
        // Zoom 2 has 4 columns, so every result lies in 0 to 3 and negatives count back from the
        // end: −1 gives 3, 4 gives 0 and 9 gives 1.
        QCOMPARE(wrapTileX(-1, 2), 3);
        QCOMPARE(wrapTileX(4, 2), 0);
        QCOMPARE(wrapTileX(9, 2), 1);
        QCOMPARE(wrapTileX(2, 2), 2);
        // Each of the three placeholders is replaced by its number, and the rest of the template
        // is kept as written.
        QCOMPARE(tileUrl(QStringLiteral("https://t.example/{z}/{x}/{y}.png"), 14, 8580, 5737),
                 QStringLiteral("https://t.example/14/8580/5737.png"));
    }
};

QTEST_GUILESS_MAIN(TestTileMath)
#include "tst_tilemath.moc"

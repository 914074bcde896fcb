/*
 * Checks the conversion between WGS84 degrees and CH1903 grid integers in both directions at fixed
 * points. It also checks that results too large for an int are held at the int limits.
 */
#include "SwissGrid.h"

#include <QtTest>
#include <cmath>

class TestSwissGrid : public QObject
{
    Q_OBJECT
private slots:
    void toGrid_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("Bern region") << 47.2 << 7.4 << 227674 << 597073;
        // This row comes out at 600001, not 600000, because 7.43864 lies slightly east of the
        // 7.4386372 that the reverse table gives for 600000.
        QTest::newRow("grid origin") << 46.95108 << 7.43864 << 200000 << 600001;
        // Far from the grid the values turn negative rather than being refused.
        QTest::newRow("far off the grid") << 0.0 << 0.0 << -5525742 << -460316;
    }

    void toGrid()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, x);
        QFETCH(int, y);
        int gx = 0;
        int gy = 0;
        ConvWGS84toCH1903(gx, gy, latitude, longitude);
        QCOMPARE(gx, x);
        QCOMPARE(gy, y);
    }

    void toDegrees_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("Bern region") << 227674 << 597073 << 47.2000016 << 7.4000091;
        QTest::newRow("grid origin") << 200000 << 600000 << 46.9510811 << 7.4386372;
        QTest::newRow("south-west corner") << 70000 << 480000 << 45.7710652 << 5.8960811;
        QTest::newRow("north-east corner") << 300000 << 840000 << 47.8064203 << 10.6432539;
    }

    void toDegrees()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        double lat = 0;
        double lon = 0;
        ConvCH1903toWGS84(x, y, lat, lon);
        // 1e-7 degrees is about a centimetre on the ground. The message prints nine decimals so
        // that a failure shows the digits beyond the tolerance.
        QVERIFY2(std::fabs(lat - latitude) < 1e-7, qPrintable(QString::number(lat, 'f', 9)));
        QVERIFY2(std::fabs(lon - longitude) < 1e-7, qPrintable(QString::number(lon, 'f', 9)));
    }

    void farOffValuesAreHeldAtTheIntegerRange()
    {
        int x = 0;
        int y = 0;
        // A latitude of ±1e9 overflows the int range, and the x result is expected to stop at the
        // int maximum and minimum instead of wrapping.
        ConvWGS84toCH1903(x, y, 1e9, 7.43864);
        QCOMPARE(x, std::numeric_limits<int>::max());
        ConvWGS84toCH1903(x, y, -1e9, 7.43864);
        QCOMPARE(x, std::numeric_limits<int>::min());
    }
};

QTEST_GUILESS_MAIN(TestSwissGrid)
#include "tst_swissgrid.moc"

/*
 * Checks SunShine's sunrise and sunset against a table of places, UTC offsets and days, and checks
 * the angle and remainder helpers ATan2 and RMod. Each _data slot fills columns that QtTest feeds,
 * row by row, into the slot with the same name minus the suffix. Times are TDateTime day counts,
 * so h hours after midnight is midnight + h / 24.
 */
#include "Suntimes.h"

#include <QtTest>
#include <cmath>

namespace {
// The moment as a calendar value rounded to the whole second.
QDateTime toSecond(TDateTime moment)
{
    const QDateTime exact(dateOf(moment), timeOf(moment), Qt::UTC);
    // Adding half a second before the milliseconds are dropped rounds to the nearest second:
    // 8.2156 h is 8:12:56.16, which stays 8:12:56.
    const QDateTime shifted = exact.addMSecs(500);
    return QDateTime(shifted.date(),
                     QTime(shifted.time().hour(), shifted.time().minute(), shifted.time().second()), Qt::UTC);
}
} // namespace

class TestSuntimes : public QObject
{
    Q_OBJECT
private slots:
    void sunShine_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("riseHour");
        QTest::addColumn<QDateTime>("rise");
        QTest::addColumn<double>("setHour");
        QTest::addColumn<QDateTime>("set");

        const auto at = [](const QDate &d, int h, int m, int s) {
            return QDateTime(d, QTime(h, m, s), Qt::UTC);
        };
        const QDate jan15(2017, 1, 15);
        const QDate jun21(2017, 6, 21);
        const QDate apr15(2017, 4, 15);
        const QDate dec21(2017, 12, 21);
        // Each row gives rise and set twice: as hours from midnight of the given day, which may
        // fall outside 0 to 24, and as the UTC moment rounded to the second.
        QTest::newRow("Bern winter") << 47.2 << 7.4 << 1 << jan15 << 8.2156 << at(jan15, 8, 12, 56) << 17.1209
                                     << at(jan15, 17, 7, 15);
        QTest::newRow("Bern summer") << 47.2 << 7.4 << 2 << jun21 << 5.5707 << at(jun21, 5, 34, 15) << 21.4984
                                     << at(jun21, 21, 29, 54);
        // 30.8458 h is past 24, so sunrise lies 6.8458 h into the next day: 6:50:44.88, which
        // rounds to 6:50:45.
        QTest::newRow("Tokyo winter, sunrise on the next day")
            << 35.7 << 139.7 << 9 << jan15 << 30.8458 << at(jan15.addDays(1), 6, 50, 45) << 16.8433
            << at(jan15, 16, 50, 36);
        QTest::newRow("Tokyo spring") << 35.7 << 139.7 << 9 << apr15 << 5.1601 << at(apr15, 5, 9, 37)
                                      << 18.2301 << at(apr15, 18, 13, 49);
        QTest::newRow("New York, sunset brought into the day")
            << 40.7 << -74.0 << -5 << jun21 << 4.4147 << at(jun21, 4, 24, 53) << 19.5092
            << at(jun21, 19, 30, 33);
        // -4.7844 h lies before midnight: 24 - 4.7844 = 19.2156 h on the previous day, which is
        // 19:12:56.
        QTest::newRow("far west offset, sunrise on the previous day")
            << 47.2 << 7.4 << -12 << jan15 << -4.7844 << at(jan15.addDays(-1), 19, 12, 56) << 4.1209
            << at(jan15, 4, 7, 15);
        // With the sun up all day or down all day, both times are expected at midnight of the
        // given day, that is 0 hours.
        QTest::newRow("polar day") << 69.6 << 18.9 << 1 << jun21 << 0.0 << at(jun21, 0, 0, 0) << 0.0
                                   << at(jun21, 0, 0, 0);
        QTest::newRow("polar night") << 69.6 << 18.9 << 1 << dec21 << 0.0 << at(dec21, 0, 0, 0) << 0.0
                                     << at(dec21, 0, 0, 0);
    }

    void sunShine()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, offset);
        QFETCH(QDate, day);
        QFETCH(double, riseHour);
        QFETCH(QDateTime, rise);
        QFETCH(double, setHour);
        QFETCH(QDateTime, set);

        // Only the calendar day of the date counts, not its time.
        const TDateTime date = encodeDateTime(day, QTime(15, 42, 7));
        // Both outputs start at -1, which is far from the midnight of any day used here, so the
        // checks fail if SunShine leaves one unwritten.
        TDateTime sunrise = -1;
        TDateTime sunset = -1;
        SunShine(offset, sunrise, sunset, latitude, longitude, date);

        const TDateTime midnight = encodeDateTime(day);
        // 5e-5 hours is 0.18 seconds.
        QVERIFY2(std::fabs((sunrise - midnight) * 24 - riseHour) < 5e-5,
                 qPrintable(QString::number(sunrise)));
        QVERIFY2(std::fabs((sunset - midnight) * 24 - setHour) < 5e-5, qPrintable(QString::number(sunset)));
        QCOMPARE(toSecond(sunrise), rise);
        QCOMPARE(toSecond(sunset), set);
    }

    void aTan2_data()
    {
        const double pi = 3.141592653589793;
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("angle");
        QTest::newRow("straight up") << 1.0 << 0.0 << pi / 2;
        // ATan2 is expected to give angles from 0 up to 2π, so straight down is 3π/2 where
        // std::atan2 gives -π/2. The origin also gives 3π/2.
        QTest::newRow("straight down") << -1.0 << 0.0 << 3 * pi / 2;
        QTest::newRow("origin") << 0.0 << 0.0 << 3 * pi / 2;
        QTest::newRow("left") << 0.0 << -1.0 << pi;
        QTest::newRow("fourth quadrant") << -1.0 << 1.0 << 7 * pi / 4;
        QTest::newRow("second quadrant") << 1.0 << -1.0 << 3 * pi / 4;
    }

    void aTan2()
    {
        QFETCH(double, y);
        QFETCH(double, x);
        QFETCH(double, angle);
        QVERIFY(std::fabs(ATan2(y, x) - angle) < 1e-12);
    }

    void rMod_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("remainder");
        // As with std::fmod, -3 stays -3 rather than becoming 21.
        QTest::newRow("keeps the sign of x") << -3.0 << 24.0 << -3.0;
        QTest::newRow("above the divisor") << 30.8 << 24.0 << 6.8;
        QTest::newRow("two turns") << 725.5 << 360.0 << 5.5;
    }

    void rMod()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, remainder);
        QVERIFY(std::fabs(RMod(x, y) - remainder) < 1e-12);
    }
};

// QTEST_GUILESS_MAIN supplies a main with a QCoreApplication that runs each private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSuntimes)
#include "tst_suntimes.moc"

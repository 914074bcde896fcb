/*
 * Checks the quarter-hour time helpers: parsing and stepping "HH:MM" text, the 96 quarter-hour
 * slots of a day and the distance between two of them, flooring a moment to its quarter hour, and
 * the day count that TDateTime values rest on.
 */
#include "TimeArith.h"

#include <QtTest>

class TestTimeArith : public QObject
{
    Q_OBJECT
private slots:
    void textToTime15_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        QTest::newRow("time of day") << "07:45" << 7 << 45;
        // A leading minus makes both the hours and the minutes negative.
        QTest::newRow("offset before") << "-01:30" << -1 << -30;
        QTest::newRow("minutes carry the sign") << "-00:30" << 0 << -30;
        QTest::newRow("largest offset") << "-24:00" << -24 << 0;
        QTest::newRow("short minutes") << "12:3" << 12 << 3;
        QTest::newRow("hours only") << "5" << 5 << 0;
        QTest::newRow("negative hours only") << "-5" << -5 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
        // The rows from here on fix the results for text that is not two digits, a colon and two
        // digits. "1:30" gives 0 and 0, "-1:30" gives -1 with positive minutes, and a leading
        // blank zeroes the hour.
        QTest::newRow("one-digit hour") << "1:30" << 0 << 0;
        QTest::newRow("one-digit negative hour") << "-1:30" << -1 << 30;
        QTest::newRow("double colon") << "12::30" << 12 << 0;
        QTest::newRow("blank inside a piece") << " 7:45" << 0 << 45;
    }

    void textToTime15()
    {
        QFETCH(QString, text);
        QFETCH(int, hours);
        QFETCH(int, minutes);
        // No row expects 99, so a TextToTime15 that leaves an output unset fails; the empty-text
        // row shows this by expecting 0 and 0.
        int h = 99;
        int m = 99;
        TextToTime15(text, h, m);
        QCOMPARE(h, hours);
        QCOMPARE(m, minutes);
    }

    void incTime15_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("signedTime");
        QTest::addColumn<QString>("result");
        // IncTime15 moves by step quarter hours after cutting the minutes down to a quarter, so
        // step 0 only normalises the text.
        QTest::newRow("up across midnight") << "23:45" << 1 << false << "00:00";
        QTest::newRow("down across midnight") << "00:00" << -1 << false << "23:45";
        QTest::newRow("minutes cut down") << "01:37" << 0 << false << "01:30";
        QTest::newRow("sign dropped") << "-01:30" << 0 << false << "01:30";
        QTest::newRow("sign dropped, cut down") << "-12:34" << 0 << false << "12:30";
        // Unsigned hours wrap modulo 24: 99 - 4 × 24 = 3.
        QTest::newRow("hours wrap") << "99:00" << 0 << false << "03:00";
        // 75 minutes carry over as 1 hour and 15 minutes.
        QTest::newRow("minutes carry") << "00:75" << 0 << false << "01:15";
        QTest::newRow("padded") << "5" << 0 << false << "05:00";
        QTest::newRow("empty") << "" << 0 << false << "00:00";
        // With signedTime set, the time runs below 00:00 in negative quarters, down to -24:00.
        QTest::newRow("signed below zero") << "00:00" << -1 << true << "-00:15";
        QTest::newRow("signed up to zero") << "-00:15" << 1 << true << "00:00";
        QTest::newRow("signed up") << "-01:30" << 1 << true << "-01:15";
        QTest::newRow("signed down") << "-01:30" << -1 << true << "-01:45";
        QTest::newRow("signed cut down") << "-12:34" << 0 << true << "-12:30";
        QTest::newRow("signed one-digit hour") << "-1:30" << 0 << true << "-01:30";
        QTest::newRow("signed hours only") << "-5" << 0 << true << "-05:00";
        QTest::newRow("signed positive") << "12:30" << 1 << true << "12:45";
        QTest::newRow("signed up across midnight") << "23:45" << 1 << true << "00:00";
        QTest::newRow("signed down to -24:00") << "-23:45" << -1 << true << "-24:00";
        // -24:00 counts as the same time as 00:00: one step down wraps to -00:15, one step up
        // gives 00:15, and step 0 gives 00:00.
        QTest::newRow("-24:00 down") << "-24:00" << -1 << true << "-00:15";
        QTest::newRow("-24:00 up") << "-24:00" << 1 << true << "00:15";
        QTest::newRow("-24:00 normalised") << "-24:00" << 0 << true << "00:00";
    }

    void incTime15()
    {
        QFETCH(QString, text);
        QFETCH(int, step);
        QFETCH(bool, signedTime);
        QFETCH(QString, result);
        QCOMPARE(IncTime15(text, step, signedTime), result);
    }

    void ninetySixStepsDownReachMinus24()
    {
        QString t = QStringLiteral("00:00");
        // 96 quarter hours make 24 hours, so 96 steps down from 00:00 end exactly at -24:00, the
        // bottom of the signed range.
        for (int i = 0; i < 96; ++i)
            t = IncTime15(t, -1, true);
        QCOMPARE(t, QStringLiteral("-24:00"));
        QCOMPARE(IncTime15(t, -1, true), QStringLiteral("-00:15"));
    }

    void quarterSlots_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("slot");
        QTest::newRow("midnight") << QTime(0, 0) << 0;
        // Slots count whole quarters from midnight: 12:14 is 12 × 4 + 0 = 48, and 23:59 falls in
        // the last slot, 95.
        QTest::newRow("12:14") << QTime(12, 14) << 48;
        QTest::newRow("23:59") << QTime(23, 59) << 95;
    }

    void quarterSlots()
    {
        QFETCH(QTime, time);
        QFETCH(int, slot);
        QCOMPARE(Time2QTime(encodeDateTime(QDate(2017, 6, 21), time)), slot);
    }

    void qTimeDiff_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("diff");
        // QTimeDiff(a, b) is a - b taken round the 96-slot day: 5 - 90 + 96 = 11.
        QTest::newRow("forward round midnight") << 5 << 90 << 11;
        QTest::newRow("forward within the day") << 90 << 5 << 85;
        QTest::newRow("same slot") << 7 << 7 << 0;
    }

    void qTimeDiff()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, diff);
        QCOMPARE(QTimeDiff(a, b), diff);
    }

    void timeFloor15Min_data()
    {
        const QDate day(2017, 6, 21);
        QTest::addColumn<TDateTime>("moment");
        QTest::addColumn<QTime>("floored");
        QTest::newRow("one second below half past")
            << encodeDateTime(day, QTime(12, 29, 59)) << QTime(12, 15);
        QTest::newRow("on the boundary") << encodeDateTime(day, QTime(12, 30)) << QTime(12, 30);
        QTest::newRow("a microsecond below")
            << encodeDateTime(day, QTime(12, 15)) - 1e-6 / 86400 << QTime(12, 15);
        // The rows expect a moment 1 µs or 1 ms short of a quarter to count as that quarter, but 2
        // ms short to floor to the quarter before.
        QTest::newRow("a millisecond below") << encodeDateTime(day, QTime(12, 14, 59, 999)) << QTime(12, 15);
        QTest::newRow("two milliseconds below")
            << encodeDateTime(day, QTime(12, 14, 59, 998)) << QTime(12, 0);
        // The same leeway carries 23:59:59.999 onto midnight of the next day.
        QTest::newRow("just before midnight") << encodeDateTime(day, QTime(23, 59, 59, 999)) << QTime(0, 0);
    }

    void timeFloor15Min()
    {
        QFETCH(TDateTime, moment);
        QFETCH(QTime, floored);
        const TDateTime result = TimeFloor15Min(moment);
        QCOMPARE(timeOf(result), floored);
        // Only the just-before-midnight row expects 00:00, and its result lies on the following
        // day.
        const QDate expectedDay = floored == QTime(0, 0) ? QDate(2017, 6, 22) : QDate(2017, 6, 21);
        QCOMPARE(dateOf(result), expectedDay);
    }

    void dayCountMatchesTheCalendar()
    {
        // 15 January 2017 is day 42750 counted from 30 December 1899.
        QCOMPARE(encodeDateTime(QDate(2017, 1, 15)), 42750.0);
        // 18:00 is 18 / 24 = 0.75 of a day.
        QCOMPARE(encodeDateTime(QDate(2017, 1, 15), QTime(18, 0)), 42750.75);
        QCOMPARE(dateOf(42750.75), QDate(2017, 1, 15));
        QCOMPARE(timeOf(42750.75), QTime(18, 0));
        QCOMPARE(dateOf(0), QDate(1899, 12, 30));
    }
};

QTEST_GUILESS_MAIN(TestTimeArith)
#include "tst_timearith.moc"

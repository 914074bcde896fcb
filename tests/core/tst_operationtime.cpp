/*
 * Checks the operating-time estimate text built from OperationTimeInputs. Each row gives the
 * inputs and the two expected lines, joined with the platform line break, once with a point and
 * once with a comma as the decimal sign. estimate sets an English default locale and then a German
 * one, and cleanup resets the default to C after each test so the locale does not carry into later
 * slots. Further slots check that some inputs leave the text unchanged, and how GeneralNumberText
 * writes a number.
 */
#include "Helper.h"
#include "OperationTime.h"

#include <QtTest>

// Registering the struct lets QTest columns and QFETCH carry it.
Q_DECLARE_METATYPE(OperationTimeInputs)

namespace {
// Builds NYKTOR C inputs with fixed backlight, GPS, monitoring and status settings, so the rows
// differ only in interval, recording hours and days.
OperationTimeInputs nyktorC(double interval, double hours, double days)
{
    OperationTimeInputs in;
    in.devType = dtNYKTOR_C;
    in.backlight = 10;
    in.gpsPosition = 3;
    in.monitoringPosition = 0;
    in.smsStatus = true;
    in.emailStatus = false;
    in.interval = interval;
    in.hours = hours;
    in.days = days;
    return in;
}

// Joins the two lines of an estimate with PlatformLineBreak(), so the expected text uses the same
// break the text under test must use.
QString lines(const QString &first, const QString &second)
{
    return first + PlatformLineBreak() + second;
}
} // namespace

class TestOperationTime : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void estimate_data()
    {
        QTest::addColumn<OperationTimeInputs>("inputs");
        QTest::addColumn<QString>("pointText");
        QTest::addColumn<QString>("commaText");

        OperationTimeInputs nyktor;
        nyktor.devType = dtNYKTOR;
        nyktor.backlight = 10;
        nyktor.gpsPosition = 1;
        nyktor.monitoringPosition = 0;
        nyktor.days = 365;
        // A NYKTOR with no recording hours set gets its estimate in hours, with the second line
        // for the Strongbox.
        QTest::newRow("no recording hours: hours of operation")
            << nyktor << lines("\u224820.4 hours", "(\u2248205.7 hours with Strongbox)")
            << lines("\u224820,4 hours", "(\u2248205,7 hours with Strongbox)");

        QTest::newRow("nights, interval 0") << nyktorC(0, 10, 365)
                                            << lines("\u22486.4 nights \u00E0 10 hours",
                                                     "(\u224812.7 nights \u00E0 10 hours with 2 Batteries)")
                                            << lines("\u22486,4 nights \u00E0 10 hours",
                                                     "(\u224812,7 nights \u00E0 10 hours with 2 Batteries)");
        // An interval of 9 raises the estimate from 6.4 to 45.0 nights compared with interval 0;
        // the rows are otherwise the same.
        QTest::newRow("nights, interval 9") << nyktorC(9, 10, 365)
                                            << lines("\u224845.0 nights \u00E0 10 hours",
                                                     "(\u224889.9 nights \u00E0 10 hours with 2 Batteries)")
                                            << lines("\u224845,0 nights \u00E0 10 hours",
                                                     "(\u224889,9 nights \u00E0 10 hours with 2 Batteries)");
        // With only 5 days set, both lines stop at 5.0 nights, although the battery would last
        // longer.
        QTest::newRow("nights limited by the days")
            << nyktorC(0, 10, 5)
            << lines("\u22485.0 nights \u00E0 10 hours",
                     "(\u22485.0 nights \u00E0 10 hours with 2 Batteries)")
            << lines("\u22485,0 nights \u00E0 10 hours",
                     "(\u22485,0 nights \u00E0 10 hours with 2 Batteries)");

        OperationTimeInputs a;
        a.devType = dtNYKTOR_A;
        a.backlight = 80; // no backlight, GPS or monitoring current on this type
        a.gpsPosition = 2;
        a.monitoringPosition = 1;
        a.hours = 9.5;
        a.days = 365;
        QTest::newRow("fractional hours")
            << a << lines("\u22483.6 nights \u00E0 9.5 hours", "(\u22486.4 nights \u00E0 9.5 hours with A+)")
            << lines("\u22483,6 nights \u00E0 9,5 hours", "(\u22486,4 nights \u00E0 9,5 hours with A+)");

        OperationTimeInputs zeroDays = nyktor;
        zeroDays.days = 0;
        zeroDays.smsStatus = true;
        zeroDays.emailStatus = true;
        zeroDays.interval = 30;
        // Zero days does not cap the hours, and status messages plus an interval of 30 leave the
        // hours-only text the same as for 365 days.
        QTest::newRow("hours unlimited by days, no status charge, no interval")
            << zeroDays << lines("\u224820.4 hours", "(\u2248205.7 hours with Strongbox)")
            << lines("\u224820,4 hours", "(\u2248205,7 hours with Strongbox)");

        OperationTimeInputs longFrames = nyktorC(0, 47.5, 999);
        // Recording hours above 24 per night are not cut to a day.
        QTest::newRow("more than 24 recording hours")
            << longFrames
            << lines("\u22481.4 nights \u00E0 47.5 hours",
                     "(\u22482.8 nights \u00E0 47.5 hours with 2 Batteries)")
            << lines("\u22481,4 nights \u00E0 47,5 hours",
                     "(\u22482,8 nights \u00E0 47,5 hours with 2 Batteries)");
    }

    void estimate()
    {
        QFETCH(OperationTimeInputs, inputs);
        QFETCH(QString, pointText);
        QFETCH(QString, commaText);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(OperationTimeText(inputs), pointText);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(OperationTimeText(inputs), commaText);
    }

    // Each row pairs inputs with a copy changed in one factor, and the two texts must be equal:
    // status messages without recording hours, and GPS positions 3 and 4 against 0, add no charge.
    void factorsThatDoNotEnter_data()
    {
        QTest::addColumn<OperationTimeInputs>("base");
        QTest::addColumn<OperationTimeInputs>("changed");
        OperationTimeInputs hoursOnly;
        hoursOnly.devType = dtNYKTOR;
        hoursOnly.days = 10;
        OperationTimeInputs withStatus = hoursOnly;
        withStatus.smsStatus = true;
        withStatus.emailStatus = true;
        QTest::newRow("status messages with no recording hours") << hoursOnly << withStatus;

        OperationTimeInputs gpsOff = hoursOnly;
        gpsOff.gpsPosition = 0;
        OperationTimeInputs gpsManual = hoursOnly;
        gpsManual.gpsPosition = 3;
        OperationTimeInputs gpsAtStart = hoursOnly;
        gpsAtStart.gpsPosition = 4;
        QTest::newRow("GPS manual location") << gpsOff << gpsManual;
        QTest::newRow("GPS location at start") << gpsOff << gpsAtStart;
    }

    void factorsThatDoNotEnter()
    {
        QFETCH(OperationTimeInputs, base);
        QFETCH(OperationTimeInputs, changed);
        QCOMPARE(OperationTimeText(changed), OperationTimeText(base));
    }

    // GeneralNumberText writes plain decimals down to 0.00001 with at most 15 significant digits,
    // and switches to E notation below that and for 1e20.
    void generalNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << "10";
        QTest::newRow("half") << 9.5 << "9.5";
        QTest::newRow("quarter") << 0.25 << "0.25";
        QTest::newRow("a minute") << 1.0 / 60 << "0.0166666666666667";
        QTest::newRow("smallest fixed") << 0.00001 << "0.00001";
        QTest::newRow("tiny") << 0.0000015 << "1.5E-6";
        QTest::newRow("huge") << 1e20 << "1E20";
    }

    void generalNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The English locale makes the decimal sign a point.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(GeneralNumberText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestOperationTime)
#include "tst_operationtime.moc"

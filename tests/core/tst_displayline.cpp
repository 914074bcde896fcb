/*
 * Pins Clock to 21 June 2017, 09:05:42, and checks three things: the sample text each field code
 * gives, the preview of a custom display line built from those samples, and which typed characters
 * the line's editor accepts.
 */
#include "Clock.h"
#include "DisplayLine.h"

#include <QtTest>

class TestDisplayLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Clock::setFixed(QDateTime(QDate(2017, 6, 21), QTime(9, 5, 42))); }
    void cleanupTestCase() { Clock::setFixed(QDateTime()); }

    void samples_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sample");
        // The fixed clock gives these samples: the date as DD.MM.YYYY and the time without
        // seconds.
        QTest::newRow("date") << 1 << "21.06.2017";
        QTest::newRow("time") << 2 << "09:05";
        QTest::newRow("3") << 3 << "123";
        QTest::newRow("4") << 4 << "\u26A1\u275A";
        QTest::newRow("6") << 6 << "\u26A1\u275A";
        QTest::newRow("10") << 10 << "123";
        QTest::newRow("13") << 13 << "0123";
        QTest::newRow("22") << 22 << "+12.123,+13.123";
        QTest::newRow("23") << 23 << "NW 2.5km/h 453m";
        // Codes with no sample give empty text: 0, gaps such as 7 and 16, 24 above the last, and
        // negative codes.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("7") << 7 << "";
        QTest::newRow("16") << 16 << "";
        QTest::newRow("24") << 24 << "";
        QTest::newRow("negative") << -1 << "";
    }

    void samples()
    {
        QFETCH(int, code);
        QFETCH(QString, sample);
        QCOMPARE(Field2Text(code), sample);
    }

    void preview_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("preview");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("codes and delimiters") << "10kHz #12"
                                              << "123kHz #20001234";
        // Each two-digit pair becomes its sample: 15 gives "12", 03 gives "123", 20 gives "3D",
        // and 05 and 06 give the battery signs.
        QTest::newRow("degree sign and battery signs") << "15% 03\u00B0C 200506"
                                                       << "12% 123\u00B0C 3D\u26A1\u275A\u26A1\u275A";
        // The preview keeps 16 characters: a 10-character date and the first six characters of the
        // second.
        QTest::newRow("two dates cut to the display") << "0101"
                                                      << "21.06.201721.06.";
        // "12" gives "20001234"; the trailing 3 has no partner and gives nothing.
        QTest::newRow("lone digit at the end dropped") << "123"
                                                       << "20001234";
        QTest::newRow("codes without a sample") << "0007"
                                                << "";
        QTest::newRow("digits split by a blank") << "1 2"
                                                 << " ";
        QTest::newRow("hexadecimal span") << "0x1"
                                          << "x21.06.2017";
        QTest::newRow("time") << "T02"
                              << "T09:05";
        // The 15-character sample of code 23 plus the first letter of the second sample makes the
        // same 16.
        QTest::newRow("long samples cut") << "2323"
                                          << "NW 2.5km/h 453mN";
        QTest::newRow("text only") << "Hello <world>"
                                   << "Hello <world>";
    }

    void preview()
    {
        QFETCH(QString, line);
        QFETCH(QString, preview);
        QCOMPARE(CustomLinePreview(line), preview);
    }

    void keyFilter_data()
    {
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("letter") << QChar(u'A') << true;
        QTest::newRow("blank") << QChar(u' ') << true;
        QTest::newRow("tilde") << QChar(u'~') << true;
        // The control characters DEL and backspace pass; tab does not.
        QTest::newRow("delete character") << QChar(127) << true;
        QTest::newRow("backspace") << QChar(8) << true;
        QTest::newRow("degree sign") << QChar(0x00B0) << true;
        // Of the printable ASCII characters tested, only the angle brackets are refused; beyond
        // ASCII, only the degree sign passes.
        QTest::newRow("less than") << QChar(u'<') << false;
        QTest::newRow("greater than") << QChar(u'>') << false;
        QTest::newRow("tab") << QChar(9) << false;
        QTest::newRow("umlaut") << QChar(0x00E4) << false;
        QTest::newRow("euro sign") << QChar(0x20AC) << false;
    }

    void keyFilter()
    {
        QFETCH(QChar, typed);
        QFETCH(bool, allowed);
        QCOMPARE(CustomLineCharAllowed(typed), allowed);
    }
};

QTEST_GUILESS_MAIN(TestDisplayLine)
#include "tst_displayline.moc"

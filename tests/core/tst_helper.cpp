/*
 * Tests three helpers. GetAppVersionStr must split on points into four unsigned numbers. Clock
 * must return a fixed moment until an invalid QDateTime releases it. ValidEmail is checked against
 * a table of addresses: validEmail_data adds one row per address with its expected verdict, and
 * QtTest runs validEmail once for each row.
 */
#include "Clock.h"
#include "Helper.h"

#include <QtTest>

class TestHelper : public QObject
{
    Q_OBJECT
private slots:
    void versionIsFourNumbers()
    {
        const QStringList parts = GetAppVersionStr().split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 4);
        for (const QString &p : parts) {
            bool ok = false;
            // toUInt clears ok for an empty part, a non-digit or a value beyond unsigned int, and
            // the failing part is printed as the message.
            p.toUInt(&ok);
            QVERIFY2(ok, qPrintable(p));
        }
    }

    void clockCanBeFixedAndReleased()
    {
        const QDateTime moment(QDate(2026, 6, 21), QTime(12, 0));
        Clock::setFixed(moment);
        QCOMPARE(Clock::now(), moment);
        // An invalid QDateTime releases the fixed moment; now() must then be within five seconds
        // of the system clock, which allows for the time between the two calls.
        Clock::setFixed(QDateTime());
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }

    void validEmail_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("shortest") << "a@b.c" << true;
        QTest::newRow("dotted local part") << "first.middle.last@example.org" << true;
        // Inside quotes the local part may hold blanks or a backslash-escaped quote, and it may be
        // followed by a point and an unquoted word.
        QTest::newRow("quoted with blanks") << "\"john doe\"@example.org" << true;
        QTest::newRow("escaped quote") << "\"a\\\"b\"@example.org" << true;
        QTest::newRow("quoted then word") << "\"a b\".c@example.org" << true;
        QTest::newRow("letter above 127") << QStringLiteral("j\u00E4ger@example.org") << true;
        QTest::newRow("last label ends in a digit") << "a@example.c1" << true;
        QTest::newRow("two hyphens inside a label") << "a@my--host.org" << true;
        // A backslash admits even a character above 255, which the rows further down refuse both
        // bare and merely quoted.
        QTest::newRow("any character after a backslash")
            << QStringLiteral("\"\\\u20AC\"@example.org") << true;
        // The domain needs at least two labels, each starting with a letter and not ending in a
        // hyphen; a trailing point, surrounding blanks or a bracketed address make the whole
        // address invalid.
        QTest::newRow("single label") << "a@localhost" << false;
        QTest::newRow("label starts with a digit") << "a@1example.org" << false;
        QTest::newRow("hyphen before a point") << "a@example-.org" << false;
        QTest::newRow("hyphen at the end") << "a@example.org-" << false;
        QTest::newRow("ends with a point") << "a@example.org." << false;
        QTest::newRow("local part starts with a point") << ".a@example.org" << false;
        QTest::newRow("local part ends with a point") << "a.@example.org" << false;
        QTest::newRow("two points in a row") << "a..b@example.org" << false;
        QTest::newRow("second at sign") << "a@b@example.org" << false;
        QTest::newRow("leading blank") << " a@example.org" << false;
        QTest::newRow("trailing blank") << "a@example.org " << false;
        // Letters above 127 are allowed in the local part but not in the domain, and a character
        // above 255 is refused in the local part whether bare or quoted.
        QTest::newRow("domain letter above 127") << QStringLiteral("a@b\u00E4r.org") << false;
        QTest::newRow("character above 255") << QStringLiteral("a\u20AC@example.org") << false;
        QTest::newRow("quoted character above 255") << QStringLiteral("\"\u20AC\"@example.org") << false;
        QTest::newRow("domain in brackets") << "a@[192.168.0.1]" << false;
        QTest::newRow("no at sign") << "example.org" << false;
        QTest::newRow("empty") << "" << false;
    }

    void validEmail()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(ValidEmail(address), valid);
    }
};

QTEST_GUILESS_MAIN(TestHelper)
#include "tst_helper.moc"

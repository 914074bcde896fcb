/*
 * Checks PlaceHint, which places a hint callout below a control inside a client area and returns
 * its geometry, the horizontal pointer offset, the side that carries the pointer and the label
 * margins. It also checks HintDisplayTime, which lengthens a hint's display time by the length of
 * its text. Each _data slot fills a table, and the slot of the same name runs once per row.
 */
#include "HintPlacement.h"

#include <QtTest>

class TestHintPlacement : public QObject
{
    Q_OBJECT
private slots:
    void placement_data()
    {
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<QRect>("callout");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("atBottom");

        const QSize client(926, 662);
        // Below the control, y is 50 + 22 + 2 = 74, and the size is the text size plus 20 each
        // way, giving 520 × 80.
        QTest::newRow("under the control")
            << QRect(100, 50, 120, 22) << client << QSize(500, 60) << QRect(100, 74, 520, 80) << 8 << false;
        QTest::newRow("empty text keeps the minimum")
            << QRect(100, 50, 120, 22) << client << QSize(0, 0) << QRect(100, 74, 20, 20) << 8 << false;
        // The width is capped at 700, and the extra height is 1020 / 700 × 45 ≈ 65.6, rounded to
        // 66, added to 45 + 20 for a height of 131.
        QTest::newRow("wider than the cap")
            << QRect(10, 50, 120, 22) << client << QSize(1000, 45) << QRect(10, 74, 700, 131) << 8 << false;
        QTest::newRow("just at the cap")
            << QRect(10, 50, 120, 22) << client << QSize(680, 45) << QRect(10, 74, 700, 65) << 8 << false;
        // 910 / 700 x 45 = 58.5 rounds to the even 58.
        QTest::newRow("extra height half rounds to even")
            << QRect(10, 50, 120, 22) << client << QSize(890, 45) << QRect(10, 74, 700, 123) << 8 << false;
        // 770 / 700 x 45 = 49.5 rounds to the even 50.
        QTest::newRow("extra height half rounds up to even")
            << QRect(10, 50, 120, 22) << client << QSize(750, 45) << QRect(10, 74, 700, 115) << 8 << false;
        // The callout would end at 1220, past 926, so it moves left to x 401 and the offset grows
        // to 302, which keeps the pointer at 703, three right of the control.
        QTest::newRow("near the right edge")
            << QRect(700, 50, 120, 22) << client << QSize(500, 60) << QRect(401, 74, 520, 80) << 302 << false;
        QTest::newRow("ending exactly at the right edge")
            << QRect(406, 50, 120, 22) << client << QSize(500, 60) << QRect(406, 74, 520, 80) << 8 << false;
        // Placed below, the callout would end at 704, past 662, so it flips above the control to y
        // 522 with the pointer at the bottom.
        QTest::newRow("near the bottom edge")
            << QRect(100, 600, 120, 22) << client << QSize(500, 60) << QRect(100, 522, 520, 80) << 8 << true;
        QTest::newRow("ending exactly at the bottom edge")
            << QRect(100, 558, 120, 22) << client << QSize(500, 60) << QRect(100, 582, 520, 80) << 8 << false;
        QTest::newRow("near both edges") << QRect(700, 600, 120, 22) << client << QSize(500, 60)
                                         << QRect(401, 522, 520, 80) << 302 << true;
    }

    void placement()
    {
        QFETCH(QRect, control);
        QFETCH(QSize, client);
        QFETCH(QSize, text);
        QFETCH(QRect, callout);
        QFETCH(int, offset);
        QFETCH(bool, atBottom);

        const HintPlacement p = PlaceHint(control, client, text);
        QCOMPARE(p.geometry, callout);
        QCOMPARE(p.calloutOffset, offset);
        QCOMPARE(p.pointerAtBottom, atBottom);
        // The pointer side of the label always has the room for the pointer.
        QCOMPARE(p.labelMargins, atBottom ? QMargins(5, 0, 5, 10) : QMargins(5, 10, 5, 0));
        // After a move to the left the pointer still points near the control.
        QCOMPARE(p.geometry.x() + p.calloutOffset, control.x() + (callout.x() == control.x() ? 8 : 3));
    }

    void displayTime_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("bonus");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ms");
        const QString hundred(100, QLatin1Char('x'));
        // Each character adds 45 ms when the bonus is on, so 3000 + 100 × 45 = 7500; without the
        // bonus the duration stays as given.
        QTest::newRow("bonus") << 3000 << true << hundred << 7500;
        QTest::newRow("no bonus") << 3000 << false << hundred << 3000;
        // CR, LF and tab count as characters too, so these six characters add 270 ms.
        QTest::newRow("breaks and tabs count")
            << 2000 << true << QStringLiteral("a\r\nb\tc") << 2000 + 45 * 6;
        QTest::newRow("empty") << 3000 << true << QString() << 3000;
    }

    void displayTime()
    {
        QFETCH(int, duration);
        QFETCH(bool, bonus);
        QFETCH(QString, text);
        QFETCH(int, ms);
        QCOMPARE(HintDisplayTime(duration, bonus, text), ms);
    }
};

QTEST_GUILESS_MAIN(TestHintPlacement)
#include "tst_hintplacement.moc"

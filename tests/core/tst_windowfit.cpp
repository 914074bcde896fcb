#include "WindowFit.h"

#include <QtTest>

class TestWindowFit : public QObject
{
    Q_OBJECT
private slots:
    void fit_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("fitted");
        QTest::addColumn<QSize>("minimum");

        const QMargins titleBar(1, 30, 1, 1);
        QTest::newRow("full HD: as laid out") << QRect(100, 80, 926, 600) << QRect(0, 0, 1920, 1040)
                                              << titleBar << QRect(100, 80, 926, 600) << QSize(750, 500);
        QTest::newRow("exactly fits") << QRect(1, 30, 926, 600) << QRect(0, 0, 928, 631) << titleBar
                                      << QRect(1, 30, 926, 600) << QSize(750, 500);
        // 1366 x 768 at 125 %, task bar of 32 below.
        QTest::newRow("125 %") << QRect(80, 40, 926, 600) << QRect(0, 0, 1093, 582) << titleBar
                               << QRect(80, 30, 926, 551) << QSize(750, 500);
        // At 150 % about 490 remain under the title bar: the minimum gives way.
        QTest::newRow("150 %") << QRect(0, 0, 926, 600) << QRect(0, 0, 910, 521) << titleBar
                               << QRect(1, 30, 908, 490) << QSize(750, 490);
        QTest::newRow("narrow and low") << QRect(0, 0, 926, 600) << QRect(0, 0, 640, 400) << titleBar
                                        << QRect(1, 30, 638, 369) << QSize(638, 369);
        QTest::newRow("pushed back from the right and bottom")
            << QRect(1100, 500, 926, 600) << QRect(0, 0, 1920, 1040) << titleBar << QRect(993, 439, 926, 600)
            << QSize(750, 500);
        QTest::newRow("second screen left of the first")
            << QRect(-2000, 0, 926, 600) << QRect(-1366, 0, 1366, 728) << titleBar
            << QRect(-1365, 30, 926, 600) << QSize(750, 500);
        QTest::newRow("no frame known") << QRect(0, 0, 926, 600) << QRect(0, 0, 800, 600) << QMargins()
                                        << QRect(0, 0, 800, 600) << QSize(750, 500);
    }
    void fit()
    {
        QFETCH(QRect, geometry);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QRect, fitted);
        QFETCH(QSize, minimum);
        QCOMPARE(fitOnScreen(geometry, available, frame), fitted);
        QVERIFY(available.contains(fitted.marginsAdded(frame)));
        QCOMPARE(minimumOnScreen(QSize(750, 500), available, frame), minimum);
    }

    // On a scaled screen the platform rounds the screen's area and the frame
    // to logical pixels, and the window's place and size back to device
    // pixels: the frame must still lie inside, also at the window's minimum.
    void fitsInDevicePixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QMargins>("frame");

        const QMargins openbox(1, 20, 1, 5);
        QTest::newRow("100 %") << 1.0 << openbox;
        QTest::newRow("125 %") << 1.25 << openbox;
        QTest::newRow("150 %") << 1.5 << openbox;
        QTest::newRow("175 %") << 1.75 << QMargins(3, 31, 3, 3);
        QTest::newRow("200 %") << 2.0 << QMargins(2, 40, 2, 2);
        QTest::newRow("250 %") << 2.5 << QMargins(1, 47, 2, 3);
    }
    void fitsInDevicePixels()
    {
        QFETCH(qreal, ratio);
        QFETCH(QMargins, frame);
        const auto logical = [ratio](int devicePixels) { return qRound(devicePixels / ratio); };
        const auto device = [ratio](int logicalPixels) { return qRound(logicalPixels * ratio); };
        const QMargins logicalFrame(logical(frame.left()), logical(frame.top()), logical(frame.right()),
                                    logical(frame.bottom()));
        const QMargins reckoned = frameWithRoundingSlack(logicalFrame, ratio);

        // Laptop screens and screens with a task bar at the top or the bottom.
        for (int top : {0, 25, 37}) {
            for (int height = 600; height <= 900; ++height) {
                const QRect screen(0, top, 1366, height);
                const QRect available(logical(screen.x()), logical(screen.y()), logical(screen.width()),
                                      logical(screen.height()));
                const QRect fitted = fitOnScreen(QRect(0, 0, 926, 600), available, reckoned);
                const QRect onScreen(device(fitted.x()), device(fitted.y()), device(fitted.width()),
                                     device(fitted.height()));
                QVERIFY2(screen.contains(onScreen.marginsAdded(frame)),
                         qPrintable(QStringLiteral("%1 high from %2").arg(height).arg(top)));

                const QSize minimum = minimumOnScreen(QSize(750, 500), available, reckoned);
                const QRect atMinimum(onScreen.topLeft(),
                                      QSize(device(minimum.width()), device(minimum.height())));
                QVERIFY2(screen.contains(atMinimum.marginsAdded(frame)),
                         qPrintable(QStringLiteral("minimum %1 high from %2").arg(height).arg(top)));
            }
        }
    }

    void roundingSlack_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QMargins>("reckoned");

        const QMargins frame(1, 16, 1, 4);
        QTest::newRow("100 %: none") << 1.0 << frame;
        QTest::newRow("125 %") << 1.25 << QMargins(3, 18, 3, 6);
        QTest::newRow("150 %") << 1.5 << QMargins(3, 18, 3, 6);
        QTest::newRow("200 %") << 2.0 << QMargins(3, 18, 3, 6);
    }
    void roundingSlack()
    {
        QFETCH(qreal, ratio);
        QFETCH(QMargins, reckoned);
        QCOMPARE(frameWithRoundingSlack(QMargins(1, 16, 1, 4), ratio), reckoned);
    }
};

QTEST_GUILESS_MAIN(TestWindowFit)
#include "tst_windowfit.moc"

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
};

QTEST_GUILESS_MAIN(TestWindowFit)
#include "tst_windowfit.moc"

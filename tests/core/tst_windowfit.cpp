#include "WindowFit.h"

#include <QtTest>

// One report of the window system to the watch, and what the watch asks for.
struct PlacementReport
{
    QRect geometry;
    QRect fitted;
    bool exposed;
    QRect ask;
};
Q_DECLARE_METATYPE(QList<PlacementReport>)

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

    // Qt keeps a scaled screen's free area, the frame and the window in logical
    // pixels and rounds each on its way to and from the device: the area's
    // corner and size, each frame margin, the window's corner and size. Wherever
    // that rounding falls, the frame of a fitted window stays inside the area in
    // device pixels, for any scale between 100 and 200 %, odd screens and task
    // bars, frames of every weight and windows larger than the screen.
    void frameStaysInsideAfterRounding_data()
    {
        QTest::addColumn<qreal>("scale");
        for (int percent = 100; percent <= 200; percent += 5)
            QTest::addRow("%d %%", percent) << percent / 100.0;
        QTest::newRow("133 %") << 4 / 3.0;
        QTest::newRow("167 %") << 5 / 3.0;
    }
    void frameStaysInsideAfterRounding()
    {
        QFETCH(qreal, scale);
        const auto toLogical = [scale](int device) { return qRound(device / scale); };
        const auto toDevice = [scale](int logical) { return qRound(logical * scale); };

        const QSize screens[] = {{1366, 768}, {1280, 720}, {1024, 768},
                                 {1365, 767}, {1023, 601}, {801, 1279}};
        // Task bars: none, at the bottom, at the top, at the left.
        const QMargins bars[] = {{}, {0, 0, 0, 31}, {0, 37, 0, 0}, {45, 0, 0, 0}};
        // Device frames: openbox, heavy, uneven, a title bar only.
        const QMargins frames[] = {{1, 20, 1, 5}, {5, 31, 5, 5}, {1, 47, 2, 3}, {0, 23, 0, 0}};
        const QSize windows[] = {{926, 600}, {750, 569}, {356, 176}, {2001, 1501}};
        const QPoint places[] = {{0, 0}, {37, 23}, {-301, -199}, {3001, 2003}};

        for (const QSize &screenSize : screens) {
            for (const QMargins &bar : bars) {
                // The area is rounded relative to the screen's corner, which stays as it is.
                const QRect area = QRect(QPoint(0, 0), screenSize).marginsRemoved(bar);
                const QRect available(toLogical(area.x()), toLogical(area.y()), toLogical(area.width()),
                                      toLogical(area.height()));
                for (const QMargins &frame : frames) {
                    const QMargins logicalFrame(toLogical(frame.left()), toLogical(frame.top()),
                                                toLogical(frame.right()), toLogical(frame.bottom()));
                    const QMargins reckoned = frameWithRoundingSlack(logicalFrame, scale);
                    for (const QSize &window : windows) {
                        for (const QPoint &place : places) {
                            const QRect fitted = fitOnScreen(QRect(place, window), available, reckoned);
                            const QRect onDevice(toDevice(fitted.x()), toDevice(fitted.y()),
                                                 toDevice(fitted.width()), toDevice(fitted.height()));
                            if (!area.contains(onDevice.marginsAdded(frame)))
                                QFAIL(qPrintable(
                                    QStringLiteral("%1x%2 screen, area %3,%4 %5x%6, frame %7 %8 %9 "
                                                   "%10, window %11x%12 at %13,%14: fitted %15,%16 "
                                                   "%17x%18")
                                        .arg(screenSize.width())
                                        .arg(screenSize.height())
                                        .arg(area.x())
                                        .arg(area.y())
                                        .arg(area.width())
                                        .arg(area.height())
                                        .arg(frame.left())
                                        .arg(frame.top())
                                        .arg(frame.right())
                                        .arg(frame.bottom())
                                        .arg(window.width())
                                        .arg(window.height())
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(fitted.x())
                                        .arg(fitted.y())
                                        .arg(fitted.width())
                                        .arg(fitted.height())));
                        }
                    }
                }
            }
        }
    }

    // The reports come as openbox sends them for a window on a 1366 x 768 screen
    // (911 x 512 at 150 %, frame 1, 13, 1, 3 and two of slack: the client from
    // 3, 15 at most 905 x 492). Each row ends with the user's first move.
    void watch_data()
    {
        QTest::addColumn<QList<PlacementReport>>("reports");
        QTest::addColumn<bool>("watching");

        const QRect early(2, 2, 907, 508);   // sized before any frame was known
        const QRect fitted(3, 15, 905, 492); // fitted to the frame
        // Moved by the user partly off the screen; the fit would pull it back.
        const QRect moved(700, 300, 800, 480);
        const PlacementReport userMoves{moved, QRect(108, 27, 800, 480), true, {}};

        QTest::newRow("fits where the window manager places it")
            << QList<PlacementReport>{{QRect(220, 91, 926, 600), QRect(220, 91, 926, 600), false, {}},
                                      {QRect(220, 91, 926, 600), QRect(220, 91, 926, 600), true, {}},
                                      {QRect(900, 500, 926, 600), QRect(439, 163, 926, 600), true, {}}}
            << false;
        QTest::newRow("fitted once the frame is known")
            << QList<PlacementReport>{{early, fitted, false, {}},
                                      {early, fitted, true, fitted},
                                      {fitted, fitted, true, {}},
                                      userMoves}
            << false;
        QTest::newRow("the earlier place reported after the ask")
            << QList<PlacementReport>{{early, fitted, true, fitted},
                                      {early, fitted, true, {}},
                                      {early, fitted, true, {}},
                                      {fitted, fitted, true, {}},
                                      userMoves}
            << false;
        // While the window manager frames the window, it reports the frame
        // without a title bar and the place as its frame's corner.
        QTest::newRow("nothing asked before the window is shown")
            << QList<PlacementReport>{{early, QRect(2, 2, 906, 491), false, {}},
                                      {QRect(0, 0, 907, 508), QRect(3, 15, 905, 492), false, {}},
                                      {QRect(1, 13, 907, 508), fitted, true, fitted},
                                      {fitted, fitted, true, {}},
                                      userMoves}
            << false;
        // Only the answer to the last ask ends the placing: an earlier place
        // reported meanwhile does not, and the answer is no move of the user's.
        QTest::newRow("the frame corrected with the answer")
            << QList<PlacementReport>{{early, QRect(2, 2, 906, 491), true, QRect(2, 2, 906, 491)},
                                      {early, QRect(2, 2, 906, 491), true, {}},
                                      {QRect(2, 2, 906, 491), fitted, true, fitted},
                                      {fitted, fitted, true, {}},
                                      userMoves}
            << false;
        QTest::newRow("the frame finished after the window was shown")
            << QList<PlacementReport>{{early, early, true, {}},
                                      {early, early, true, {}},
                                      {early, fitted, true, fitted},
                                      {fitted, fitted, true, {}},
                                      userMoves}
            << false;
        // The window manager rounds the place asked for to its own pixels.
        QTest::newRow("answered a pixel off")
            << QList<PlacementReport>{{early, fitted, true, fitted},
                                      {QRect(2, 14, 905, 492), fitted, true, {}},
                                      {QRect(2, 14, 905, 492), fitted, true, {}},
                                      userMoves}
            << false;
        // Before it has answered, a place far from the one asked for is the window manager's.
        QTest::newRow("placed elsewhere before the answer")
            << QList<PlacementReport>{{early, fitted, true, fitted},
                                      {moved, QRect(108, 27, 800, 480), true, QRect(108, 27, 800, 480)},
                                      {QRect(108, 27, 800, 480), QRect(108, 27, 800, 480), true, {}}}
            << true;
        QTest::newRow("left alone where it settled") << QList<PlacementReport>{{fitted, fitted, true, {}},
                                                                               {fitted, fitted, true, {}},
                                                                               {fitted, fitted, false, {}},
                                                                               {fitted, fitted, true, {}}}
                                                     << true;
    }
    void watch()
    {
        QFETCH(QList<PlacementReport>, reports);
        QFETCH(bool, watching);
        FitWatch watch;
        watch.start();
        for (int i = 0; i < reports.size(); ++i) {
            const PlacementReport &report = reports.at(i);
            QCOMPARE(watch.report(report.geometry, report.fitted, report.exposed), report.ask);
        }
        QCOMPARE(watch.isWatching(), watching);
        // Once stopped, the window stays where the user put it.
        if (!watching)
            QCOMPARE(watch.report(QRect(700, 300, 800, 480), QRect(108, 27, 800, 480), true), QRect());
    }

    void watchEndsWithTheWindow()
    {
        FitWatch watch;
        QVERIFY(!watch.isWatching());
        QCOMPARE(watch.report(QRect(2, 2, 907, 508), QRect(3, 15, 905, 492), true), QRect());
        watch.start();
        watch.stop();
        QCOMPARE(watch.report(QRect(2, 2, 907, 508), QRect(3, 15, 905, 492), true), QRect());
        // Shown again, it is fitted again, also to a place asked for before.
        watch.start();
        QCOMPARE(watch.report(QRect(2, 2, 907, 508), QRect(3, 15, 905, 492), true), QRect(3, 15, 905, 492));
    }

    // The program sets a size itself: while the window is being placed (the
    // main window keeps its minimum against a report a pixel short of it), the
    // placing goes on; once it is placed, the size is the program's choice.
    void watchLeavesTheProgramItsChoice()
    {
        FitWatch watch;
        watch.start();
        QCOMPARE(watch.report(QRect(1, 11, 777, 434), QRect(3, 13, 775, 421), true), QRect(3, 13, 775, 421));
        watch.placedByProgram(QRect(1, 11, 777, 435), false);
        QCOMPARE(watch.report(QRect(1, 11, 777, 435), QRect(3, 13, 775, 421), true), QRect(3, 13, 775, 421));
        QCOMPARE(watch.report(QRect(3, 13, 775, 421), QRect(3, 13, 775, 421), true), QRect());
        watch.placedByProgram(QRect(3, 13, 1280, 700), false);
        QVERIFY(!watch.isWatching());
        QCOMPARE(watch.report(QRect(3, 13, 1280, 700), QRect(3, 13, 775, 421), true), QRect());
    }

    // A message box sizes itself anew on a layout request, after it was fitted:
    // it is fitted again once that size is reported, and a report of the fitted
    // size that comes before is no settling.
    void watchFitsAWindowThatSizesItselfAnew()
    {
        const QRect natural(194, 13, 390, 646);
        const QRect fitted(194, 13, 390, 421);
        FitWatch watch;
        watch.start();
        QCOMPARE(watch.report(fitted, fitted, true), QRect());
        watch.placedByProgram(natural, true);
        QCOMPARE(watch.report(fitted, fitted, true), QRect());
        QCOMPARE(watch.report(natural, fitted, true), fitted);
        QCOMPARE(watch.report(fitted, fitted, true), QRect());
        // Settled: the user's move is theirs.
        QCOMPARE(watch.report(QRect(600, 300, 390, 421), QRect(388, 13, 390, 421), true), QRect());
        QVERIFY(!watch.isWatching());
        // Sized anew after the user moved it, it is fitted again.
        watch.placedByProgram(QRect(600, 300, 390, 646), true);
        QCOMPARE(watch.report(QRect(600, 300, 390, 646), QRect(388, 13, 390, 421), true),
                 QRect(388, 13, 390, 421));
    }

    // A window manager that keeps the window where it wants it gets a few asks, not endless ones.
    void watchGivesUpOnAWindowManagerThatNeverMovesIt()
    {
        FitWatch watch;
        watch.start();
        int asks = 0;
        for (int i = 0; i < 100; ++i) {
            if (!watch.report(QRect(2, 2, 907, 508), QRect(3, 15 + i % 2, 905, 492), true).isNull())
                ++asks;
        }
        QVERIFY2(asks > 1 && asks <= 16, qPrintable(QString::number(asks)));
    }
};

QTEST_GUILESS_MAIN(TestWindowFit)
#include "tst_windowfit.moc"

#include "WindowManagerKit.h"

// The program's window under a real window manager (openbox on Xvfb) on laptop
// screens at 100 to 175 % scaling. The window manager frames the window only
// after it is mapped, reports the frame wrongly for a moment while it builds
// it, and places the window more than once; the frame, title bar included,
// must end on the work area, or the window cannot be dragged. Once it is
// there, the window is the user's: where they drag it, it stays.

using namespace wmkit;

class TestWindowManager : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { m_screens.clear(); }
    void frameLiesOnTheWorkArea_data();
    void frameLiesOnTheWorkArea();
    void staysWhereTheUserMovesIt_data();
    void staysWhereTheUserMovesIt();

private:
    // Starts the program on a screen of this size at this scale and gives its
    // window's frame once the program and the window manager have placed it.
    void startProgram(QProcess &program, const QSize &screenSize, const QByteArray &scale,
                      xcb_window_t &window, QRect &frame);
    bool endProgram(QProcess &program);

    WindowManagerScreens m_screens;
    WindowManagerScreen *m_screen = nullptr;
};

void TestWindowManager::startProgram(QProcess &program, const QSize &screenSize, const QByteArray &scale,
                                     xcb_window_t &window, QRect &frame)
{
    QString error;
    m_screen = m_screens.screen(screenSize, error);
    QVERIFY2(m_screen, qPrintable(error));
    XDisplay &x = m_screen->x();
    program.setProcessEnvironment(m_screen->environment(scale));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    endWithTest(program);
    program.start(QStringLiteral(NYK_PROGRAM_PATH), {});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT((window = x.clientOf(program.processId())) != 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!x.frameOf(window).isNull(), 20000);
    frame = x.settledFrameOf(window);
    QVERIFY2(!frame.isNull(), "the window keeps moving");
}

bool TestWindowManager::endProgram(QProcess &program)
{
    program.terminate();
    return program.waitForFinished(10000) && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0;
}

void TestWindowManager::frameLiesOnTheWorkArea_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("scale");
    // Where the screen has room, the window opens as laid out: 926 x 600.
    QTest::addColumn<QSize>("client");

    QTest::newRow("1366 x 768 at 100 %") << QSize(1366, 768) << QByteArray("1") << QSize(926, 600);
    QTest::newRow("1366 x 768 at 125 %") << QSize(1366, 768) << QByteArray("1.25") << QSize();
    QTest::newRow("1366 x 768 at 150 %") << QSize(1366, 768) << QByteArray("1.5") << QSize();
    QTest::newRow("1366 x 768 at 175 %") << QSize(1366, 768) << QByteArray("1.75") << QSize();
    QTest::newRow("1280 x 720 at 125 %") << QSize(1280, 720) << QByteArray("1.25") << QSize();
    QTest::newRow("1024 x 768 at 100 %") << QSize(1024, 768) << QByteArray("1") << QSize(926, 600);
    QTest::newRow("1024 x 768 at 150 %") << QSize(1024, 768) << QByteArray("1.5") << QSize();
}

void TestWindowManager::frameLiesOnTheWorkArea()
{
    QFETCH(QSize, screen);
    QFETCH(QByteArray, scale);
    QFETCH(QSize, client);

    QProcess program;
    xcb_window_t window = 0;
    QRect frame;
    startProgram(program, screen, scale, window, frame);
    if (QTest::currentTestFailed())
        return;
    const QRect workArea = m_screen->x().workArea();
    QVERIFY2(
        workArea.contains(frame),
        qPrintable(QStringLiteral("frame %1 on the work area %2").arg(describe(frame), describe(workArea))));
    qInfo("frame %s", qPrintable(describe(frame)));
    if (client.isValid())
        QCOMPARE(m_screen->x().clientRect(window).size(), client);
    QVERIFY(endProgram(program));
}

// The user drags the fitted window by its title bar: within the screen, and
// partly off it, as one does to look at what lies behind.
void TestWindowManager::staysWhereTheUserMovesIt_data()
{
    QTest::addColumn<QByteArray>("scale");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<bool>("offTheScreen");
    // At these scales the window has been fitted: shrunk and moved onto the screen.
    QTest::newRow("within the screen") << QByteArray("1.25") << QPoint(150, 0) << false;
    QTest::newRow("partly off the screen") << QByteArray("1.5") << QPoint(500, 300) << true;
}

void TestWindowManager::staysWhereTheUserMovesIt()
{
    QFETCH(QByteArray, scale);
    QFETCH(QPoint, by);
    QFETCH(bool, offTheScreen);

    QProcess program;
    xcb_window_t window = 0;
    QRect fitted;
    startProgram(program, QSize(1366, 768), scale, window, fitted);
    if (QTest::currentTestFailed())
        return;
    XDisplay &x = m_screen->x();
    if (!x.hasTestExtension())
        QSKIP("the X server has no test extension to move the mouse with");
    QVERIFY(x.workArea().contains(fitted));

    // Now and then openbox misses a drag that begins the moment it is given; the user tries again.
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt)
        moved = x.dragTitleBar(window, by);
    const QRect dropped = fitted.translated(by);
    QCOMPARE(x.frameOf(window), dropped);
    QCOMPARE(x.workArea().contains(dropped), !offTheScreen);
    // Had the program anything left to do with the window, it has done it now.
    QCOMPARE(x.settledFrameOf(window), dropped);
    QVERIFY(endProgram(program));
}

QTEST_GUILESS_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"

#include "LoopbackHttpServer.h"
#include "WindowManagerKit.h"

// The dialogs the program opens over its main window, under a real window
// manager (openbox on Xvfb) on laptop screens at 100 to 175 % scaling: each
// lies, frame included, on the work area, its OK button on the screen, and a
// click of the mouse on OK closes it with OK.

using namespace wmkit;

class TestWindowManagerDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_screens.clear(); }
    void okIsOnTheScreen_data();
    void okIsOnTheScreen();

private:
    // The map's tiles come from a loopback server.
    LoopbackHttpServer m_tiles; // without a script it answers 404: the map stays empty
    WindowManagerScreens m_screens;
};

namespace {
// The probe's next line of output; empty if none comes.
QByteArray readLine(QProcess &probe)
{
    while (!probe.canReadLine()) {
        if (!probe.waitForReadyRead(20000))
            return QByteArray();
    }
    return probe.readLine().trimmed();
}
} // namespace

void TestWindowManagerDialogs::initTestCase()
{
    QVERIFY(m_tiles.listen());
}

void TestWindowManagerDialogs::okIsOnTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("scale");
    QTest::addColumn<QByteArray>("dialog");
    QTest::addColumn<QByteArray>("closed");

    const QSize laptop(1366, 768);
    QTest::newRow("map, 1366 x 768 at 125 %")
        << laptop << QByteArray("1.25") << QByteArray("map") << QByteArray("closed 1");
    QTest::newRow("map, 1366 x 768 at 150 %")
        << laptop << QByteArray("1.5") << QByteArray("map") << QByteArray("closed 1");
    QTest::newRow("map, 1366 x 768 at 175 %")
        << laptop << QByteArray("1.75") << QByteArray("map") << QByteArray("closed 1");
    QTest::newRow("map, 1280 x 720 at 125 %")
        << QSize(1280, 720) << QByteArray("1.25") << QByteArray("map") << QByteArray("closed 1");
    QTest::newRow("map, 1024 x 768 at 100 %")
        << QSize(1024, 768) << QByteArray("1") << QByteArray("map") << QByteArray("closed 1");
    QTest::newRow("device type, 1366 x 768 at 175 %")
        << laptop << QByteArray("1.75") << QByteArray("device type") << QByteArray("closed 1");
    QTest::newRow("message box with a long path, 1366 x 768 at 175 %")
        << laptop << QByteArray("1.75") << QByteArray("message") << QByteArray("closed");
}

void TestWindowManagerDialogs::okIsOnTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QByteArray, scale);
    QFETCH(QByteArray, dialog);
    QFETCH(QByteArray, closed);

    QString error;
    WindowManagerScreen *shown = m_screens.screen(screen, error);
    QVERIFY2(shown, qPrintable(error));
    XDisplay &x = shown->x();
    if (!x.hasTestExtension())
        QSKIP("the X server has no test extension to click with");

    QProcess probe;
    QProcessEnvironment env = shown->environment(scale);
    env.insert("NYKCONF_TILE_URL", m_tiles.url().toString() + "/{z}/{x}/{y}.png");
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTest(probe);
    probe.start(QStringLiteral(NYK_PROBE_PATH), {});
    QVERIFY2(probe.waitForStarted(10000), qPrintable(probe.errorString()));

    // The dialog opens over the main window once that has been placed.
    xcb_window_t mainWindow = 0;
    QTRY_VERIFY_WITH_TIMEOUT((mainWindow = x.clientOf(probe.processId())) != 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!x.frameOf(mainWindow).isNull(), 20000);
    QVERIFY(!x.settledFrameOf(mainWindow).isNull());
    probe.write(dialog + '\n');
    xcb_window_t window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = x.clientsOf(probe.processId()).value(1)) != 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!x.frameOf(window).isNull(), 20000);

    const QRect frame = x.settledFrameOf(window);
    const QRect workArea = x.workArea();
    QVERIFY2(
        workArea.contains(frame),
        qPrintable(QStringLiteral("frame %1 on the work area %2").arg(describe(frame), describe(workArea))));
    qInfo("frame %s", qPrintable(describe(frame)));

    probe.write("ok\n");
    const QList<QByteArray> words = readLine(probe).split(' ');
    QCOMPARE(words.value(0), QByteArray("ok"));
    const QRect ok(words.value(1).toInt(), words.value(2).toInt(), words.value(3).toInt(),
                   words.value(4).toInt());
    QVERIFY2(!ok.isEmpty() && x.clientRect(window).contains(ok) && workArea.contains(ok),
             qPrintable("OK " + describe(ok)));

    x.click(ok.center());
    QCOMPARE(readLine(probe), closed);
    QVERIFY(probe.waitForFinished(10000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestWindowManagerDialogs)
#include "tst_windowmanager_dialogs.moc"

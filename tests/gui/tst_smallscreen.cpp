#include "MainFrm.h"

#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

// The window on a laptop screen at 150 % scaling: 910 x 490 logical pixels,
// less than the window is laid out for and less than its usual minimum height;
// and on a screen lower than the minimum of the window's own layout.
class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void opensInsideTheScreen_data();
    void opensInsideTheScreen();
    void minimumGivesWay();
};

void TestSmallScreen::opensInsideTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    QTest::newRow("laptop") << "Laptop" << QSize(910, 490);
    // Header, footer and the smallest parameter area need about 180.
    QTest::newRow("lower than the layout") << "Strip" << QSize(800, 150);
}

void TestSmallScreen::opensInsideTheScreen()
{
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    TForm1 w;
    const auto screens = QGuiApplication::screens();
    const auto named = std::find_if(screens.begin(), screens.end(),
                                    [&screen](const QScreen *s) { return s->name() == screen; });
    QVERIFY(named != screens.end());
    if (*named != QGuiApplication::primaryScreen()) {
        w.setScreen(*named);
        w.move((*named)->availableGeometry().topLeft());
    }
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.screen(), *named);
    const QRect available = w.screen()->availableGeometry();
    QCOMPARE(available.size(), size);
    QVERIFY(!w.windowHandle()->frameMargins().isNull());

    QVERIFY2(available.contains(w.frameGeometry()), qPrintable(QString("frame %1,%2 %3x%4")
                                                                   .arg(w.frameGeometry().x())
                                                                   .arg(w.frameGeometry().y())
                                                                   .arg(w.frameGeometry().width())
                                                                   .arg(w.frameGeometry().height())));
    for (QWidget *button : {static_cast<QWidget *>(w.btnSave), static_cast<QWidget *>(w.btnClose),
                            static_cast<QWidget *>(w.btnOpen), static_cast<QWidget *>(w.btnNew)}) {
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(available.contains(onScreen), qPrintable(button->objectName()));
    }
}

void TestSmallScreen::minimumGivesWay()
{
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QMargins frame = w.windowHandle()->frameMargins();
    const int roomHeight = w.screen()->availableGeometry().height() - frame.top() - frame.bottom();
    // The window manager gets the minimum too, not only the resize handler.
    QCOMPARE(w.minimumSize(), QSize(750, roomHeight));
    w.resize(700, 300);
    QTRY_COMPARE(w.size(), QSize(750, roomHeight));
}

int main(int argc, char **argv)
{
    QTemporaryFile config;
    if (!config.open())
        return 1;
    config.write(R"({"windowFrameMargins": true,
                     "screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 910, "height": 490,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                                 {"name": "Strip", "x": 910, "y": 0, "width": 800, "height": 150,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"

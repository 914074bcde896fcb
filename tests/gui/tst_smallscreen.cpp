#include "LoopbackHttpServer.h"
#include "MainFrm.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

// The windows on a laptop screen at 150 % scaling: 910 x 490 logical pixels,
// less than the main window and the map dialog are laid out for and less than
// the main window's usual minimum height; and on a screen lower than the
// minimum of the main window's own layout and lower than the device-type dialog.
class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opensInsideTheScreen_data();
    void opensInsideTheScreen();
    void minimumGivesWay();
    void dialogsOpenInsideTheScreen_data();
    void dialogsOpenInsideTheScreen();

private:
    // The map's tiles come from a loopback server and stay in a folder of the test's own.
    LoopbackHttpServer m_tiles; // without a script it answers 404: the map stays empty
    QTemporaryDir m_cacheHome;
};

namespace {
QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Shows the window on the named screen, as the user would have it there.
bool showOn(QWidget &w, const QString &name)
{
    const auto screens = QGuiApplication::screens();
    const auto named =
        std::find_if(screens.begin(), screens.end(), [&name](const QScreen *s) { return s->name() == name; });
    if (named == screens.end())
        return false;
    if (*named != QGuiApplication::primaryScreen()) {
        w.setScreen(*named);
        w.move((*named)->availableGeometry().topLeft());
    }
    w.show();
    return QTest::qWaitForWindowExposed(&w) && w.screen() == *named;
}

// Runs `inspect` on the first modal window that opens, while it is open.
void whenModalOpens(QObject *context, const std::function<void(QWidget *)> &inspect)
{
    auto *poll = new QTimer(context);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, context, [poll, inspect] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        inspect(modal);
    });
    poll->start();
}
} // namespace

void TestSmallScreen::initTestCase()
{
    QVERIFY(m_tiles.listen());
    QVERIFY(m_cacheHome.isValid());
    qputenv("NYKCONF_TILE_URL", m_tiles.url().toEncoded() + "/{z}/{x}/{y}.png");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path()));
}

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
    QVERIFY(showOn(w, screen));
    const QRect available = w.screen()->availableGeometry();
    QCOMPARE(available.size(), size);
    QVERIFY(!w.windowHandle()->frameMargins().isNull());

    QTRY_VERIFY2(available.contains(w.frameGeometry()), qPrintable("frame " + describe(w.frameGeometry())));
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

// Each dialog opens over the main window, frame and OK button on the screen.
void TestSmallScreen::dialogsOpenInsideTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("map dialog, laptop") << "Laptop"
                                        << "map";
    QTest::newRow("map dialog, lower than its minimum") << "Strip"
                                                        << "map";
    QTest::newRow("device-type dialog, lower than it") << "Strip"
                                                       << "device type";
    QTest::newRow("message box with a long path, laptop") << "Laptop"
                                                          << "message";
    QTest::newRow("message box with a long path, lower than it") << "Strip"
                                                                 << "message";
}

void TestSmallScreen::dialogsOpenInsideTheScreen()
{
    QFETCH(QString, screen);
    QFETCH(QString, dialog);
    TForm1 w;
    QVERIFY(showOn(w, screen));
    QTRY_VERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));

    // Measured while the dialog is open, which it then leaves with Cancel or OK.
    QRect available;
    QRect frame;
    QRect client;
    QRect ok;
    bool opened = false;
    whenModalOpens(this, [&](QWidget *box) {
        opened = true;
        available = box->screen()->availableGeometry();
        // The window system takes the fitted place in its own time; where the
        // dialog is by then is checked below.
        if (QTest::qWaitForWindowExposed(box))
            (void)QTest::qWaitFor([&] { return available.contains(box->frameGeometry()); }, 2000);
        frame = box->frameGeometry();
        client = box->geometry();
        QAbstractButton *button = box->findChild<QPushButton *>(QStringLiteral("btnOK"));
        if (auto *message = qobject_cast<QMessageBox *>(box))
            button = message->button(QMessageBox::Ok);
        ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (auto *d = qobject_cast<QDialog *>(box))
            d->reject();
    });
    if (dialog == "map") {
        w.btnMapClick(nullptr);
    } else if (dialog == "device type") {
        QTest::mouseClick(w.btnNew, Qt::LeftButton);
    } else {
        // A deep folder, as a file error names it.
        const QString path =
            "/home/recordings/" + QStringLiteral("2024 survey, site north/").repeated(80) + "NYKCONF.xml";
        MessageBoxes::error(&w, QStringLiteral("Cannot open file %1. No such file or directory").arg(path));
    }
    QVERIFY(opened);
    QVERIFY2(available.contains(frame),
             qPrintable("frame " + describe(frame) + " on " + describe(available)));
    QVERIFY2(client.contains(ok) && available.contains(ok), qPrintable("OK " + describe(ok)));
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

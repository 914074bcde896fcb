#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/prctl.h>

// The program's window under a real window manager (openbox on Xvfb) on a
// 1366 x 768 laptop screen at 100, 125 and 150 % scaling. The window manager
// frames the window only after it is mapped; the frame, title bar included,
// must then lie on the work area, or the window cannot be dragged.

namespace {
// Xvfb, openbox and the program end with the test, also when it crashes or
// CTest kills it on its timeout.
void endWithTest(QProcess &process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What the X server and the window manager say, in the screen's own pixels.
class XDisplay
{
public:
    explicit XDisplay(const QByteArray &name) : m_connection(xcb_connect(name.constData(), nullptr))
    {
        if (isOpen())
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XDisplay() { xcb_disconnect(m_connection); }
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool isOpen() const { return !xcb_connection_has_error(m_connection); }
    xcb_window_t root() const { return m_root; }

    // The 32-bit values of a window's property; empty while it is not set.
    QList<quint32> property(xcb_window_t window, const char *name, xcb_atom_t type) const
    {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, atom(name), type, 0, 1024), nullptr),
            &std::free);
        if (!reply || reply->type != type || reply->format != 32)
            return {};
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }

    // The managed window that the process of this id shows.
    xcb_window_t clientOf(qint64 pid) const
    {
        for (quint32 window : property(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
            if (property(window, "_NET_WM_PID", XCB_ATOM_CARDINAL) == QList<quint32>{quint32(pid)})
                return window;
        }
        return 0;
    }

    // The window's client area on the screen; null while it is not shown.
    QRect clientRect(xcb_window_t window) const
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                            nullptr),
            &std::free);
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
            &std::free);
        const Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    // The window's frame on the screen; null until the window manager has framed it.
    QRect frameOf(xcb_window_t window) const
    {
        const QList<quint32> extents = property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        const QRect client = clientRect(window);
        if (extents.size() != 4 || client.isNull())
            return {};
        // Left, right, top, bottom.
        return client.marginsAdded(
            QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
    }

    QRect workArea() const
    {
        const QList<quint32> area = property(m_root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        return area.size() < 4 ? QRect() : QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    }

private:
    template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

    xcb_atom_t atom(const char *name) const
    {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};
} // namespace

class TestWindowManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void frameLiesOnTheWorkArea_data();
    void frameLiesOnTheWorkArea();

private:
    QTemporaryDir m_home;
    // The display, and a home of the test's own for openbox and the program.
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    QProcess m_xvfb;
    QProcess m_openbox;
    QByteArray m_display;
    std::unique_ptr<XDisplay> m_x;
};

void TestWindowManager::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The server picks a free display itself and names it on the given descriptor.
    endWithTest(m_xvfb);
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    QVERIFY2(m_xvfb.waitForStarted(10000), qPrintable("Xvfb: " + m_xvfb.errorString()));
    while (!m_xvfb.canReadLine())
        QVERIFY2(m_xvfb.waitForReadyRead(20000), "Xvfb names no display");
    m_display = ':' + m_xvfb.readLine().trimmed();
    m_x = std::make_unique<XDisplay>(m_display);
    QVERIFY2(m_x->isOpen(), m_display.constData());

    m_env.insert("DISPLAY", m_display);
    m_env.insert("HOME", m_home.path());
    m_env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    m_env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
    m_openbox.setProcessEnvironment(m_env);
    m_openbox.setStandardOutputFile(QProcess::nullDevice());
    m_openbox.setStandardErrorFile(QProcess::nullDevice());
    endWithTest(m_openbox);
    m_openbox.start(QStringLiteral("openbox"), {"--sm-disable"});
    QVERIFY2(m_openbox.waitForStarted(10000), qPrintable("openbox: " + m_openbox.errorString()));
    // Managing windows, the window manager announces itself on the root window.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_x->property(m_x->root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_x->workArea(), QRect(0, 0, 1366, 768), 20000);
}

void TestWindowManager::cleanupTestCase()
{
    for (QProcess *process : {&m_openbox, &m_xvfb}) {
        process->terminate();
        process->waitForFinished(10000);
    }
}

void TestWindowManager::frameLiesOnTheWorkArea_data()
{
    QTest::addColumn<QByteArray>("scale");
    // Where the screen has room, the window opens as laid out: 926 x 600.
    QTest::addColumn<QSize>("client");

    QTest::newRow("100 %") << QByteArray("1") << QSize(926, 600);
    QTest::newRow("125 %") << QByteArray("1.25") << QSize();
    QTest::newRow("150 %") << QByteArray("1.5") << QSize();
}

void TestWindowManager::frameLiesOnTheWorkArea()
{
    QFETCH(QByteArray, scale);
    QFETCH(QSize, client);

    QProcess program;
    QProcessEnvironment env = m_env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_SCALE_FACTOR", scale);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    endWithTest(program);
    program.start(QStringLiteral(NYK_PROGRAM_PATH), {});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

    xcb_window_t window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = m_x->clientOf(program.processId())) != 0, 20000);
    const QRect workArea = m_x->workArea();
    QRect frame;
    QTRY_VERIFY2_WITH_TIMEOUT(
        workArea.contains(frame = m_x->frameOf(window)),
        qPrintable(QStringLiteral("frame %1 on the work area %2").arg(describe(frame), describe(workArea))),
        10000);
    qInfo("frame %s", qPrintable(describe(frame)));
    if (client.isValid())
        QCOMPARE(m_x->clientRect(window).size(), client);

    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"

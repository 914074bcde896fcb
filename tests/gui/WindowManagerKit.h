#pragma once

// Shared helpers of the window-manager tests: an X server of a given screen
// size with an openbox of its own, and what the X server and the window
// manager say about the program's windows, in the screen's own pixels.

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/uio.h>

namespace wmkit {

// Xvfb, openbox and the programs end with the test, also when it crashes or
// CTest kills it on its timeout.
inline void endWithTest(QProcess &process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

inline QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class XDisplay
{
public:
    explicit XDisplay(const QByteArray &name) : m_connection(xcb_connect(name.constData(), nullptr))
    {
        if (!isOpen())
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // The programs answer a ping on the root window (Qt's answer is meant
        // for the root's own structure events).
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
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

    // The managed windows that the process of this id shows, oldest first.
    QList<xcb_window_t> clientsOf(qint64 pid) const
    {
        QList<xcb_window_t> clients;
        for (quint32 window : property(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
            if (property(window, "_NET_WM_PID", XCB_ATOM_CARDINAL) == QList<quint32>{quint32(pid)})
                clients << window;
        }
        return clients;
    }
    xcb_window_t clientOf(qint64 pid) const { return clientsOf(pid).value(0, 0); }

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

    // The frame around the client area; null until the window manager has framed it.
    QMargins extentsOf(xcb_window_t window) const
    {
        const QList<quint32> extents = property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        if (extents.size() != 4)
            return {};
        // Left, right, top, bottom.
        return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    }

    // The window's frame on the screen; null until the window manager has framed it.
    QRect frameOf(xcb_window_t window) const
    {
        const QMargins extents = extentsOf(window);
        const QRect client = clientRect(window);
        if (extents.isNull() || client.isNull())
            return {};
        return client.marginsAdded(extents);
    }

    QRect workArea() const
    {
        const QList<quint32> area = property(m_root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        return area.size() < 4 ? QRect() : QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    }

    // Returns once the program of this window has acted on every event the X
    // server sent it before, and the window manager on every request that came
    // of it: a window that is still being placed has moved by then.
    bool waitUntilQuiet(xcb_window_t window)
    {
        // A program answers a ping while it reads its events and acts on them
        // after; the answer to a second ping comes after it has acted.
        return ping(window) && ping(window) && pingWindowManager();
    }

    // The frame once it stays where it is, as far as the program and the window
    // manager are concerned; null if they keep moving it.
    QRect settledFrameOf(xcb_window_t window)
    {
        for (int round = 0; round < 20; ++round) {
            const QRect before = frameOf(window);
            if (!waitUntilQuiet(window))
                return {};
            const QRect after = frameOf(window);
            if (!after.isNull() && after == before)
                return after;
        }
        return {};
    }

    // What a hand on the mouse does, through the X server's test extension;
    // false where the server has none.
    bool hasTestExtension()
    {
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &m_xtest);
        return extension && extension->present;
    }
    void click(const QPoint &at)
    {
        fakeInput(XCB_MOTION_NOTIFY, 0, at);
        fakeInput(XCB_BUTTON_PRESS, 1);
        fakeInput(XCB_BUTTON_RELEASE, 1);
        xcb_flush(m_connection);
    }
    // Drags the window by its title bar with the first button held, as a hand
    // on the mouse does, and lets go once the window manager has moved the
    // window there; false if it did not take the drag. It moves the window
    // after its own fashion: the pointer moves on only once it has seen each
    // step, and the button is let go once the window has arrived.
    bool dragTitleBar(xcb_window_t window, const QPoint &by)
    {
        const QRect start = frameOf(window);
        const QPoint from(start.left() + start.width() / 3, start.top() + extentsOf(window).top() / 2);
        fakeInput(XCB_MOTION_NOTIFY, 0, from);
        fakeInput(XCB_BUTTON_PRESS, 1);
        constexpr int Steps = 8;
        bool seen = true;
        for (int step = 1; step <= Steps && seen; ++step) {
            fakeInput(XCB_MOTION_NOTIFY, 0, from + by * step / Steps);
            xcb_flush(m_connection);
            seen = pingWindowManager();
        }
        const bool arrived =
            seen && QTest::qWaitFor([&] { return frameOf(window) == start.translated(by); }, 10000);
        fakeInput(XCB_BUTTON_RELEASE, 1);
        xcb_flush(m_connection);
        return pingWindowManager() && arrived;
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

    // Waits for an event that `wanted` accepts; the others are dropped.
    bool waitForEvent(const std::function<bool(const xcb_generic_event_t *)> &wanted, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool found = wanted(event);
                std::free(event);
                if (found)
                    return true;
            }
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (poll(&descriptor, 1, int(qMax<qint64>(1, deadline.remainingTime()))) < 0 || !isOpen())
                return false;
        }
        return false;
    }

    bool ping(xcb_window_t window)
    {
        const xcb_atom_t pingAtom = atom("_NET_WM_PING");
        const quint32 stamp = ++m_stamp;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = pingAtom;
        message.data.data32[1] = stamp;
        message.data.data32[2] = window;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
        return waitForEvent(
            [pingAtom, stamp](const xcb_generic_event_t *event) {
                const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(event);
                return (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                       answer->data.data32[0] == pingAtom && answer->data.data32[1] == stamp;
            },
            20000);
    }

    // The window manager answers a request for frame extents in the order of
    // the requests it has; the answer is a property of a window of the test's own.
    bool pingWindowManager()
    {
        if (!m_asking) {
            m_asking = xcb_generate_id(m_connection);
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_asking, m_root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        }
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_asking;
        message.type = atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
        const xcb_window_t asking = m_asking;
        return waitForEvent(
            [asking, extents](const xcb_generic_event_t *event) {
                const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                return (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->window == asking &&
                       change->atom == extents;
            },
            20000);
    }

    // XTEST's FakeInput request, which libxcb itself sends without the extension's library.
    void fakeInput(uint8_t type, uint8_t detail, const QPoint &at = QPoint())
    {
        struct Request
        {
            uint8_t majorOpcode;
            uint8_t minorOpcode;
            uint16_t length;
            uint8_t type;
            uint8_t detail;
            uint8_t pad0[2];
            uint32_t time;
            xcb_window_t root;
            uint8_t pad1[8];
            int16_t rootX;
            int16_t rootY;
            uint8_t pad2[7];
            uint8_t deviceId;
        };
        static_assert(sizeof(Request) == 36, "the request's size on the wire");
        Request request{};
        request.type = type;
        request.detail = detail;
        request.root = m_root;
        request.rootX = int16_t(at.x());
        request.rootY = int16_t(at.y());
        // Two spare entries before the request are libxcb's own.
        iovec parts[4] = {{}, {}, {&request, sizeof request}, {nullptr, 0}};
        const xcb_protocol_request_t protocol = {1, &m_xtest, 2 /* FakeInput */, 1};
        xcb_send_request(m_connection, 0, parts + 2, &protocol);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_asking = 0;
    quint32 m_stamp = 0;
    xcb_extension_t m_xtest = {"XTEST", 0};
};

// An X server with a screen of the given size and openbox managing it, with a
// home of its own for openbox and the programs it shows.
class WindowManagerScreen
{
public:
    ~WindowManagerScreen()
    {
        m_x.reset();
        for (QProcess *process : {&m_openbox, &m_xvfb}) {
            process->terminate();
            process->waitForFinished(10000);
        }
    }

    // An empty text, or what went wrong.
    QString start(const QSize &size)
    {
        if (!m_home.isValid())
            return QStringLiteral("no temporary folder");
        // The server picks a free display itself and names it on the given descriptor.
        endWithTest(m_xvfb);
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {"-displayfd", "1", "-screen", "0",
                      QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten", "tcp"});
        if (!m_xvfb.waitForStarted(10000))
            return "Xvfb: " + m_xvfb.errorString();
        while (!m_xvfb.canReadLine()) {
            if (!m_xvfb.waitForReadyRead(20000))
                return QStringLiteral("Xvfb names no display");
        }
        m_display = ':' + m_xvfb.readLine().trimmed();
        m_x = std::make_unique<XDisplay>(m_display);
        if (!m_x->isOpen())
            return QStringLiteral("no connection to ") + m_display;

        m_env.insert("DISPLAY", m_display);
        m_env.insert("HOME", m_home.path());
        m_env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        m_env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        m_openbox.setProcessEnvironment(m_env);
        m_openbox.setStandardOutputFile(QProcess::nullDevice());
        m_openbox.setStandardErrorFile(QProcess::nullDevice());
        endWithTest(m_openbox);
        m_openbox.start(QStringLiteral("openbox"), {"--sm-disable"});
        if (!m_openbox.waitForStarted(10000))
            return "openbox: " + m_openbox.errorString();
        // Managing windows, the window manager announces itself on the root window.
        if (!QTest::qWaitFor(
                [this, size] {
                    return !m_x->property(m_x->root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW)
                                .isEmpty() &&
                           m_x->workArea() == QRect(QPoint(0, 0), size);
                },
                20000))
            return QStringLiteral("openbox manages no windows");
        return QString();
    }

    XDisplay &x() { return *m_x; }
    // The environment of a program shown on this screen at the given scale.
    QProcessEnvironment environment(const QByteArray &scale) const
    {
        QProcessEnvironment env = m_env;
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_SCALE_FACTOR", scale);
        return env;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    QProcess m_xvfb;
    QProcess m_openbox;
    QByteArray m_display;
    std::unique_ptr<XDisplay> m_x;
};

// One screen of each size, started when a test first needs it.
class WindowManagerScreens
{
public:
    // Null where the screen could not be started; `error` says why.
    WindowManagerScreen *screen(const QSize &size, QString &error)
    {
        const QString key = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        auto &screen = m_screens[key];
        if (!screen) {
            screen = std::make_unique<WindowManagerScreen>();
            error = screen->start(size);
            if (!error.isEmpty()) {
                screen.reset();
                return nullptr;
            }
        }
        return screen.get();
    }
    void clear() { m_screens.clear(); }

private:
    std::map<QString, std::unique_ptr<WindowManagerScreen>> m_screens;
};

} // namespace wmkit

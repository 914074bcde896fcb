// Loaded into a Qt program through QT_QPA_GENERIC_PLUGINS, it acts once the
// program's first window has been exposed and drawn and the event loop has
// run dry, without changing the program:
//   startupquit   ends the program, so that the editor and a bare window are
//                 timed to the same point;
//   startupready  writes "ready" to standard output and lets the program run,
//                 so that a test waits for the window instead of a fixed time.
#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
class WhenDrawn : public QObject
{
public:
    explicit WhenDrawn(std::function<void()> action) : m_action(std::move(action)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_armed && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_armed = true;
                // Widgets paint inside the expose; the zero timer fires once
                // that and everything queued behind it are done.
                QTimer::singleShot(0, qApp, m_action);
            }
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_armed = false;
};

void reportReady()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}
} // namespace

class StartupQuitPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startupquit.json")

public:
    QObject *create(const QString &key, const QString &options) override
    {
        Q_UNUSED(options);
        std::function<void()> action;
        if (key.compare(QLatin1String("startupquit"), Qt::CaseInsensitive) == 0)
            action = &QCoreApplication::quit;
        else if (key.compare(QLatin1String("startupready"), Qt::CaseInsensitive) == 0)
            action = &reportReady;
        else
            return nullptr;
        // The application deletes what its generic plugins create.
        auto *filter = new WhenDrawn(action);
        qApp->installEventFilter(filter);
        return filter;
    }
};

#include "StartupQuitPlugin.moc"

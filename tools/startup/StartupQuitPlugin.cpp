// Loaded into a Qt program through QT_QPA_GENERIC_PLUGINS=startupquit, it
// ends the program once its first window has been exposed and drawn and the
// event loop has run dry, so that the editor and a bare window are timed to
// the same point without changing either program.
#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWindow>

namespace {
class QuitWhenDrawn : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_armed && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                m_armed = true;
                // Widgets paint inside the expose; the zero timer fires once
                // that and everything queued behind it are done.
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        }
        return false;
    }

private:
    bool m_armed = false;
};
} // namespace

class StartupQuitPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startupquit.json")

public:
    QObject *create(const QString &key, const QString &options) override
    {
        Q_UNUSED(options);
        if (key.compare(QLatin1String("startupquit"), Qt::CaseInsensitive) != 0)
            return nullptr;
        // The application deletes what its generic plugins create.
        auto *filter = new QuitWhenDrawn;
        qApp->installEventFilter(filter);
        return filter;
    }
};

#include "StartupQuitPlugin.moc"

#include "ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
// While the window manager builds a frame, X11 can report it inside out, or none.
bool isKnown(const QMargins &frame)
{
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
           frame.bottom() >= 0;
}

bool isGivenToWindowManager(const QWidget *window)
{
    return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}
} // namespace

void ScreenFit::install(QWidget *window)
{
    Q_ASSERT(window->isWindow());
    if (window->findChild<ScreenFit *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new ScreenFit(window));
}

ScreenFit::ScreenFit(QWidget *window) : QObject(window), m_window(window) {}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            // The window has its handle now, and the window system has not shown it yet.
            if (m_handle != m_window->windowHandle()) {
                if (m_handle)
                    m_handle->removeEventFilter(this);
                m_handle = m_window->windowHandle();
                m_handle->installEventFilter(this);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Sized or placed by the program while shown. A window of a fixed
            // size sizes itself anew now and then (a message box on a layout
            // request): it is placed anew once the window system reports the
            // size. Any other size or place is the program's own choice once
            // the window has been placed.
            if (event->spontaneous() || m_fitting || !m_window->isVisible())
                break;
            m_watch.placedByProgram(m_window->geometry(),
                                    event->type() == QEvent::Resize &&
                                        m_window->minimumSize() == m_window->maximumSize());
            break;
        case QEvent::Hide:
            m_watch.stop();
            break;
        case QEvent::WindowStateChange:
            if (isGivenToWindowManager(m_window))
                m_watch.stop();
            break;
        default:
            break;
        }
    } else if (watched == m_handle) {
        switch (event->type()) {
        case QEvent::Show:
            // After the window's own show handling, in which a message box sizes itself.
            m_watch.start();
            fitBeforeShowing();
            m_reported = m_window->geometry();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The window system's report. The window's geometry tells what the
            // program asked for as well, which is not yet where the window is.
            m_reported = m_handle->geometry();
            followLater();
            break;
        case QEvent::Expose:
            // On the screen now, where it was last reported: followed at once,
            // before the program changes anything more.
            follow();
            break;
        default:
            break;
        }
    }
    return false;
}

QMargins ScreenFit::frame() const
{
    QMargins frame = m_handle->frameMargins();
    // Before the window manager has framed a dialog, its owner's frame is the best guess.
    if (!isKnown(frame) && m_handle->transientParent())
        frame = m_handle->transientParent()->frameMargins();
    if (!isKnown(frame))
        frame = QMargins();
    return frameWithRoundingSlack(frame, m_handle->devicePixelRatio());
}

void ScreenFit::fitMinimum(const QRect &available, const QMargins &frame)
{
    if (m_window->minimumSize() != m_givenMinimum)
        m_wantedMinimum = m_window->minimumSize();
    m_givenMinimum = minimumOnScreen(m_wantedMinimum, available, frame);
    changeAsFit([this] { m_window->setMinimumSize(m_givenMinimum); });
}

void ScreenFit::changeAsFit(const std::function<void()> &change)
{
    m_fitting = true;
    change();
    m_fitting = false;
}

void ScreenFit::fitBeforeShowing()
{
    if (isGivenToWindowManager(m_window))
        return;
    const QRect available = m_handle->screen()->availableGeometry();
    const QMargins frame = this->frame();
    fitMinimum(available, frame);
    const QRect geometry = m_window->geometry();
    const QRect fitted = fitOnScreen(geometry, available, frame);
    if (fitted == geometry)
        return;
    // A window whose place nobody chose is placed by the window manager, which
    // knows its frame: it only gets the size.
    if (m_window->testAttribute(Qt::WA_Moved) || m_handle->transientParent())
        changeAsFit([this, fitted] { m_window->setGeometry(fitted); });
    else
        changeAsFit([this, fitted] { m_window->resize(fitted.size()); });
}

void ScreenFit::followLater()
{
    // Once the window has taken over what the window system reported.
    if (!m_followPending) {
        m_followPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_followPending = false;
                follow();
            },
            Qt::QueuedConnection);
    }
}

void ScreenFit::follow()
{
    if (!m_handle || !m_window->isVisible() || isGivenToWindowManager(m_window))
        return;
    const QRect available = m_handle->screen()->availableGeometry();
    const QMargins frame = this->frame();
    fitMinimum(available, frame);
    const QRect fitted = fitOnScreen(m_reported, available, frame);
    const QRect ask = m_watch.report(m_reported, fitted, m_handle->isExposed());
    if (!ask.isNull())
        changeAsFit([this, ask] { m_window->setGeometry(ask); });
}

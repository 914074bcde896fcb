#include "MainFrm.h"

#include "Helper.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace {
// Runs a call when the mouse button that is down is released, before the
// release reaches the control under the mouse and runs its command.
class MouseReleaseHook : public QObject
{
public:
    MouseReleaseHook(QObject *owner, std::function<void()> call) : QObject(owner), m_call(std::move(call))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            deleteLater();
            m_call();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_call;
};

void runAtMouseRelease(QObject *owner, std::function<void()> call)
{
    new MouseReleaseHook(owner, std::move(call));
}
} // namespace

void TForm1::edtEmailFromExit(QObject *Sender)
{
    const auto *field = qobject_cast<const QLineEdit *>(Sender);
    if (!field)
        return;
    const QString text = field->text();
    if (text.isEmpty() || ValidEmail(text))
        return;
    // The box waits until the action that moved the focus is complete: a modal
    // box in the middle of a click would swallow it. A command that the click
    // runs shows the box first (showDueEmailCheck), so that it never comes
    // under the command's own boxes or after the window is gone.
    m_emailCheckDue = true;
    const auto afterwards = [this] { QTimer::singleShot(0, this, [this] { showDueEmailCheck(); }); };
    if (m_leftByMouse)
        runAtMouseRelease(this, afterwards);
    else
        afterwards();
}

void TForm1::showDueEmailCheck()
{
    if (!m_emailCheckDue || !isVisible())
        return;
    m_emailCheckDue = false;
    MessageBoxes::error(this, QStringLiteral("Invalid email address format."));
}

void TForm1::edtGSMNumberChange(QObject *Sender)
{
    lblSMSPhoneNumber->setText(QLatin1Char('+') + edtGSMNumberCode->text() + edtGSMNumber->text());
    OnValuesChange(Sender);
}

void TForm1::mnuShowHidePasswordClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    for (QLineEdit *password : {edtAPNPW, edtSMTPPW})
        password->setEchoMode(password->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                          : QLineEdit::Password);
    mnuShowHidePassword->setText(edtAPNPW->echoMode() == QLineEdit::Password
                                     ? QStringLiteral("Show Passwords")
                                     : QStringLiteral("Hide Passwords"));
}

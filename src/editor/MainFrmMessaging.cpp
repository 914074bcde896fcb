#include "MainFrm.h"

#include "Helper.h"
#include "MessageBoxes.h"

#include <QTimer>

void TForm1::edtEmailFromExit(QObject *Sender)
{
    const auto *field = qobject_cast<const QLineEdit *>(Sender);
    if (!field)
        return;
    const QString text = field->text();
    if (text.isEmpty() || ValidEmail(text))
        return;
    // The box waits until the focus has settled on the control the user went
    // to: a modal box in the middle of a focus change would swallow the click
    // that moved the focus.
    QTimer::singleShot(
        0, this, [this] { MessageBoxes::error(this, QStringLiteral("Invalid email address format.")); });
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

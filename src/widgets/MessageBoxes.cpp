/*
 * Wraps QMessageBox in modal helpers that share one title, plain-text rendering and screen
 * fitting. Each public function picks an icon, the buttons and the default button, then maps the
 * pressed button to its result.
 */
#include "MessageBoxes.h"

#include "ScreenFit.h"

namespace {
// The boxes are titled with the program's name; the application has no
// display name, so that the window titles stay exactly their captions.
const QString Title = QStringLiteral("NYKCONF Editor");

QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton)
{
    // A local box run by exec blocks until it is closed and is destroyed on return, and its screen
    // fit ends with it.
    QMessageBox box(icon, Title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // Plain text shows markup-like characters in a message, such as those in a file name,
    // literally.
    box.setTextFormat(Qt::PlainText);
    ScreenFit::install(&box);
    // exec returns the pressed standard button's value, which is cast back to the enum.
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

void MessageBoxes::error(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxes::information(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxes::warningOkCancel(QWidget *parent, const QString &text)
{
    // Any answer but OK counts as false.
    return show(parent, QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

bool MessageBoxes::confirmOkCancel(QWidget *parent, const QString &text)
{
    return show(parent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Ok) == QMessageBox::Ok;
}

QMessageBox::StandardButton MessageBoxes::askYesNoCancel(QWidget *parent, const QString &text)
{
    return show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes);
}

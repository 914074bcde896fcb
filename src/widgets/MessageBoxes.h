#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's modal boxes. Failures are shown, never fatal.
namespace MessageBoxes {
void error(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &text);
// A warning that guards an operation: true for OK, false for Cancel.
bool warningOkCancel(QWidget *parent, const QString &text);
// A confirmation that guards an operation: true for OK, false for Cancel.
bool confirmOkCancel(QWidget *parent, const QString &text);
// Yes, No or Cancel.
QMessageBox::StandardButton askYesNoCancel(QWidget *parent, const QString &text);
} // namespace MessageBoxes

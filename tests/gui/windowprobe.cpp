// Shows the program's main window and, when the window-manager test asks for
// it, one of the dialogs the program opens over it, so that the test can look
// at them through the X server and click them as a user would.
//
// Commands on standard input, one a line:
//   map | device type | message   opens that dialog modally over the main window
//   ok                            prints "ok X Y W H": the open dialog's OK
//                                 button on the screen, in device pixels
// When the dialog has closed, the probe prints "closed R" with the dialog's
// result and ends.

#include "Helper.h"
#include "MainFrm.h"
#include "MessageBoxes.h"
#include "XT_FMXHints.h"
#include "dlgChooseDevType.h"
#include "dlgMap.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The button's place on the screen as the window system has it.
QRect onDevice(const QWidget *button)
{
    const QScreen *screen = button->screen();
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = button->devicePixelRatioF();
    const QPoint topLeft = origin + (button->mapToGlobal(QPoint(0, 0)) - origin) * ratio;
    return QRect(topLeft, button->size() * ratio);
}

QWidget *okButton(QWidget *dialog)
{
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        return box->button(QMessageBox::Ok);
    return dialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
}

void open(TForm1 &form, const QString &dialog)
{
    if (dialog == QLatin1String("map")) {
        TMapDlg map(&form);
        map.SetLat(47.3769);
        map.setLon(8.5417);
        say(QStringLiteral("closed %1").arg(map.exec()));
    } else if (dialog == QLatin1String("device type")) {
        TChooseDevTypeDialog choose(&form);
        say(QStringLiteral("closed %1").arg(choose.exec()));
    } else if (dialog == QLatin1String("message")) {
        // A deep folder, as a file error names it.
        const QString path =
            "/home/recordings/" + QStringLiteral("2024 survey, site north/").repeated(80) + "NYKCONF.xml";
        MessageBoxes::error(&form,
                            QStringLiteral("Cannot open file %1. No such file or directory").arg(path));
        say(QStringLiteral("closed"));
    } else {
        say(QStringLiteral("unknown ") + dialog);
        return;
    }
    QCoreApplication::quit();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetApplicationIdentity();
    InitHintSetting();
    TForm1 form{QStringList()};
    form.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&form, &input, &pending] {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(bytes, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString command = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (command == QLatin1String("ok")) {
                QWidget *dialog = QApplication::activeModalWidget();
                QWidget *button = dialog ? okButton(dialog) : nullptr;
                const QRect r = button ? onDevice(button) : QRect();
                say(QStringLiteral("ok %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
            } else {
                // Modal: opened from the event loop, so that this handler reads the next command.
                QTimer::singleShot(0, &form, [&form, command] { open(form, command); });
            }
        }
    });
    return app.exec();
}

#include "Helper.h"
#include "MainFrm.h"
#include "XT_FMXHints.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Runs the calls still queued for the main thread once more before the end.
void DoneApplication()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// SIGTERM and SIGINT end the message loop, so the program shuts down as if closed.
void quitOnSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app]() {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char *argv[])
{
    // Under a file-size limit a write then fails with EFBIG, so a save reports
    // its error and the edits stay, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    SetApplicationIdentity();
    qAddPostRoutine(DoneApplication);
    quitOnSignals(app);
    InitHintSetting();

    TForm1 Form1(app.arguments().mid(1));
    Form1.show();
    return app.exec();
}

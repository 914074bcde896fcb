#include "Helper.h"
#include "MessageBoxes.h"
#include "ModalAnswerer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void runsUntilTerminated();
    void windowTitlesAreTheirCaptions();
    void messageBoxesNameTheProgram();
    void leavesNoDialogSettingsWhenNoDialogWasOpened();
};

namespace {
// Starts the editor on the offscreen platform with the start-up plugin, which
// writes "ready" to its output once the window is drawn and the event loop
// has run dry.
void startEditor(QProcess &program, QProcessEnvironment env)
{
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", QStringLiteral(NYK_STARTUP_PLUGINS));
    env.insert("QT_QPA_GENERIC_PLUGINS", "startupready");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(NYK_PROGRAM_PATH), {});
}

// Whether the program reports its window drawn, generously timed for a busy machine.
bool windowDrawn(QProcess &program)
{
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!output.contains("ready\n")) {
        if (!program.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        output += program.readAllStandardOutput();
    }
    return true;
}
} // namespace

void TestProgram::runsUntilTerminated()
{
    QProcess program;
    startEditor(program, QProcessEnvironment::systemEnvironment());
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QVERIFY(windowDrawn(program));
    QCOMPARE(program.state(), QProcess::Running);

    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// The platform adds the application display name to every window title once a
// program sets one; a display name left unset follows the application name.
void TestProgram::windowTitlesAreTheirCaptions()
{
    SetApplicationIdentity();
    const QString name = QCoreApplication::applicationName();
    QCOMPARE(name, QStringLiteral("NYKCONFEditor"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Korvath AG"));

    QCoreApplication::setApplicationName(QStringLiteral("renamed"));
    const QString displayName = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(name);
    QCOMPARE(displayName, QStringLiteral("renamed"));
}

void TestProgram::messageBoxesNameTheProgram()
{
    SetApplicationIdentity();
    QString title;
    ModalAnswerer answerer;
    answerer.handle([&title](QWidget *box) {
        title = box->windowTitle();
        static_cast<QDialog *>(box)->accept();
    });
    MessageBoxes::information(nullptr, QStringLiteral("Parameters saved."));
    QCOMPARE(title, QStringLiteral("NYKCONF Editor"));
}

// A run that opens no file dialog leaves no file-dialog settings behind.
void TestProgram::leavesNoDialogSettingsWhenNoDialogWasOpened()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    startEditor(program, env);
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QVERIFY(windowDrawn(program));
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

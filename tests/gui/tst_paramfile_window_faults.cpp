// Parameter files that the window refuses to read, and saves that fail: the window keeps its
// file and the old bytes stay whole.
#include "Helper.h"
#include "HostileXml.h"
#include "ParamFileTestKit.h"
#include "Sanitizer.h"
#include "WriteObstacles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace kit;

class TestParamFileWindowFaults : public QObject, protected WindowFileFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    }

    // A read that stops reports the file and why, then the bad format; the
    // half-read window must not keep the previous file as its target.
    void readsThatStop_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("switched");
        QTest::newRow("child element")
            << QByteArray("<NykConf><TIMEZONE>3<X/></TIMEZONE></NykConf>") << "TIMEZONE" << true;
        QTest::newRow("comment beside the text")
            << QByteArray("<NykConf><TIMEZONE>3<!-- h --></TIMEZONE></NykConf>") << "TIMEZONE" << true;
        QTest::newRow("start mode no integer")
            << QByteArray("<NykConf><RECDLY_T1STARTMODE>Sunset</RECDLY_T1STARTMODE></NykConf>") << "Sunset"
            << true;
        // A box lays its text out whole at every repaint: the file's own words are quoted short.
        QTest::newRow("start mode of a megabyte")
            << "<NykConf><RECDLY_T1STARTMODE>" + QByteArray(1024 * 1024, 'x') +
                   "</RECDLY_T1STARTMODE></NykConf>"
            << QStringLiteral("'%1\u2026' is not a valid integer value").arg(QString(39, 'x')) << true;
        QTest::newRow("start mode empty")
            << QByteArray("<NykConf><RECDLY_T1STARTMODE/></NykConf>") << "''" << true;
        QTest::newRow("not well-formed") << QByteArray("<NykConf><TIMEZONE>3</NykConf>") << "line 1" << false;
        QTest::newRow("empty file") << QByteArray() << "" << false;
        QTest::newRow("declared entities")
            << QByteArray("<!DOCTYPE NykConf [<!ENTITY e \"5\">]><NykConf><TIMEZONE>&e;</TIMEZONE></NykConf>")
            << "entities" << false;
        QTest::newRow("lone surrogate through UTF-7")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<NykConf><DMCUSTOM_L1>a+2AA-"
                          "</DMCUSTOM_L1><POSTTRIG_IGNORE_S/></NykConf>")
            << "line 2, column 24" << false;
        QTest::newRow("200,000 attributes on the root")
            << "<NykConf" + hostile::attributes(200000) + "><TIMEZONE>3</TIMEZONE></NykConf>"
            << "NykConf carries more than 8 attributes" << false;
        QByteArray keyAttributes = "<NykConf>";
        for (int k = 0; k < 5; ++k)
            keyAttributes += "<TRIG_PAR" + QByteArray::number(k) + hostile::attributes(40000) +
                             ">1</TRIG_PAR" + QByteArray::number(k) + ">";
        QTest::newRow("40,000 attributes on each of five keys")
            << keyAttributes + "</NykConf>"
            << "TRIG_PAR0 carries more than 8 attributes" << false;
        QTest::newRow("nested 150,000 deep")
            << "<NykConf><TIMEZONE>" + hostile::nested(150000) + "</TIMEZONE></NykConf>"
            << "nest more than 8 deep" << false;
        // A document type that declares many attributes, of any type and
        // default, in one list, in many, or over many document types; or
        // many declarations of any other kind.
        const QByteArray keys = "<NykConf><TIMEZONE>3</TIMEZONE></NykConf>";
        const QList<QByteArray> kinds = hostile::attributeKinds();
        const QString declared = "The document type declares more than 8 attributes";
        for (const QByteArray &type : hostile::attributeTypes()) {
            QTest::newRow(("80,000 declared attributes " + type + " without a default").constData())
                << "<!DOCTYPE NykConf [" +
                       hostile::attributeList("NykConf", 80000, {type + " #IMPLIED", type + " #REQUIRED"}) +
                       "]>" + keys
                << declared << false;
        }
        QList<QByteArray> withDefault;
        for (const QByteArray &type : hostile::attributeTypes())
            withDefault << type + " #FIXED \"u\"" << type + " 'u'";
        QTest::newRow("80,000 declared attributes with a default")
            << "<!DOCTYPE NykConf [" + hostile::attributeList("NykConf", 80000, withDefault) + "]>" + keys
            << declared << false;
        // Without a default, which an earlier check let pass.
        const QList<QByteArray> plain = hostile::attributeKindsWithoutDefault();
        QByteArray lists, types;
        for (int i = 0; i < 80000; ++i) {
            const QByteArray one =
                hostile::attributeList("K" + QByteArray::number(i), 1, {plain.at(i % plain.size())});
            lists += one;
            if (i < 60000)
                types += "<!DOCTYPE NykConf [" + one + "]>";
        }
        QTest::newRow("80,000 lists of one declared attribute")
            << "<!DOCTYPE NykConf [" + lists + "]>" + keys << declared << false;
        QTest::newRow("60,000 document types of one declared attribute") << types + keys << declared << false;
        QTest::newRow("document type inside the root")
            << "<NykConf><!DOCTYPE NykConf [" + hostile::attributeList("NykConf", 80000, plain) +
                   "]><TIMEZONE>3</TIMEZONE></NykConf>"
            << declared << false;
        for (const QByteArray &kind : hostile::declarationKinds())
            QTest::newRow(("4 MiB of " + kind).constData())
                << "<!DOCTYPE NykConf [" + kind.repeated(int(maxParamFileSize - 200) / kind.size()) + "]>" +
                       keys
                << "The document type holds more than 1024 declarations" << false;
        QTest::newRow("a comment of 4 MiB in the document type")
            << "<!DOCTYPE NykConf [<!--" + QByteArray(int(maxParamFileSize) - 200, 'c') + "-->]>" + keys
            << "The document type is longer than 65536 characters" << false;
        QTest::newRow("CDATA with a lone quote, then 200,000 attributes")
            << "<NykConf><DMCUSTOM_L1><![CDATA[\"]]></DMCUSTOM_L1><TIMEZONE" + hostile::attributes(200000) +
                   ">3</TIMEZONE></NykConf>"
            << "TIMEZONE carries more than 8 attributes" << false;
    }

    void readsThatStop()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        QFETCH(bool, switched);
        const QString previous = writeTemp(readBytes(fixture("NYKCONF.xml")));
        TForm1 form;
        openQuietly(form, previous);
        form.edtDelayDays->setValue(77);
        QVERIFY(form.FChanged);

        const QString path = writeTemp(file);
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        answerer.press(QMessageBox::Ok);
        QElapsedTimer timer;
        timer.start();
        form.TryOpenFile(path);
        // Whatever the file's structure, the user hears of it at once.
        QVERIFY2(timer.elapsed() < 5000 * sanitizerSlowdown, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(answerer.texts().size(), 2);
        const QStringList lines = answerer.texts().first().split(PlatformLineBreak());
        QCOMPARE(lines.value(0), QStringLiteral("Can not read %1.").arg(path));
        QVERIFY2(lines.value(1).contains(reason), qPrintable(lines.value(1)));
        QVERIFY(!lines.value(1).isEmpty());
        QCOMPARE(answerer.texts().last(), QStringLiteral("Invalid file format"));
        QVERIFY(!form.FChanged);
        QCOMPARE(readBytes(path), file);
        if (switched) {
            QCOMPARE(form.lblLocation->text(), QStringLiteral("Open or create new..."));
            QVERIFY(!form.btnSave->isEnabled());
            QVERIFY(!form.pnlClient->isEnabled());
            QVERIFY(!form.cbProfiles->isEnabled());
        } else {
            QCOMPARE(form.lblLocation->text(), previous);
            QVERIFY(form.btnSave->isEnabled());
            QCOMPARE(form.edtDelayDays->value(), 77.0);
        }
    }

    void credentialThatIsNoTextStopsTheRead()
    {
        NYK_NEEDS_DEVICE_TYPES();
        TForm1 form;
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        answerer.press(QMessageBox::Ok);
        openSnippet(form, "<GPRS_UN>YWJj</GPRS_UN><GPRS_PW>/w==</GPRS_PW><SMTP_SRV>s</SMTP_SRV>", "NykCConf");
        QCOMPARE(answerer.texts().size(), 2);
        QVERIFY(answerer.texts().first().startsWith("Can not read "));
        QCOMPARE(form.edtAPNUN->text(), QStringLiteral("abc"));
        QVERIFY(form.edtSMTPServer->text() != QStringLiteral("s")); // read no further
        QVERIFY(!form.btnSave->isEnabled());
    }

    void unwritablePathKeepsTheFlag_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing folder") << "missing/NYKCONF.xml";
        QTest::newRow("folder in the file's place") << "folder.xml";
    }

    void unwritablePathKeepsTheFlag()
    {
        QFETCH(QString, path);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.xml")));
        const QString full = m_dir.filePath(path);
        TForm1 form;
        form.FChanged = true;
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        QVERIFY(!form.SaveNykConf(full));
        QCOMPARE(answerer.texts().size(), 1);
        const QStringList lines = answerer.texts().first().split(PlatformLineBreak());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("Can not write %1.").arg(full));
        QVERIFY(!lines.last().isEmpty());
        QVERIFY(form.FChanged);
        QVERIFY(!QFileInfo(full).isFile());
    }

    // A file far larger than any parameter file is refused before it is
    // read: the two boxes come at once and the window keeps its file.
    void hugeFileIsRefusedUnread()
    {
        const QString previous = writeTemp(readBytes(fixture("NYKCONF.xml")));
        TForm1 form;
        openQuietly(form, previous);
        form.edtDelayDays->setValue(77);

        const QString path = tempPath();
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write("<NykConf>") == 9);
        QVERIFY(huge.resize(qint64(1) << 30)); // sparse
        huge.close();

        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        answerer.press(QMessageBox::Ok);
        QElapsedTimer timer;
        timer.start();
        form.TryOpenFile(path);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(answerer.texts().size(), 2);
        const QStringList lines = answerer.texts().first().split(PlatformLineBreak());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("Can not read %1.").arg(path));
        QVERIFY2(lines.last().contains(QStringLiteral("too large")), qPrintable(lines.last()));
        QCOMPARE(answerer.texts().last(), QStringLiteral("Invalid file format"));
        QCOMPARE(form.lblLocation->text(), previous);
        QCOMPARE(form.edtDelayDays->value(), 77.0);
        QCOMPARE(QFileInfo(path).size(), qint64(1) << 30);
    }

    // Under a file-size limit (ulimit -f) a save that grows the file must end
    // in the error box, not in the end of the program.
    void programOutlivesAFileSizeLimit()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit = {300, 300};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        program.start(QStringLiteral(NYK_PROGRAM_PATH), {});
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        const QString status = QStringLiteral("/proc/%1/status").arg(program.processId());
        const auto ignoresFileSizeSignal = [&status]() {
            static const QRegularExpression ignored(QStringLiteral("^SigIgn:\\s*([0-9a-f]+)$"),
                                                    QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = ignored.match(QString::fromLatin1(readBytes(status)));
            return m.hasMatch() && (m.captured(1).toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1u;
        };
        QTRY_VERIFY_WITH_TIMEOUT(ignoresFileSizeSignal(), 10000);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }

    // The file is replaced as a whole: other links to the old file keep the
    // old bytes, and a write that fails part-way leaves the old file intact.
    void saveReplacesTheFileAtomically()
    {
        const QString path = tempPath(), link = tempPath();
        const QByteArray old = readBytes(fixture("NYKCONF.xml"));
        writeBytes(path, old);
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()) == 0);

        TForm1 form;
        openQuietly(form, path);
        form.edtDelayDays->setValue(5);
        saveConfirmed(form, path);
        QCOMPARE(elementText(path, "RECDLY_NRDAYS"), QStringLiteral("5"));
        QCOMPARE(readBytes(link), old);

        // Let the process write no more than a few hundred bytes.
        form.edtDelayDays->setValue(6);
        const QByteArray before = readBytes(path);
        struct rlimit saved;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 300;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        const bool written = form.SaveNykConf(path);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!written);
        QCOMPARE(answerer.texts().size(), 1);
        QVERIFY(answerer.texts().first().startsWith(QStringLiteral("Can not write %1.").arg(path)));
        QCOMPARE(readBytes(path), before);
        QVERIFY(form.FChanged);
        // and leaves no temporary file behind.
        const QString name = QFileInfo(path).fileName();
        QCOMPARE(QDir(m_dir.path()).entryList({name + QStringLiteral("?*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A save cut short (a file-size limit stands for a full disk or a quota)
    // keeps the old file whole, in a folder that takes a temporary file and in
    // one that does not, and the box gives the system's own cause. When the old
    // bytes cannot go back (the limit drops further once a write has failed, as
    // a card that fails for good), the box says so.
    void saveCutShortKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<int>("padding"); // blanks after the old file's root: then it is the longer one
        QTest::addColumn<int>("limitAfterFault"); // 0: the limit stays
        QTest::addColumn<QString>("cause");
        const QString tooLarge = QStringLiteral("File too large");
        QTest::newRow("open folder") << false << 0 << 0 << tooLarge;
        QTest::newRow("closed folder, file grows") << true << 0 << 0 << tooLarge;
        QTest::newRow("closed folder, file shrinks") << true << 4000 << 0 << tooLarge;
        QTest::newRow("closed folder, old bytes cannot go back")
            << true << 4000 << 100
            << tooLarge + QStringLiteral(". The old content could not be restored; the file may be damaged.");
    }

    void saveCutShortKeepsTheOldFile()
    {
        QFETCH(bool, closedFolder);
        QFETCH(int, padding);
        QFETCH(int, limitAfterFault);
        QFETCH(QString, cause);
        if (closedFolder)
            NYK_SKIP_UNLESS_OTHER_USER();
        ClosedFolder folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("NYKCONF.xml"));
        const QByteArray old = readBytes(fixture("NYKCONF.xml")) + QByteArray(padding, ' ');
        writeBytes(path, old);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
        if (closedFolder)
            QVERIFY(folder.close());
        TForm1 form;
        openQuietly(form, path);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // One byte longer, near the start of the file.
        QCOMPARE(form.edtTimezone->value(), -5.0);
        form.edtTimezone->setFocus();
        QCOMPARE(QApplication::focusWidget(), form.edtTimezone);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-11"));
        QCOMPARE(form.edtTimezone->value(), -11.0);

        const auto clickSave = [&](bool limited) {
            ModalAnswerer answerer;
            answerer.press(QMessageBox::Ok);
            std::optional<AsOtherUser> other;
            if (closedFolder)
                other.emplace();
            std::optional<FileSizeLimit> limit;
            if (limited)
                limit.emplace(rlim_t(300), rlim_t(limitAfterFault));
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            return answerer.texts();
        };
        QCOMPARE(clickSave(true),
                 QStringList({QStringLiteral("Can not write %1.").arg(path) + PlatformLineBreak() + cause}));
        QVERIFY(form.FChanged);
        const QByteArray left = readBytes(path);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"NYKCONF.xml"}));

        // Without the limit the same save goes through.
        QCOMPARE(clickSave(false), QStringList({QStringLiteral("Parameters saved to %1.").arg(path)}));
        QVERIFY(!form.FChanged);
        const QByteArray bytes = readBytes(path);
        QVERIFY(bytes != old);
        if (limitAfterFault == 0)
            QCOMPARE(left, old);
        else
            // The write stopped at 300 bytes, and only the first 100 went back.
            QCOMPARE(left, old.left(100) + bytes.mid(100, 200) + old.mid(300));
    }
};

QTEST_MAIN(TestParamFileWindowFaults)
#include "tst_paramfile_window_faults.moc"

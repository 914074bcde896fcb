// New, Open, Save, Close, the command-line open and the unsaved-changes prompt.
#include "Helper.h"
#include "ParamFileTestKit.h"
#include "dlgChooseDevType.h"

#include <QRadioButton>

using namespace kit;

namespace {
// The location label's text when no file is open; yesWithoutACurrentFile also checks that no file
// of this name is ever written.
const QString NoFile = QStringLiteral("Open or create new...");
// The unsaved-changes question, expected as the first box whenever a command runs while the window
// holds edits.
const QString Prompt = QStringLiteral("Save unsaved changes?");

// Picks a device type in the device-type dialog and confirms it.
std::function<void(QWidget *)> chooseType(TDevType type)
{
    // Captures the type by value, since the handler runs later, when the dialog opens, after
    // chooseType has returned.
    return [type](QWidget *w) {
        // QVERIFY returns from the lambda on failure, so a wrong window fails the test without its
        // buttons being touched.
        auto *dialog = qobject_cast<TChooseDevTypeDialog *>(w);
        QVERIFY(dialog);
        // Any type other than C and A checks the first button.
        QRadioButton *rb = type == dtNYKTOR_C   ? dialog->rbdtNYKTORC
                           : type == dtNYKTOR_A ? dialog->rbdtNYKTORA
                                                : dialog->rbdtNYKTOR;
        rb->setChecked(true);
        dialog->btnOK->click();
    };
}

// With no file open the label shows the placeholder and the parameter area, the profile box and
// Save are all disabled.
void expectNoFileState(const TForm1 &form)
{
    QCOMPARE(form.lblLocation->text(), NoFile);
    QVERIFY(!form.pnlClient->isEnabled());
    QVERIFY(!form.cbProfiles->isEnabled());
    QVERIFY(!form.btnSave->isEnabled());
}

// An open file shows its full path in the label and enables the same three controls.
void expectFileState(const TForm1 &form, const QString &path)
{
    QCOMPARE(form.lblLocation->text(), path);
    QVERIFY(form.pnlClient->isEnabled());
    QVERIFY(form.cbProfiles->isEnabled());
    QVERIFY(form.btnSave->isEnabled());
}
} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the files made so far; newPath increments it first, so the first path is cmd1.xml and
    // no path repeats within a run.
    int m_files = 0;

    QString newPath() { return m_dir.filePath(QStringLiteral("cmd%1.xml").arg(++m_files)); }

    // Copies a fixture byte for byte to a fresh path, so a test may write the copy without
    // changing the fixture.
    QString copyOf(const char *name)
    {
        const QString path = newPath();
        writeBytes(path, readBytes(fixture(QLatin1String(name))));
        return path;
    }

    // A window with the NYKTOR fixture open and one unsaved edit.
    QString openEdited(TForm1 &form)
    {
        const QString path = copyOf("NYKCONF.xml");
        form.TryOpenFile(path);
        form.show();
        // The fixture's delay is 30, as closePrompt checks, so setting 123 after showing the
        // window is a real unsaved change.
        form.edtDelayDays->setValue(123);
        return path;
    }

private slots:
    // Every path comes from this temporary folder, so nothing can run without it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void openedFileClosesWithoutAsking()
    {
        TForm1 form;
        ModalAnswerer answerer;
        form.TryOpenFile(copyOf("NYKCONF.xml"));
        form.show();
        // Opening alone leaves the changed flag clear, so Close must neither ask nor show any box.
        QVERIFY(!form.FChanged);
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(answerer.unexpected(), 0);
    }

    void badRootKeepsThePreviousFile()
    {
        TForm1 form;
        const QString path = openEdited(form);
        const QString bad = newPath();
        // Well-formed XML whose root element the window refuses.
        writeBytes(bad, "<nykconf><RECDLY_NRDAYS>5</RECDLY_NRDAYS></nykconf>");
        ModalAnswerer answerer;
        // The answer is set up before TryOpenFile, because the error box is modal and opens inside
        // that call.
        answerer.press(QMessageBox::Ok);
        form.TryOpenFile(bad);
        QCOMPARE(answerer.texts(), QStringList({QStringLiteral("Invalid file format")}));
        // The failed open keeps the previous path and the edited value.
        expectFileState(form, path);
        QCOMPARE(form.edtDelayDays->value(), 123.0);
        QVERIFY(!form.FChanged);
    }

    void commandLine_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("second");
        // Rows: whether the first argument exists, and whether a second file is passed as well;
        // only the first argument may be opened.
        QTest::newRow("missing file") << false << false;
        QTest::newRow("first argument only") << true << true;
    }

    void commandLine()
    {
        QFETCH(bool, exists);
        QFETCH(bool, second);
        // A missing file must give the no-file state without any box.
        const QString path = exists ? copyOf("NYKCONF.xml") : m_dir.filePath(QStringLiteral("absent.xml"));
        QStringList args{path};
        if (second)
            args << copyOf("NYKACONF.xml");
        ModalAnswerer answerer;
        // The answerer is in place before construction, because the command-line open runs while
        // the window is built.
        TForm1 form(args);
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(answerer.unexpected(), 0);
        if (exists) {
            expectFileState(form, path);
            // The type is the first file's, even when the second argument names an A file.
            QCOMPARE(int(form.FCurrentDevType), int(dtNYKTOR));
        } else {
            expectNoFileState(form);
        }
        QVERIFY(!form.FChanged);
    }

    // The location label holds the full path, however the file was named.
    void commandLineRelativePath_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("shown");
        // The window is built with a relative path from inside the temporary folder; the label
        // must show that folder joined with the shown part, so dot segments are resolved and the
        // link's own name is kept rather than its target.
        QTest::newRow("folder with a blank") << "NYKCONFEditor files/NYKCCONF.xml"
                                             << "NYKCONFEditor files/NYKCCONF.xml";
        QTest::newRow("dot and dot-dot") << "./NYKCONFEditor files/../NYKCONFEditor files/NYKCCONF.xml"
                                         << "NYKCONFEditor files/NYKCCONF.xml";
        QTest::newRow("symbolic link kept") << "linked/NYKCCONF.xml"
                                            << "linked/NYKCCONF.xml";
    }

    void commandLineRelativePath()
    {
        QFETCH(QString, relative);
        QFETCH(QString, shown);
        const QString folder = m_dir.filePath(QStringLiteral("NYKCONFEditor files"));
        QVERIFY(QDir().mkpath(folder));
        writeBytes(folder + QStringLiteral("/NYKCCONF.xml"), readBytes(fixture("NYKCONF.xml")));
        QFile::link(folder, m_dir.filePath(QStringLiteral("linked")));
        const QString before = QDir::currentPath();
        // The current folder is changed only around the construction and restored before the
        // checks, which could otherwise return early with it still changed.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        ModalAnswerer answerer;
        TForm1 form({relative});
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(answerer.unexpected(), 0);
        expectFileState(form, m_dir.filePath(shown));
    }

    // A window whose file commands are not used builds no file dialog.
    void noFileDialogBeforeItIsNeeded()
    {
        TForm1 form;
        form.show();
        // No QFileDialog child exists until a file command needs one.
        QCOMPARE(form.findChildren<QFileDialog *>(), QList<QFileDialog *>());
    }

    // Both dialogs come with the plain file name; New proposes the type's own one.
    void fileDialogsOnFirstUse()
    {
        TForm1 form;
        form.show();
        QStringList typedNames;
        // Builds a handler for one expected dialog: it checks the object name and accept mode,
        // records the text of the file name field and cancels.
        const auto checkDialog = [&typedNames](QFileDialog::AcceptMode mode) {
            return [&typedNames, mode](QWidget *w) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                QVERIFY(dialog);
                QCOMPARE(dialog->objectName(),
                         QString(mode == QFileDialog::AcceptOpen ? "OpenDialog1" : "SaveDialog1"));
                QCOMPARE(dialog->acceptMode(), mode);
                // No native dialog here: the widget form is shown.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                QVERIFY(name->isVisible());
                typedNames << name->text();
                dialog->reject();
            };
        };
        ModalAnswerer answerer;
        answerer.handle(checkDialog(QFileDialog::AcceptOpen));
        // Open is cancelled, so New then runs with no file and no edits and asks no question; its
        // two handlers answer the type dialog and then the save dialog.
        QTest::mouseClick(form.btnOpen, Qt::LeftButton);
        answerer.handle(chooseType(dtNYKTOR));
        answerer.handle(checkDialog(QFileDialog::AcceptSave));
        QTest::mouseClick(form.btnNew, Qt::LeftButton);
        // Every queued answer must have been used, and no other window may have appeared.
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.unexpected(), 0);
        // Both dialogs carry NYKCONF.xml, which New proposes for the first type.
        QCOMPARE(typedNames, QStringList({QStringLiteral("NYKCONF.xml"), QStringLiteral("NYKCONF.xml")}));
        // Both dialogs remain as children of the window after being cancelled, one for Open and
        // one for Save.
        QCOMPARE(form.findChildren<QFileDialog *>().size(), 2);
    }

    void newFileOfEachType_data()
    {
        QTest::addColumn<int>("type");
        // Each type proposes its own file name in the save dialog.
        QTest::addColumn<QString>("proposed");
        QTest::newRow("NYKTOR") << int(dtNYKTOR) << "NYKCONF.xml";
        QTest::newRow("NYKTOR C") << int(dtNYKTOR_C) << "NYKCCONF.xml";
        QTest::newRow("NYKTOR A") << int(dtNYKTOR_A) << "NYKACONF.xml";
    }

    void newFileOfEachType()
    {
        QFETCH(int, type);
        QFETCH(QString, proposed);
        TForm1 form;
        form.show();
        const QString path = newPath();
        QString shownName;
        ModalAnswerer answerer;
        answerer.handle(chooseType(TDevType(type)));
        answerer.handle([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            // The proposed name is read from the dialog's preselected file before the chosen path
            // is entered.
            shownName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            choosePath(path)(w);
        });
        QTest::mouseClick(form.btnNew, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(shownName, proposed);
        expectFileState(form, path);
        // New only picks a path: the file is not written until a save, yet the window already
        // counts as changed.
        QVERIFY(!QFile::exists(path));
        QVERIFY(form.FChanged);
        QCOMPARE(int(form.FCurrentDevType), type);

        // Closing now asks; Yes writes the new file.
        answerer.press(QMessageBox::Yes);
        answerer.press(QMessageBox::Ok);
        // For type C the six SMS and email switches are cleared first; with messaging on, a save
        // can stop at the messaging warning checked in
        // yesStoppedAtAMessagingWarningKeepsTheWindow.
        if (type == dtNYKTOR_C)
            for (TFraMyCheckbox *sw : {form.cbxSMSStatus, form.cbxSMSAlert, form.cbxSMSTheft,
                                       form.cbxEmailStatus, form.cbxEmailAlert, form.cbxEmailTheft})
                sw->setIsChecked(false);
        // close() succeeds because Yes saves and Ok dismisses the saved notice.
        QVERIFY(form.close());
        QCOMPARE(answerer.texts().value(0), Prompt);
        QVERIFY(QFile::exists(path));
    }

    // New leaves the window as it was unless the new file's path is chosen.
    void newThatIsNotCompleted_data()
    {
        QTest::addColumn<bool>("typeConfirmed");
        QTest::newRow("device type cancelled") << false;
        QTest::newRow("save dialog cancelled") << true;
    }

    void newThatIsNotCompleted()
    {
        QFETCH(bool, typeConfirmed);
        TForm1 form;
        const QString path = openEdited(form);
        const TDevType before = form.FCurrentDevType;
        ModalAnswerer answerer;
        answerer.press(QMessageBox::No);
        // Either the type dialog is cancelled, or A is confirmed and the save dialog then
        // cancelled; No first declines to save the edit.
        answerer.handle(typeConfirmed ? chooseType(dtNYKTOR_A) : rejectDialog());
        if (typeConfirmed)
            answerer.handle(rejectDialog());
        QTest::mouseClick(form.btnNew, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.texts(), QStringList({Prompt}));
        // Neither way changes the type, the path, the edit or the bytes on disk.
        QCOMPARE(form.FCurrentDevType, before);
        expectFileState(form, path);
        QCOMPARE(form.edtDelayDays->value(), 123.0);
        QVERIFY(form.FChanged);
        QCOMPARE(readBytes(path), readBytes(fixture("NYKCONF.xml")));
    }

    void closePrompt_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        // Cancel keeps the window open and the file as it was, No closes without writing, and Yes
        // writes and needs an Ok for the saved notice.
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("No") << int(QMessageBox::No) << true << false;
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true << true;
    }

    void closePrompt()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        TForm1 form;
        const QString path = openEdited(form);
        ModalAnswerer answerer;
        answerer.press(QMessageBox::StandardButton(answer));
        if (written)
            answerer.press(QMessageBox::Ok);
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
        QCOMPARE(answerer.texts().value(0), Prompt);
        QCOMPARE(!form.isVisible(), closes);
        // The fixture's delay is 30; only Yes writes the edited 123.
        QCOMPARE(elementText(path, "RECDLY_NRDAYS"), written ? QStringLiteral("123") : QStringLiteral("30"));
        // The changed flag clears only when the file was written.
        QCOMPARE(form.FChanged, !written);
    }

    // Yes whose save fails keeps the window and its changes.
    void yesWithAFailedSaveStopsTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("close") << "close";
        QTest::newRow("open") << "open";
        QTest::newRow("new") << "new";
    }

    void yesWithAFailedSaveStopsTheCommand()
    {
        QFETCH(QString, command);
        TForm1 form;
        const QString folder = m_dir.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/NYKCONF.xml");
        writeBytes(path, readBytes(fixture("NYKCONF.xml")));
        form.TryOpenFile(path);
        form.show();
        form.edtDelayDays->setValue(9);
        // The file's folder is deleted after opening, so the save that Yes starts cannot write.
        QVERIFY(QDir(folder).removeRecursively());

        ModalAnswerer answerer;
        answerer.press(QMessageBox::Yes);
        answerer.press(QMessageBox::Ok); // the write error
        QPushButton *button = command == "close"  ? form.btnClose
                              : command == "open" ? form.btnOpen
                                                  : form.btnNew;
        QTest::mouseClick(button, Qt::LeftButton);
        // Exactly two boxes, the question and the write error: the command stops there.
        QCOMPARE(answerer.texts().size(), 2);
        QVERIFY(answerer.texts().last().startsWith(QStringLiteral("Can not write %1.").arg(path)));
        QCOMPARE(answerer.unexpected(), 0); // no file or device-type dialog
        QVERIFY(form.isVisible());
        QVERIFY(form.FChanged);
        QCOMPARE(form.edtDelayDays->value(), 9.0);
    }

    // A time field left holding a bad time stops every save, as leaving it would.
    void badTimeIsNeverSaved_data()
    {
        QTest::addColumn<QString>("command");
        // Rows: which command runs, and whether the schedule section is collapsed first, which
        // moves the focus out of the field.
        QTest::addColumn<bool>("collapsed");
        QTest::newRow("close, field focused") << "close" << false;
        QTest::newRow("close, section collapsed") << "close" << true;
        QTest::newRow("save, section collapsed") << "save" << true;
    }

    void badTimeIsNeverSaved()
    {
        QFETCH(QString, command);
        QFETCH(bool, collapsed);
        TForm1 form;
        const QString path = copyOf("NYKCONF.xml");
        form.TryOpenFile(path);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.edtT2Stop->setFocus();
        QCOMPARE(QApplication::focusWidget(), form.edtT2Stop);
        // Replacing the text by typing the incomplete 12: leaves the field holding a bad time
        // while it still has the focus.
        form.edtT2Stop->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12:"));
        QCOMPARE(form.edtT2Stop->text(), QStringLiteral("12:"));
        ModalAnswerer answerer;
        QStringList expected;
        if (collapsed) {
            // Collapsing leaves the field: its check complains, but the field is gone.
            answerer.press(QMessageBox::Ok);
            expected << QStringLiteral("Invalid time format.");
            // Collapsing the section reports the bad time once.
            QTest::mouseClick(form.expSchedule->header(), Qt::LeftButton);
            QCOMPARE(answerer.texts(), expected);
        }
        QCOMPARE(form.expSchedule->isExpanded(), !collapsed);
        if (command == "close") {
            answerer.press(QMessageBox::Yes);
            expected << Prompt;
        }
        // The save then stops at the bad time and reports it again, after the question when
        // closing.
        answerer.press(QMessageBox::Ok);
        expected << QStringLiteral("Invalid time format.");
        if (command == "close")
            form.close(); // the window's own close command: the focus stays where it is
        else
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.texts(), expected);
        QCOMPARE(answerer.unexpected(), 0);
        // After the refusal the window stays, the section is expanded again, the field has the
        // focus and keeps its text, and the file on disk is untouched.
        QVERIFY(form.isVisible());
        QVERIFY(form.expSchedule->isExpanded());
        QCOMPARE(form.focusWidget(), form.edtT2Stop);
        QCOMPARE(form.edtT2Stop->text(), QStringLiteral("12:"));
        QVERIFY(form.FChanged);
        QCOMPARE(readBytes(path), readBytes(fixture("NYKCONF.xml")));
    }

    // The save stops at a bad time far down the parameter area, out of sight:
    // the field comes into view with the focus, also from a collapsed section.
    void badTimeIsBroughtIntoView_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("collapsed");
        QTest::newRow("save") << "save" << false;
        QTest::newRow("save, section collapsed") << "save" << true;
        QTest::newRow("close, yes") << "close" << false;
        QTest::newRow("close, yes, section collapsed") << "close" << true;
    }

    void badTimeIsBroughtIntoView()
    {
        QFETCH(QString, command);
        QFETCH(bool, collapsed);
        NYK_NEEDS_DEVICE_TYPES();
        const QByteArray fixtureBytes = readBytes(fixture("NYKCCONF.xml"));
        QByteArray bytes = fixtureBytes;
        // The C fixture's send time is made incomplete in the raw bytes; the following check fails
        // the test if the fixture no longer holds that exact element.
        bytes.replace("<GSM_SENDTIME>12:15</GSM_SENDTIME>", "<GSM_SENDTIME>12:</GSM_SENDTIME>");
        QVERIFY(bytes != fixtureBytes);
        const QString path = newPath();
        writeBytes(path, bytes);

        TForm1 form;
        ModalAnswerer answerer;
        form.TryOpenFile(path);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit *field = form.edtGSMSendTime;
        QCOMPARE(field->text(), QStringLiteral("12:"));
        const QWidget *viewport = form.VertScrollBox1->viewport();
        // In view means the field's whole rectangle, mapped into the scroll area's viewport, lies
        // inside the viewport.
        const auto inView = [&] {
            return viewport->rect().contains(QRect(field->mapTo(viewport, QPoint(0, 0)), field->size()));
        };
        // The field starts out of sight, so scrolling to it is part of what is checked.
        QVERIFY(!inView());
        if (collapsed) {
            QTest::mouseClick(form.expGSM->header(), Qt::LeftButton);
            QVERIFY(!form.expGSM->isExpanded());
        }

        QStringList expected;
        if (command == "close") {
            // Closing asks only when something changed, so an edit is made first.
            form.edtDelayDays->setValue(123);
            answerer.press(QMessageBox::Yes);
            expected << Prompt;
        }
        // Both commands end at the bad-time box.
        answerer.press(QMessageBox::Ok);
        expected << QStringLiteral("Invalid time format.");
        QTest::mouseClick(command == "close" ? form.btnClose : form.btnSave, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.texts(), expected);
        QCOMPARE(answerer.unexpected(), 0);
        QVERIFY(form.isVisible());
        QVERIFY(form.expGSM->isExpanded());
        QCOMPARE(form.focusWidget(), field);
        QVERIFY(inView());
        // Given back the focus, as a window manager does when the box closes.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(inView());
        // The file still holds the bad time: nothing was written.
        QCOMPARE(readBytes(path), bytes);
    }

    void yesStoppedAtAMessagingWarningKeepsTheWindow()
    {
        NYK_NEEDS_DEVICE_TYPES();
        TForm1 form;
        const QString path = copyOf("NYKCCONF.xml");
        form.TryOpenFile(path);
        form.show();
        // Clearing the SMTP server makes the C file's email settings invalid; Cancel at that
        // warning stops the close and nothing is written.
        form.edtSMTPServer->clear();
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Yes);
        answerer.press(QMessageBox::Cancel);
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
        QCOMPARE(answerer.texts(),
                 QStringList({Prompt, "Invalid email settings:" + PlatformLineBreak() + "SMTP Server"}));
        QVERIFY(form.isVisible());
        QCOMPARE(readBytes(path), readBytes(fixture("NYKCCONF.xml")));
    }

    // With no current file, Yes asks where to save instead of taking the
    // placeholder text for a path.
    void yesWithoutACurrentFile_data()
    {
        QTest::addColumn<bool>("pathChosen");
        QTest::newRow("path chosen") << true;
        QTest::newRow("save dialog cancelled") << false;
    }

    void yesWithoutACurrentFile()
    {
        QFETCH(bool, pathChosen);
        TForm1 form;
        // The edited window then opens a file that is deleted right after being chosen, which
        // leaves no file open while the changed flag stays set.
        openEdited(form);
        // The chosen file vanishes before it is read.
        const QString vanished = copyOf("NYKCONF.xml");
        ModalAnswerer answerer;
        answerer.press(QMessageBox::No);
        // Captures the path by value; the file is removed once the dialog has been given it,
        // before the window reads it.
        answerer.handle([vanished](QWidget *w) {
            choosePath(vanished)(w);
            QFile::remove(vanished);
        });
        QTest::mouseClick(form.btnOpen, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        expectNoFileState(form);
        QVERIFY(form.FChanged);

        const QString target = newPath();
        answerer.press(QMessageBox::Yes);
        // With no current file, Yes opens a save dialog; a chosen path is written and the window
        // closes, a cancelled dialog keeps it open.
        answerer.handle(pathChosen ? choosePath(target) : rejectDialog());
        if (pathChosen)
            answerer.press(QMessageBox::Ok);
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(!form.isVisible(), pathChosen);
        QCOMPARE(QFile::exists(target), pathChosen);
        if (pathChosen)
            QCOMPARE(elementText(target, "RECDLY_NRDAYS"), QStringLiteral("123"));
        // Neither the bare placeholder name nor that name inside the temporary folder ever becomes
        // a file.
        QVERIFY(!QFile::exists(NoFile));
        QVERIFY(!QFile::exists(m_dir.filePath(NoFile)));
    }

    void openDialogCancelledAfterYesKeepsTheSavedFile()
    {
        TForm1 form;
        const QString path = openEdited(form);
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Yes);
        answerer.press(QMessageBox::Ok);
        // Yes saves to the current file before the open dialog appears, so cancelling that dialog
        // keeps the saved file open with the changed flag clear.
        answerer.handle(rejectDialog());
        QTest::mouseClick(form.btnOpen, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.texts(),
                 QStringList({Prompt, QStringLiteral("Parameters saved to %1.").arg(path)}));
        expectFileState(form, path);
        QVERIFY(!form.FChanged);
        QCOMPARE(elementText(path, "RECDLY_NRDAYS"), QStringLiteral("123"));
    }

    void openReplacesTheCurrentFile()
    {
        TForm1 form;
        openEdited(form);
        const QString other = copyOf("NYKCONF.xml");
        ModalAnswerer answerer;
        answerer.press(QMessageBox::No);
        answerer.handle(choosePath(other));
        QTest::mouseClick(form.btnOpen, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        expectFileState(form, other);
        // The other copy holds the fixture's 30, so the edit is gone along with the old file.
        QCOMPARE(form.edtDelayDays->value(), 30.0);
        QVERIFY(!form.FChanged);
    }

    void saveButtonWritesTheCurrentFile()
    {
        TForm1 form;
        const QString path = openEdited(form);
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        QTest::mouseClick(form.btnSave, Qt::LeftButton);
        // Save writes without asking and confirms with one box naming the path.
        QCOMPARE(answerer.texts(), QStringList({QStringLiteral("Parameters saved to %1.").arg(path)}));
        QCOMPARE(elementText(path, "RECDLY_NRDAYS"), QStringLiteral("123"));
        QVERIFY(!form.FChanged);
    }

    // Editing only the auto-record switch or the SMTP password still asks.
    void everyParameterMarksTheWindowChanged()
    {
        TForm1 form;
        form.TryOpenFile(copyOf("NYKCONF.xml"));
        form.show();
        QVERIFY(!form.FChanged);
        // Clicks the switch's inner button, as a user would.
        form.cbxAutorec->swChecked->click();
        QVERIFY(form.FChanged);

        // A second window, never shown, checks that typing into the password field also sets the
        // flag.
        TForm1 other;
        other.TryOpenFile(copyOf("NYKCONF.xml"));
        QVERIFY(!other.FChanged);
        QTest::keyClicks(other.edtSMTPPW, QStringLiteral("pw"));
        QCOMPARE(other.edtSMTPPW->text(), QStringLiteral("pw"));
        QVERIFY(other.FChanged);
    }
};

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"

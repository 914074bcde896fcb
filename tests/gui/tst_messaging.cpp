/*
 * Drives the main window, TForm1, through the keyboard, mouse, clipboard and context menus to
 * check its messaging fields. init builds and shows a fresh window for every case and cleanup
 * destroys it, so FChanged, the field texts and their undo histories start anew each time. The
 * cases cover the label that joins the code and number fields behind a plus sign, the digit filter
 * on both telephone fields with its undo steps, and the address check that raises a box when focus
 * leaves an e-mail field. The menu that shows or masks both passwords is checked too. Message
 * boxes are answered by a ModalAnswerer set up before the action that opens them.
 */
#include "MainFrm.h"
#include "ModalAnswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The telephone number label, the e-mail address check on leaving a field
// and the menu that shows or masks both passwords.
class TestMessaging : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> w;

    // Going through the keyboard, selecting all, deleting and then typing, makes the field's edit
    // handling run as it would for a user; with empty text the field ends empty.
    static void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Opens the password menu on the label with a secondary click and picks its item.
    void usePasswordMenu(QLabel *label)
    {
        // The context menu event goes straight to the label's centre. The menu must show exactly
        // its one show/hide action, and the helper waits until the menu has closed again after the
        // click.
        const QPoint at = label->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &click);
        QTRY_VERIFY(w->mnuPassword->isVisible());
        QCOMPARE(w->mnuPassword->actions(), QList<QAction *>{w->mnuShowHidePassword});
        QTest::mouseClick(w->mnuPassword, Qt::LeftButton, {},
                          w->mnuPassword->actionGeometry(w->mnuShowHidePassword).center());
        QTRY_VERIFY(!w->mnuPassword->isVisible());
    }

private slots:
    void init()
    {
        w = std::make_unique<TForm1>();
        w->pnlClient->setEnabled(true);
        w->expGSM->setExpanded(true);
        w->show();
        // Cases send keys to the focus widget, so the window must be active before any case
        // starts.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanup() { w.reset(); }

    void telephoneNumberLabel()
    {
        // FChanged is cleared after the code is typed, so the check shows that typing the number
        // alone sets it. The label is '+', then the code, then the number: "41" and "123" give
        // "+41123", and with both fields empty only "+" is left.
        retype(w->edtGSMNumberCode, QStringLiteral("41"));
        w->FChanged = false;
        retype(w->edtGSMNumber, QStringLiteral("123"));
        QCOMPARE(w->lblSMSPhoneNumber->text(), QStringLiteral("+41123"));
        QVERIFY(w->FChanged);

        retype(w->edtGSMNumberCode, QString());
        retype(w->edtGSMNumber, QString());
        QCOMPARE(w->lblSMSPhoneNumber->text(), QStringLiteral("+"));

        // Set by code, as the reader does.
        w->edtGSMNumber->setText(QStringLiteral("791234567"));
        QCOMPARE(w->lblSMSPhoneNumber->text(), QStringLiteral("+791234567"));
    }

    // A number written with separators keeps its first nine digits, however
    // it comes into a telephone field.
    void telephoneTextsKeepTheirFirstNineDigits_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // Four routes times four numbers make sixteen rows. Only digits count, and the field keeps
        // the first nine: "+41 79 123 45 67" has the digits 41791234567 and keeps 417912345, and
        // the long text keeps 410791234, dropping the rest.
        const struct
        {
            const char *name;
            QString text;
            const char *kept;
        } numbers[] = {
            {"blanks", QStringLiteral("079 123 45 67"), "079123456"},
            {"plus and blanks", QStringLiteral("+41 79 123 45 67"), "417912345"},
            {"slash, points, hyphen, CR LF", QStringLiteral("079/123.45-67\r\n"), "079123456"},
            {"long text", QStringLiteral("Mobile: +41 (0)79 123 45 67, Anna Muster, Bern"), "410791234"},
        };
        for (const char *route : {"file", "typed", "pasted", "code"}) {
            for (const auto &number : numbers)
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QLatin1String(route), QLatin1String(number.name))))
                    << route << number.text << number.kept;
        }
    }

    void telephoneTextsKeepTheirFirstNineDigits()
    {
        QFETCH(QString, route);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        const QList<QLineEdit *> fields{w->edtGSMNumberCode, w->edtGSMNumber};
        // The file route writes both elements with the same text, escaped for XML, and opens the
        // file. It expects no box and the path in the location label; the field checks below then
        // apply to what was read.
        if (route == "file") {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("NYKCCONF.xml"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray value = text.toHtmlEscaped().toUtf8();
            file.write("<NykCConf><GSM_NUMBER_CODE>" + value + "</GSM_NUMBER_CODE><GSM_NUMBER>" + value +
                       "</GSM_NUMBER></NykCConf>");
            file.close();
            ModalAnswerer answerer;
            w->TryOpenFile(path);
            QCOMPARE(answerer.unexpected(), 0);
            QCOMPARE(w->lblLocation->text(), path);
        }
        for (QLineEdit *field : fields) {
            // The field is preset to "55" and all of it is selected, so the typed or pasted text
            // replaces existing content.
            if (route == "typed" || route == "pasted") {
                field->setText(QStringLiteral("55"));
                QTest::mouseClick(field, Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), field);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                if (route == "typed") {
                    // A line break ends a typed line; it is no character of it.
                    QTest::keyClicks(QApplication::focusWidget(), text.trimmed());
                } else {
                    QGuiApplication::clipboard()->setText(text);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
                }
            } else if (route == "code") {
                field->setText(text);
            }
            QCOMPARE(field->text(), kept);
        }
        // Both fields hold the same nine digits, so the label is '+' followed by them twice, for
        // example "+079123456079123456".
        QCOMPARE(w->lblSMSPhoneNumber->text(), QLatin1Char('+') + kept + kept);
    }

    // Typed or pasted text goes where the caret is, into the room left; a
    // character that is refused changes nothing.
    void telephoneEditsFillTheRoomLeft_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        // Pasted digits go in at the caret, up to nine digits in all. "0791" with the caret at 2
        // has room for five, so only 12345 of 12345678 goes in, giving "07" + "12345" + "91". "12
        // 3" pasted before "12" inserts 123 at the start, giving "12312", while a full field or a
        // paste without digits leaves the text as it was.
        QTest::newRow("into the middle") << "0791" << 2 << "12 34 56 78"
                                         << "071234591";
        QTest::newRow("before digits that repeat it") << "12" << 0 << "12 3"
                                                      << "12312";
        QTest::newRow("no room left") << "123456789" << 9 << "0"
                                      << "123456789";
        QTest::newRow("no digit") << "0791" << 4 << " - "
                                  << "0791";
    }

    void telephoneEditsFillTheRoomLeft()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QLineEdit *field = w->edtGSMNumber;
        field->setText(before);
        field->setFocus();
        field->setCursorPosition(caret);
        w->FChanged = false;
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), after);
        // FChanged is set exactly when the text changed.
        QCOMPARE(w->FChanged, after != before);
    }

    // A filtered paste is one step of the field's own undo history, as a paste
    // is in every other field: undo brings back the text before it, redo the
    // filtered text again.
    void filteredPasteIsOneStepToUndo_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // Two fields times five pastes make ten rows. Ten digits are cut to the first nine, and
        // tabs, brackets and line feeds are dropped like the other separators.
        const struct
        {
            const char *name;
            QString pasted;
            const char *kept;
        } pastes[] = {
            {"blank between digits", QStringLiteral("5 6"), "56"},
            {"plus and blanks", QStringLiteral("+41 79 123 45 67"), "417912345"},
            {"slash, points, hyphen, CR LF", QStringLiteral("079/123.45-67\r\n"), "079123456"},
            {"tab, brackets, LF", QStringLiteral("\t0041 (0)79\n"), "0041079"},
            {"ten digits, cut only", QStringLiteral("0791234567"), "079123456"},
        };
        for (const char *field : {"edtGSMNumberCode", "edtGSMNumber"}) {
            for (const auto &paste : pastes)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(field), QLatin1String(paste.name))))
                    << field << paste.pasted << paste.kept;
        }
    }

    void filteredPasteIsOneStepToUndo()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        auto *edit = w->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // Set as the reader sets it, so the history starts empty.
        edit->setText(QStringLiteral("791234567"));
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edit);
        // Selecting all first makes the paste replace the whole text, so undo must bring back the
        // whole text together with its selection.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), kept);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("791234567"));
        QCOMPARE(edit->selectedText(), QStringLiteral("791234567"));
        // Ctrl+Y redoes the paste and must give the filtered text, not the clipboard's.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), kept);
    }

    // Typing before and after a filtered paste makes steps of their own, as
    // typing around a paste does in a field without a filter.
    void filteredPasteIsAStepBetweenTypedOnes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        // The filtered field gets "+7 9", which filters to the same "79" the unfiltered field
        // gets, so both rows expect the same text and steps.
        QTest::newRow("telephone number, filtered") << "edtGSMNumber"
                                                    << "+7 9";
        QTest::newRow("APN server, unfiltered") << "edtAPNServer"
                                                << "79";
    }

    void filteredPasteIsAStepBetweenTypedOnes()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        auto *edit = w->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->clear();
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("41"));
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QCOMPARE(edit->text(), QStringLiteral("41791"));
        // Typing "41", pasting and typing "1" give 41791. Undo removes these in three steps, with
        // the typed "41" as one step, and redo puts them back in order.
        for (const QString &step : QStringList{"4179", "41", ""}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit->text(), step);
        }
        for (const QString &step : QStringList{"41", "4179", "41791"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(edit->text(), step);
        }
    }

    // Paste from the field's own menu is filtered and undone the same way.
    void filteredPasteFromTheMenu()
    {
        QLineEdit *edit = w->edtGSMNumberCode;
        edit->setText(QStringLiteral("4179"));
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("+44 20"));
        // The context menu event goes to the field. The popup it opens is found as the active
        // popup and its paste item by its text, which must be enabled because the clipboard holds
        // text.
        const QPoint at = edit->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(QApplication::focusWidget(), &click);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        }
        QVERIFY(paste);
        QVERIFY(paste->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // "+44 20" is filtered to 4420, and one undo brings back 4179.
        QCOMPARE(edit->text(), QStringLiteral("4420"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("4179"));
    }

    // A refused character typed over a selection changes nothing at all: the
    // selection stays, and so does the history.
    void refusedCharacterKeepsTheSelection()
    {
        QLineEdit *edit = w->edtGSMNumber;
        edit->clear();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("79"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
        // The refused "a" leaves the text and selection alone. Undo then empties the field in one
        // step, which shows that the "a" added no step and "79" was typed as one.
        QCOMPARE(edit->text(), QStringLiteral("79"));
        QCOMPARE(edit->selectedText(), QStringLiteral("79"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
    }

    void addressCheckOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complains");
        // The rows expect no box for an empty field or a quoted local part with a blank. A box is
        // expected for a domain without a point, a trailing blank or a second at sign.
        QTest::newRow("sender, valid") << "edtEmailFrom"
                                       << "anna.muster@mail.example.ch" << false;
        QTest::newRow("sender, empty") << "edtEmailFrom"
                                       << "" << false;
        QTest::newRow("sender, single-label domain") << "edtEmailFrom"
                                                     << "anna@localhost" << true;
        QTest::newRow("sender, trailing blank") << "edtEmailFrom"
                                                << "a@b.ch " << true;
        QTest::newRow("receiver, valid") << "edtEmailTo"
                                         << "\"Anna M\"@b.ch" << false;
        QTest::newRow("receiver, two at signs") << "edtEmailTo"
                                                << "a@b@c.ch" << true;
    }

    void addressCheckOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, complains);
        auto *edit = w->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        retype(edit, text);
        // FChanged is cleared after typing, so the case shows that the check itself neither
        // changes the text nor marks the file changed.
        w->FChanged = false;

        ModalAnswerer answerer;
        // The answer is queued before Tab, since the box opens when focus leaves the field.
        if (complains)
            answerer.press(QMessageBox::Ok);
        QTest::keyClick(edit, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next != edit);
        if (complains) {
            QTRY_COMPARE(answerer.texts(), QStringList{QStringLiteral("Invalid email address format.")});
            // After the box, focus stays on the widget Tab moved to rather than returning to the
            // field.
            QCOMPARE(w->focusWidget(), next);
        } else {
            // Without a box there is nothing to wait for, so a short wait gives a box the chance
            // to appear before checking that none did.
            QTest::qWait(50);
            QVERIFY(answerer.texts().isEmpty());
        }
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(edit->text(), text);
        QVERIFY(!w->FChanged);
    }

    // A quick click on Save or Close while the focused field holds a wrong
    // address: the box comes first, on the window, then the command runs; the
    // program's event loop ends when the window closes.
    void quickClickAfterAWrongAddress_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("changed");
        // Each row expects the address box first. A close with changes also asks to save, answered
        // No, and a save reports the path before Close follows.
        QTest::newRow("close, unchanged") << "close" << false;
        QTest::newRow("close, changed") << "close" << true;
        QTest::newRow("save") << "save" << false;
    }

    void quickClickAfterAWrongAddress()
    {
        QFETCH(QString, command);
        QFETCH(bool, changed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("NYKCCONF.xml"));
        // The fixture is copied to a temporary folder so that the save writes to the copy.
        QVERIFY(QFile::copy(QStringLiteral(NYK_FIXTURES_DIR "/paramfile/NYKCCONF.xml"), path));
        w->TryOpenFile(path);
        QVERIFY(w->isVisible());
        w->edtEmailFrom->setText(QStringLiteral("anna@localhost"));
        // FChanged is set after opening, so the row alone decides whether closing asks to save.
        w->FChanged = changed;
        QTest::mouseClick(w->edtEmailFrom, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->edtEmailFrom);

        const QString wrong = QStringLiteral("Invalid email address format.");
        QStringList expected{wrong};
        ModalAnswerer answerer;
        // Answers are queued in the order the boxes must come.
        answerer.press(QMessageBox::Ok);
        if (command == "save") {
            expected << QStringLiteral("Parameters saved to %1.").arg(path);
            answerer.press(QMessageBox::Ok);
        } else if (changed) {
            expected << QStringLiteral("Save unsaved changes?");
            answerer.press(QMessageBox::No);
        }
        // A 1-ms timer samples the state while the event loop runs. Whenever a modal widget is
        // active the window must still be visible. The count of visible message boxes under the
        // window is tracked and must never exceed one, so the boxes come one after another.
        bool visibleAtEveryBox = true;
        int mostBoxesAtOnce = 0;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (QApplication::activeModalWidget() && !w->isVisible())
                visibleAtEveryBox = false;
            const QList<QMessageBox *> boxes = w->findChildren<QMessageBox *>();
            mostBoxesAtOnce = qMax(
                mostBoxesAtOnce,
                int(std::count_if(boxes.begin(), boxes.end(), [](QWidget *b) { return b->isVisible(); })));
        });
        watcher.start(1);
        // The clicks are posted to run once QApplication::exec has started, so boxes and closing
        // happen inside that loop; for save, Close is clicked right after Save.
        QTimer::singleShot(0, this, [&] {
            QTest::mouseClick(command == "save" ? w->btnSave : w->btnClose, Qt::LeftButton);
            if (command == "save")
                QTest::mouseClick(w->btnClose, Qt::LeftButton);
        });
        // An event loop that outlives the window is ended by this, as a failure.
        QTimer::singleShot(5000, this, [] { QApplication::exit(1); });
        // exec returns 0 only if closing the window ended the loop before the five-second timer
        // called exit(1).
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(answerer.texts(), expected);
        QCOMPARE(answerer.unexpected(), 0);
        QVERIFY(visibleAtEveryBox);
        QCOMPARE(mostBoxesAtOnce, 1);
        QVERIFY(!w->isVisible());
        // The wrong address is left as typed.
        QCOMPARE(w->edtEmailFrom->text(), QStringLiteral("anna@localhost"));
    }

    void wrongAddressIsReportedEveryTimeItIsLeft()
    {
        retype(w->edtEmailTo, QStringLiteral("anna@"));
        ModalAnswerer answerer;
        // Two answers are queued for two boxes. Leaving by Tab raises the first; once the window
        // is active again and the field refocused, leaving by Backtab raises the second, since the
        // text still fails the check.
        answerer.press(QMessageBox::Ok);
        answerer.press(QMessageBox::Ok);
        QTest::keyClick(w->edtEmailTo, Qt::Key_Tab);
        QTRY_COMPARE(answerer.texts().size(), 1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->edtEmailTo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w->edtEmailTo, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(answerer.texts().size(), 2);
        QCOMPARE(answerer.unexpected(), 0);
        // Neither box changes the text.
        QCOMPARE(w->edtEmailTo->text(), QStringLiteral("anna@"));
    }

    void passwordMenuTogglesBothFields()
    {
        // Before first use the item reads "Show"; afterwards it reads "Hide Passwords" and then
        // "Show Passwords", following the state.
        QCOMPARE(w->mnuShowHidePassword->text(), QStringLiteral("Show"));
        QCOMPARE(w->edtAPNPW->echoMode(), QLineEdit::Password);
        QCOMPARE(w->edtSMTPPW->echoMode(), QLineEdit::Password);
        w->FChanged = false;

        // The menu opened from the APN label shows both fields, and from the SMTP label masks both
        // again, so either label toggles the pair.
        usePasswordMenu(w->lblAPNPW);
        QCOMPARE(w->edtAPNPW->echoMode(), QLineEdit::Normal);
        QCOMPARE(w->edtSMTPPW->echoMode(), QLineEdit::Normal);
        QCOMPARE(w->mnuShowHidePassword->text(), QStringLiteral("Hide Passwords"));

        usePasswordMenu(w->lblSMTPPW);
        QCOMPARE(w->edtAPNPW->echoMode(), QLineEdit::Password);
        QCOMPARE(w->edtSMTPPW->echoMode(), QLineEdit::Password);
        QCOMPARE(w->mnuShowHidePassword->text(), QStringLiteral("Show Passwords"));
        // Showing or masking passwords does not mark the file changed.
        QVERIFY(!w->FChanged);
    }
};

QTEST_MAIN(TestMessaging)
#include "tst_messaging.moc"

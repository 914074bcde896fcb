/*
 * Each test gets a new main window with its parameter area enabled, the section holding the
 * display lines expanded and both field-code pop-ups loaded with the same four-row list whose
 * first row is a header. The locale and the clock are fixed in initTestCase, so previews that
 * expand date and time codes give the same text on every run, and cleanupTestCase resets the clock
 * after the last test. Edits go through real key and mouse events, so the window's own handlers
 * produce the text, previews and changed flag being checked.
 */
#include "Clock.h"
#include "DisplayLine.h"
#include "MainFrm.h"
#include "XT_FMXHints.h"

#include <QListWidget>
#include <QtTest>

#include <memory>

// The two custom display lines: editable in the display mode "Custom" only,
// previewed as the display shows them, filled from the field-code pop-ups
// and limited to the characters the display has.
class TestDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> w;

    // Picks a line of the pop-up's list with the mouse, as the user does.
    static void pick(PopupBox *popup, int row)
    {
        // The first click opens the pop-up's list; the QTRY macros wait for the list to appear and
        // then to close after the row is picked.
        QTest::mouseClick(popup, Qt::LeftButton);
        QListWidget *list = popup->list();
        QTRY_VERIFY(list->isVisible());
        // The row's rectangle is in viewport coordinates, so the click is sent to the viewport,
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        QTRY_VERIFY(!list->isVisible());
    }

    // Sends a key with no key code and only the given text, so the editor sees just the character;
    // this reaches characters with no Qt::Key of their own, such as the degree sign or one beyond
    // the basic plane.
    static void typeChar(QLineEdit *line, const QString &typed)
    {
        QTest::sendKeyEvent(QTest::Press, line, Qt::Key_unknown, typed, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, line, Qt::Key_unknown, typed, Qt::NoModifier);
    }

private slots:
    void initTestCase()
    {
        // The fixed locale and frozen clock make the date and time codes expand to the literal
        // strings the rows expect, such as 21:07 for code 02.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(21, 7, 30)));
    }

    // Resets the clock with a null date-time once all tests are done.
    void cleanupTestCase() { Clock::setFixed(QDateTime()); }

    void init()
    {
        // A fresh window per test keeps edits, the changed flag and pop-up state from leaking
        // between rows.
        w = std::make_unique<TForm1>();
        // Enabled by hand because no file is opened here; with no file the parameter area is
        // disabled.
        w->pnlClient->setEnabled(true);
        w->expMisc->setExpanded(true);
        // Tab-separated rows: the first is a header, the others start with the two-digit code that
        // a pick inserts, so pop-up row 1 inserts 01, row 2 inserts 02 and row 3 inserts 12.
        const QStringList fieldCodes = {
            QStringLiteral("FieldCode\tDescription\t\tFormat\t\tLength"),
            QStringLiteral("01\t\tDate\t\t\tDD.MM.YYYY\t10"),
            QStringLiteral("02\t\tTime\t\t\tHH:MM\t\t5"),
            QStringLiteral("12\t\tLast recording file\t\t20001234\t8"),
        };
        w->popL1Add->setItems(fieldCodes);
        w->popL2Add->setItems(fieldCodes);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // Destroys the window before the next init builds a new one.
    void cleanup() { w.reset(); }

    void customRowsFollowTheDisplayMode_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("enabled");
        // Index -1 clears the combo box's selection; only index 3, Custom, enables the custom line
        // controls.
        QTest::newRow("none selected") << -1 << false;
        QTest::newRow("Auto All") << 0 << false;
        QTest::newRow("Auto Rec") << 1 << false;
        QTest::newRow("Auto GPS") << 2 << false;
        QTest::newRow("Custom") << 3 << true;
    }

    void customRowsFollowTheDisplayMode()
    {
        QFETCH(int, position);
        QFETCH(bool, enabled);
        w->edtDMCustom_L1->setText(QStringLiteral("L1 01"));
        w->edtDMCustom_L2->setText(QStringLiteral("L2 02"));
        // Selecting a different mode first makes the next setCurrentIndex a real change, so the
        // changed flag cleared here must be set by that switch alone.
        w->cbxDisplayMode->setCurrentIndex(position == 3 ? 0 : 3);
        w->FChanged = false;
        w->cbxDisplayMode->setCurrentIndex(position);
        for (QWidget *control :
             {static_cast<QWidget *>(w->edtDMCustom_L1), static_cast<QWidget *>(w->popL1Add),
              static_cast<QWidget *>(w->lblCustomL1Demo), static_cast<QWidget *>(w->edtDMCustom_L2),
              static_cast<QWidget *>(w->popL2Add)})
            QCOMPARE(control->isEnabled(), enabled);
        // Disabling the lines keeps their text.
        QCOMPARE(w->edtDMCustom_L1->text(), QStringLiteral("L1 01"));
        QCOMPARE(w->edtDMCustom_L2->text(), QStringLiteral("L2 02"));
        QVERIFY(w->FChanged);
    }

    void previewAndItsHint_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("preview");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("codes among free text") << "10kHz #12"
                                               << "123kHz #20001234";
        // Two ten-character dates make twenty characters; the preview keeps the first sixteen, the
        // same length as the full line in the insertion rows.
        QTest::newRow("two dates, cut to the display") << "0101"
                                                       << "05.03.202405.03.";
        QTest::newRow("time") << "T 02"
                              << "T 21:07";
        // 00 and 07 are not in the list and vanish, as does the trailing 1 that has no second
        // digit.
        QTest::newRow("lone digit and unknown codes") << "00a07b1"
                                                      << "ab";
    }

    void previewAndItsHint()
    {
        QFETCH(QString, line);
        QFETCH(QString, preview);
        w->cbxDisplayMode->setCurrentIndex(3);
        // Setting x and deleting it with Backspace gives even the empty row a real edit, so its
        // preview is refreshed too.
        w->edtDMCustom_L1->setText(QStringLiteral("x"));
        w->edtDMCustom_L1->setFocus();
        QTest::keyClick(w->edtDMCustom_L1, Qt::Key_Backspace);
        QTest::keyClicks(w->edtDMCustom_L1, line);
        QCOMPARE(w->lblCustomL1Demo->text(), preview);
        // The label's hint must carry the same text as the label.
        QCOMPARE(Hint(w->lblCustomL1Demo), preview);
    }

    void eitherLineRefreshesBothPreviews()
    {
        w->edtDMCustom_L2->setText(QStringLiteral("12"));
        QCOMPARE(w->lblCustomL2Demo->text(), QStringLiteral("20001234"));
        // Writing stale into the second label shows that an edit of the first line recomputes both
        // previews, not only its own.
        w->lblCustomL2Demo->setText(QStringLiteral("stale"));
        w->FChanged = false;
        w->edtDMCustom_L1->setText(QStringLiteral("A"));
        QCOMPARE(w->lblCustomL1Demo->text(), QStringLiteral("A"));
        QCOMPARE(w->lblCustomL2Demo->text(), QStringLiteral("20001234"));
        QCOMPARE(Hint(w->lblCustomL2Demo), QStringLiteral("20001234"));
        QVERIFY(w->FChanged);
    }

    void fieldCodeInsertion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caretAfter");

        // Sixteen characters, a full line, so an inserted code pushes characters off the end.
        const QString full = QStringLiteral("ABCDEFGHIJKLMNOP");
        // Columns: starting text, selection anchor and caret, pop-up row picked, expected text and
        // caret; the code replaces any selection and the caret lands after it, so ab|cd plus 02
        // gives ab02cd with the caret at 4.
        QTest::newRow("at the caret") << "abcd" << 2 << 2 << 2 << "ab02cd" << 4;
        QTest::newRow("at the start") << "abcd" << 0 << 0 << 1 << "01abcd" << 2;
        // Anchor 1 to caret 4 selects bcd; 12 replaces it to give a12ef, with the caret at 1 + 2 =
        // 3.
        QTest::newRow("over a selection") << "abcdef" << 1 << 4 << 3 << "a12ef" << 3;
        QTest::newRow("over a selection made backwards") << "abcdef" << 4 << 1 << 3 << "a12ef" << 3;
        // Inserting 02 at 4 would make eighteen characters; the last two, OP, are dropped and the
        // line stays at sixteen.
        QTest::newRow("into a full line") << full << 4 << 4 << 2 << "ABCD02EFGHIJKLMN" << 6;
        // At the end of a full line nothing fits, so both text and caret stay.
        QTest::newRow("at the end of a full line") << full << 16 << 16 << 2 << full << 16;
        // Row 0 is the header and inserts nothing.
        QTest::newRow("the header line") << "abcd" << 2 << 2 << 0 << "abcd" << 2;
    }

    void fieldCodeInsertion()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(int, row);
        QFETCH(QString, result);
        QFETCH(int, caretAfter);

        w->cbxDisplayMode->setCurrentIndex(3);
        QLineEdit *line = w->edtDMCustom_L1;
        line->setText(text);
        line->setFocus();
        // setSelection takes a start and a signed length, so anchor 4 and caret 1 give length -3,
        // a selection made backwards with the caret at 1.
        line->setSelection(anchor, caret - anchor);
        pick(w->popL1Add, row);

        QCOMPARE(line->text(), result);
        QCOMPARE(line->cursorPosition(), caretAfter);
        // Picking the header leaves the pop-up on it, whereas a real pick resets the pop-up to no
        // item.
        if (row == 0) {
            QCOMPARE(w->popL1Add->itemIndex(), 0);
            return;
        }
        QVERIFY(!line->hasSelectedText());
        // The focus is back on the line once the list closes, so typing can go on.
        QVERIFY(line->hasFocus());
        QCOMPARE(w->popL1Add->itemIndex(), -1);
        // Compared with CustomLinePreview applied to the expected text rather than with a literal.
        QCOMPARE(w->lblCustomL1Demo->text(), CustomLinePreview(result));
    }

    void sameCodeTwiceIntoTheSecondLine()
    {
        w->cbxDisplayMode->setCurrentIndex(3);
        QLineEdit *line = w->edtDMCustom_L2;
        line->setText(QStringLiteral("ab"));
        line->setFocus();
        line->setCursorPosition(1);
        // Row 2 is 02, picked twice; a|b becomes a02|b and then a0202|b, caret 5, which works only
        // because each pick leaves the pop-up on no item.
        pick(w->popL2Add, 2);
        pick(w->popL2Add, 2);
        QCOMPARE(line->text(), QStringLiteral("a0202b"));
        QCOMPARE(line->cursorPosition(), 5);
        // The first line stays empty, so each pop-up writes only to its own line.
        QCOMPARE(w->edtDMCustom_L1->text(), QString());
        // Each 02 expands to the fixed clock's 21:07.
        QCOMPARE(w->lblCustomL2Demo->text(), QStringLiteral("a21:0721:07b"));
    }

    void keyFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letter") << "a" << true;
        QTest::newRow("blank") << " " << true;
        QTest::newRow("tilde") << "~" << true;
        QTest::newRow("degree sign") << "\u00B0" << true;
        // The rows accept a letter, a blank, the tilde and the degree sign, and refuse the angle
        // brackets, a with diaeresis, the euro sign and a character needing a surrogate pair.
        QTest::newRow("less-than") << "<" << false;
        QTest::newRow("greater-than") << ">" << false;
        QTest::newRow("a with diaeresis") << "\u00E4" << false;
        QTest::newRow("euro sign") << "\u20AC" << false;
        // fromUcs4 builds the two-unit surrogate pair as one string, sent in one key event.
        QTest::newRow("beyond the basic plane") << QString::fromUcs4(U"\U0001F600") << false;
    }

    void keyFilter()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        w->cbxDisplayMode->setCurrentIndex(3);
        QLineEdit *line = w->edtDMCustom_L1;
        line->setText(QStringLiteral("x"));
        line->setFocus();
        // end(false) moves the caret to the end without selecting, so an accepted character is
        // appended after x.
        line->end(false);
        typeChar(line, typed);
        QCOMPARE(line->text(), accepted ? QStringLiteral("x") + typed : QStringLiteral("x"));
    }

    void keysWithoutACharacterStillWork()
    {
        w->cbxDisplayMode->setCurrentIndex(3);
        QLineEdit *line = w->edtDMCustom_L2;
        line->setText(QStringLiteral("abc"));
        line->setFocus();
        // Backspace, Ctrl+A and Tab are editing and focus keys, not characters, and the filter
        // must leave them working: Ctrl+A selects all so the typed Z replaces it.
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(line->text(), QStringLiteral("ab"));
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, QStringLiteral("Z"));
        QCOMPARE(line->text(), QStringLiteral("Z"));
        // Tab moves the focus on instead of being typed into the line.
        QTest::keyClick(line, Qt::Key_Tab);
        QVERIFY(!line->hasFocus());
    }
};

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"

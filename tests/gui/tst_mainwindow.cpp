/*
 * Drives the main editor window TForm1 through Qt Test slots, each of which builds its own window.
 * The checks cover what a user sees and can do: the state with no file open, the section layout,
 * input filters and limits, spin box ranges, list items, the changed flag, linked time controls,
 * sizes, the about label, the file dialogs, accessible names and the Tab order. Tests that need
 * live controls get them from openWindow, which shows the window, enables the client panel,
 * expands every section and clears FChanged, so only the test's own action can set the flag.
 * Data-driven checks pair a _data slot that adds named rows with a same-named slot that fetches
 * the columns and runs once per row. Controls are looked up by object name through findChild, so a
 * renamed widget fails its row.
 */
#include "Helper.h"
#include "MainFrm.h"
#include "ModalAnswerer.h"
#include "dlgChooseDevType.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QScrollBar>
#include <QtTest>

#include <memory>

// Records the web addresses the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in call order; aboutLabel compares the whole list, so an extra or
    // repeated open shows up.
    QList<QUrl> urls;
public slots:
    // Called by name through QDesktopServices::setUrlHandler, so it must stay a slot taking a
    // const QUrl reference for that lookup to find it.
    void open(const QUrl &url) { urls << url; }
};

// Each private slot is one Qt Test function, and QTEST_MAIN runs them in declaration order.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void noFileState();
    void sectionsAsLaidOut();
    void triggerModes();
    void rowsNeverShown();
    void inputLimits_data();
    void inputLimits();
    void digitFilterAppliesToCodeToo();
    void passwordFieldsAndMenu();
    void resizeKeepsMinimum_data();
    void resizeKeepsMinimum();
    void spinBoxRanges_data();
    void spinBoxRanges();
    void listItems_data();
    void listItems();
    void userChangeSetsChangedFlag_data();
    void userChangeSetsChangedFlag();
    void timeControlLinks();
    void widgetsByNameAsFindChild();
    void sizesOthersRelyOn();
    void aboutLabel();
    void fileDialogs();
    void controlsAnnouncedByCaption_data();
    void controlsAnnouncedByCaption();
    void tabFollowsReadingOrder();

private:
    // A shown window with a file as if open: everything enabled and expanded.
    std::unique_ptr<TForm1> openWindow();
};

// Returns nullptr if the window is never exposed, so every caller must QVERIFY the pointer before
// using it.
std::unique_ptr<TForm1> TestMainWindow::openWindow()
{
    auto w = std::make_unique<TForm1>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    // Enables the panel directly, as an open file would, so no file has to be loaded.
    w->pnlClient->setEnabled(true);
    // A fixed height stops the panel from following its contents; sizesOthersRelyOn later sets
    // other heights with the same call.
    w->pnlClient->setFixedHeight(1600);
    for (Expander *e :
         {w->expSchedule, w->expTrigger, w->expAudio, w->expGPS, w->expGSM, w->expSDCard, w->expMisc})
        e->setExpanded(true);
    // Enabling and expanding come first, so clearing the flag last leaves it false whatever those
    // steps did; tests then assert that their own action alone sets it.
    w->FChanged = false;
    return w;
}

// Uses a plain default-constructed window rather than openWindow, because the disabled, collapsed
// no-file state is what is being checked.
void TestMainWindow::noFileState()
{
    TForm1 w;
    QCOMPARE(w.windowTitle(), QString("NYKTOR NYKCONF Editor"));
    QCOMPARE(w.lblLocationCaption->text(), QString("NYKTOR NYKCONF Location:"));
    QCOMPARE(w.lblLocation->text(), QString("Open or create new..."));
    QCOMPARE(w.FChanged, false);
    QCOMPARE(w.FProfileIsChanging, false);
    QCOMPARE(w.FCurrentDevType, dtNYKTOR);
    // The height is checked before show, so it is the size as constructed.
    QCOMPARE(w.height(), 600);

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Once the window is shown, only the file commands (Open, New, Close) are enabled; the panel,
    // the profile list and Save are not.
    QVERIFY(!w.pnlClient->isEnabled());
    QVERIFY(!w.cbProfiles->isEnabled());
    QVERIFY(!w.btnSave->isEnabled());
    QVERIFY(w.btnOpen->isEnabled());
    QVERIFY(w.btnNew->isEnabled());
    QVERIFY(w.btnClose->isEnabled());
    for (Expander *e :
         {w.expSchedule, w.expTrigger, w.expAudio, w.expGPS, w.expGSM, w.expSDCard, w.expMisc}) {
        // qPrintable of the object name puts the failing section into the failure message.
        QVERIFY2(!e->isExpanded(), qPrintable(e->objectName()));
        // A collapsed section of the disabled panel cannot be opened.
        QTest::mouseClick(e->header(), Qt::LeftButton);
        QVERIFY2(!e->isExpanded(), qPrintable(e->objectName()));
    }
    // Clicking the disabled headers must not mark anything as changed; otherwise close below would
    // have something to save.
    QVERIFY(!w.FChanged);
    // Nothing to save: the window closes without asking.
    QVERIFY(w.close());
}

// Checks captions and the initial expanded state in the order the sections appear.
void TestMainWindow::sectionsAsLaidOut()
{
    // Before the window is shown, as laid out.
    TForm1 w;
    const QList<Expander *> order = {w.expSchedule, w.expTrigger, w.expAudio, w.expGPS,
                                     w.expGSM,      w.expSDCard,  w.expMisc};
    const QStringList captions = {"Schedule",          "Trigger", "Audio",        "Location / GPS / Time",
                                  "GSM / SMS / Email", "SD Card", "Miscellaneous"};
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(order[i]->caption(), captions[i]);
        // Only Schedule, SD Card and Miscellaneous start expanded; openWindow expands the other
        // four as well.
        const bool expanded = order[i] == w.expSchedule || order[i] == w.expSDCard || order[i] == w.expMisc;
        QCOMPARE(order[i]->isExpanded(), expanded);
    }
    QCOMPARE(w.lblCustomL1Demo->text(), QString("lblCustomL1Demo"));
    QCOMPARE(w.lblCustomL2Demo->text(), QString("lblCustomL1Demo"));
    QCOMPARE(w.lblTrigPar3->text(), QString("Lowest frequency:"));
    QCOMPARE(w.lblSelectModelsOnly->text(), QString("* Select models only"));
    QCOMPARE(w.cbxStatusFile->text(), QString("Enable wireless status"));
    // Index 0 holds the prompt text, not a profile, so an unchosen list shows the prompt.
    QCOMPARE(w.cbProfiles->currentIndex(), 0);
    QCOMPARE(w.cbProfiles->currentText(), QString("Load from profile:"));
}

void TestMainWindow::triggerModes()
{
    TForm1 w;
    QStringList items;
    for (int i = 0; i < w.cbTriggerMode->count(); ++i)
        items << w.cbTriggerMode->itemText(i);
    // Six entries, at indices 0 to 5, in this order.
    QCOMPARE(items, QStringList({"Manual", "Continuous", "CrestAdv", "Crest", "Period", "SD"}));
    // A file may still select the removed mode: the position is kept.
    w.cbTriggerMode->setCurrentIndex(6);
    QCOMPARE(w.cbTriggerMode->currentIndex(), 6);
}

void TestMainWindow::rowsNeverShown()
{
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(w->pnlThreshold->isVisible());
    // These rows and fields stay hidden even though their sections are expanded in openWindow.
    QVERIFY(!w->GridPanelLayout27->isVisible());
    QVERIFY(!w->edtTrigPar10->isVisible());
    QVERIFY(!w->GridPanelLayout3->isVisible());
    QVERIFY(!w->cbxStatusFile->isVisible());
    QVERIFY(!w->Label8->isVisible());
    QVERIFY(!w->lblIntervallModeC->isVisible());
    QVERIFY(!w->lblIntervallMode->isVisible());
    // The hidden right half keeps its room: the left half does not spread,
    // also once the expanded sections have settled.
    QVERIFY(w->cbFolders->isVisible());
    // QTRY_VERIFY retries while the layout settles; cbFolders' right edge, mapped into pnlClient
    // coordinates, must stay left of the panel's middle.
    QTRY_VERIFY(w->cbFolders->mapTo(w->pnlClient, QPoint(w->cbFolders->width(), 0)).x() <
                w->pnlClient->width() / 2);
    // The hidden switch still holds its value for the file.
    w->cbxStatusFile->setChecked(true);
    // Setting the hidden switch must stick, because the saved file reads it whether or not it is
    // shown.
    QVERIFY(w->cbxStatusFile->isChecked());
}

void TestMainWindow::inputLimits_data()
{
    // Each row names a line edit, the text typed into it key by key, and the text that must
    // remain.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // One character over the limits the rows expect: 39 typed keeps 38, and 49 typed keeps 48.
    const QString x39(39, QChar('x'));
    const QString x49(49, QChar('x'));
    // Letters are dropped and digits kept in order: "12ab3" becomes "123".
    QTest::newRow("phone number refuses letters") << "edtGSMNumber"
                                                  << "12ab3"
                                                  << "123";
    // Ten digits typed and nine kept, so the number holds at most nine digits.
    QTest::newRow("phone number refuses a tenth digit") << "edtGSMNumber"
                                                        << "1234567890"
                                                        << "123456789";
    // The plus sign is refused as well; the caption shows it as a fixed "+" before the field.
    QTest::newRow("prefix refuses plus and letters") << "edtGSMNumberCode"
                                                     << "+4x1"
                                                     << "41";
    QTest::newRow("prefix refuses a tenth digit") << "edtGSMNumberCode"
                                                  << "0041000000"
                                                  << "004100000";
    QTest::newRow("APN user name") << "edtAPNUN" << x39 << x39.left(38);
    QTest::newRow("APN password") << "edtAPNPW" << x39 << x39.left(38);
    QTest::newRow("APN server") << "edtAPNServer" << x49 << x49.left(48);
    QTest::newRow("SMTP server") << "edtSMTPServer" << x49 << x49.left(48);
    QTest::newRow("SMTP user name") << "edtSMTPUN" << x49 << x49.left(48);
    QTest::newRow("SMTP password") << "edtSMTPPW" << x49 << x49.left(48);
    QTest::newRow("sender address") << "edtEmailFrom" << x49 << x49.left(48);
    QTest::newRow("receiver address") << "edtEmailTo" << x49 << x49.left(48);
    // Seventeen characters typed and sixteen kept, so a custom display line holds at most sixteen.
    QTest::newRow("custom line 1") << "edtDMCustom_L1"
                                   << "0123456789abcdefg"
                                   << "0123456789abcdef";
    QTest::newRow("custom line 2") << "edtDMCustom_L2"
                                   << "0123456789abcdefg"
                                   << "0123456789abcdef";
    // The time field keeps "-12:30" and refuses the extra trailing zero.
    QTest::newRow("T1 start") << "edtT1Start"
                              << "-12:300"
                              << "-12:30";
}

void TestMainWindow::inputLimits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // openWindow is needed because typed keys only reach a shown, enabled editor.
    auto w = openWindow();
    QVERIFY(w);
    auto *edit = w->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // keyClicks sends one key event per character, so per-keystroke filtering is what runs;
    // filtering through setText is covered in digitFilterAppliesToCodeToo.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void TestMainWindow::digitFilterAppliesToCodeToo()
{
    // No show is needed here: setText applies the same filters and limits without any key events.
    TForm1 w;
    // The dash, the letter and the space are dropped: "79-1a2 3" becomes "79123".
    w.edtGSMNumber->setText(QStringLiteral("79-1a2 3"));
    QCOMPARE(w.edtGSMNumber->text(), QString("79123"));
    w.edtGSMNumberCode->setText(QStringLiteral("+41"));
    QCOMPARE(w.edtGSMNumberCode->text(), QString("41"));
    // Fifty characters set through code are cut to 38, the same limit as for typing.
    w.edtAPNUN->setText(QString(50, QChar('u')));
    QCOMPARE(w.edtAPNUN->text().size(), 38);
}

void TestMainWindow::passwordFieldsAndMenu()
{
    auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->edtAPNPW->echoMode(), QLineEdit::Password);
    QCOMPARE(w->edtSMTPPW->echoMode(), QLineEdit::Password);
    // The password menu holds exactly one action, the show/hide toggle.
    QCOMPARE(w->mnuPassword->actions(), QList<QAction *>({w->mnuShowHidePassword}));
    QCOMPARE(w->mnuShowHidePassword->text(), QString("Show"));

    for (QLabel *label : {w->lblAPNPW, w->lblSMTPPW}) {
        // A context-menu event at local point (2, 2), with the matching global position, acts like
        // a secondary click on the caption.
        QContextMenuEvent secondaryClick(QContextMenuEvent::Mouse, QPoint(2, 2),
                                         label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &secondaryClick);
        // QTRY waits for the popup to appear; hiding it afterwards makes the second label start
        // from a hidden menu, so its check proves something.
        QTRY_VERIFY2(w->mnuPassword->isVisible(), qPrintable(label->objectName()));
        w->mnuPassword->hide();
    }
}

void TestMainWindow::resizeKeepsMinimum_data()
{
    // Each row pairs the size asked for with the size the window ends at; each dimension is raised
    // separately to at least 750 by 500, e.g. 800x450 becomes 800x500.
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("result");
    QTest::newRow("both too small") << QSize(700, 450) << QSize(750, 500);
    QTest::newRow("too low") << QSize(800, 450) << QSize(800, 500);
    QTest::newRow("too narrow") << QSize(600, 900) << QSize(750, 900);
    QTest::newRow("at the minimum") << QSize(750, 500) << QSize(750, 500);
    QTest::newRow("large") << QSize(1200, 900) << QSize(1200, 900);
}

void TestMainWindow::resizeKeepsMinimum()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, result);
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(asked);
    // QTRY_COMPARE waits for the window system to apply the resize and the minimum.
    QTRY_COMPARE(w.size(), result);
}

void TestMainWindow::spinBoxRanges_data()
{
    // Columns: object name, minimum, maximum, single step, decimals and initial value.
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("initial");
    // The local table keeps each box on one line; the loop below turns every entry into a row
    // named after its box.
    const struct
    {
        const char *name;
        double min, max, step;
        int decimals;
        double initial;
    } rows[] = {
        {"edtDelayDays", 0, 999, 1, 0, 0},        {"edtDelayInterval", 0, 1440, 1, 0, 0},
        {"edtPreTrigger", 0, 5000, 100, 0, 0},    {"edtAutoTriggerMax", 0, 53500, 100, 0, 0},
        {"edtPostTrigger", 0, 10000, 100, 0, 0},  {"edtManTriggerMax", 0, 53500, 100, 0, 0},
        {"edtPostTrigIgnore", 0, 3600, 10, 0, 0}, {"edtTrigNrBlocks", 1, 10, 1, 0, 1},
        {"edtTrigPar0", 0, 99, 1, 0, 0},          {"edtTrigPar1", 0, 99, 1, 0, 0},
        {"edtTrigPar2", 0, 99, 1, 0, 0},          {"edtTrigPar3", 0, 127, 1, 0, 0},
        {"edtTrigPar4", 1, 10, 1, 0, 1},          {"edtTrigPar5", 1, 100, 1, 0, 1},
        {"edtTrigPar6", 0, 99, 1, 0, 0},          {"edtTrigPar7", 2, 155, 1, 0, 2},
        {"edtTrigPar8", 2, 155, 1, 0, 2},         {"edtTrigPar9", 1, 10, 1, 0, 5},
        {"edtTrigPar10", -30, 0, 1, 0, -20},      {"edtPlaybackVol", 0, 9, 1, 0, 0},
        {"edtPlaybackSpeed", 1, 20, 1, 0, 1},     {"edtSquelch", 0, 60, 1, 0, 0},
        {"edtGPSInterval", 1, 999, 1, 0, 1},      {"edtLocLat", -90, 90, 1, 5, 0},
        {"edtLocLon", -180, 180, 1, 5, 0},        {"edtTimezone", -12, 13, 1, 0, 0},
        {"edtSMTPPort", 0, 32768, 1, 0, 0},       {"edtBacklight", 0, 100, 1, 0, 10},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.name << r.min << r.max << r.step << r.decimals << r.initial;
}

void TestMainWindow::spinBoxRanges()
{
    QFETCH(QString, name);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(double, initial);
    TForm1 w;
    // The lookup is typed as SpinBox, so a control of another class under this name fails the
    // QVERIFY.
    auto *box = w.findChild<SpinBox *>(name);
    QVERIFY(box);
    QCOMPARE(box->minimum(), min);
    QCOMPARE(box->maximum(), max);
    QCOMPARE(box->singleStep(), step);
    QCOMPARE(box->decimals(), decimals);
    // Values are compared as doubles; the table holds only whole numbers, so exact comparison
    // works.
    QCOMPARE(box->value(), initial);
}

void TestMainWindow::listItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    // The four time-frame mode lists and the status send-mode list share these three entries.
    const QStringList timeModes = {"Fixed", "Sunset", "Sunrise"};
    for (const char *name :
         {"cbxT1startMode", "cbxT1stopMode", "cbxT2startMode", "cbxT2stopMode", "cbGSMSendMode"})
        QTest::newRow(name) << name << timeModes;
    QTest::newRow("cbMonitoring") << "cbMonitoring" << QStringList{"Off", "On Auto", "On Manual"};
    QTest::newRow("cbMicTestMode") << "cbMicTestMode" << QStringList{"Manual", "Auto"};
    QTest::newRow("cbPBMode") << "cbPBMode" << QStringList{"Pitch", "Mixer"};
    QTest::newRow("cbGPSMode") << "cbGPSMode"
                               << QStringList{"Disabled", "Enabled", "Enabled + GPX Track",
                                              "Disabled + Manual Location",
                                              "Disabled + Location at start recording"};
    QTest::newRow("cbGPSFormat") << "cbGPSFormat" << QStringList{"WGS84", "CH1903"};
    QTest::newRow("cbTimeMode") << "cbTimeMode"
                                << QStringList{"Manual", "Auto Update via GPS", "Auto Update via GSM"};
    QTest::newRow("cbSMTPMode") << "cbSMTPMode" << QStringList{"Unencrypted", "SSL"};
    QTest::newRow("cbFolders") << "cbFolders" << QStringList{"No Folders", "Daily", "Weekly", "Monthly"};
    QTest::newRow("cbxDisplayMode") << "cbxDisplayMode"
                                    << QStringList{"Auto All", "Auto Rec", "Auto GPS", "Custom"};
    QTest::newRow("cbBacklight") << "cbBacklight" << QStringList{"Off", "Dimmed", "Bright"};
}

void TestMainWindow::listItems()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    TForm1 w;
    // Typed as ComboBox, so a control of another class under this name fails here.
    auto *box = w.findChild<ComboBox *>(name);
    QVERIFY(box);
    QStringList actual;
    for (int i = 0; i < box->count(); ++i)
        actual << box->itemText(i);
    QCOMPARE(actual, items);
}

void TestMainWindow::userChangeSetsChangedFlag_data()
{
    // The only column is the control's object name; the branches in the test slot decide how to
    // change it.
    QTest::addColumn<QString>("name");
    // Every control whose change ends in the changed flag, directly or through
    // its handler.
    for (const char *name :
         {"cbFolders",         "edtPreTrigger",   "edtAutoTriggerMax", "edtPostTrigger",   "edtManTriggerMax",
          "edtPostTrigIgnore", "edtTrigNrBlocks", "edtTrigPar0",       "edtTrigPar1",      "edtTrigPar2",
          "edtTrigPar4",       "edtTrigPar5",     "edtTrigPar6",       "edtTrigPar7",      "edtTrigPar9",
          "edtTrigPar10",      "edtPlaybackVol",  "cbMicTestMode",     "edtPlaybackSpeed", "edtSquelch",
          "cbTimeMode",        "edtGPSInterval",  "edtTimezone",       "cbBacklight",      "edtAPNServer",
          "edtSMTPServer",     "edtSMTPUN",       "edtEmailFrom",      "edtAPNUN",         "edtAPNPW",
          "cbSMTPMode",        "edtSMTPPort",     "edtEmailTo",        "cbxPowerRelais",   "cbxSolarMPPOff",
          "cbxSetupLocked",    "edtDelayDays",    "edtDelayInterval",  "edtT1Start",       "edtT1Stop",
          "edtT2Start",        "edtT2Stop",       "edtGSMSendTime",    "cbMonitoring",     "cbGPSMode",
          "edtBacklight",      "cbxSMSStatus",    "cbxSMSAlert",       "cbxSMSTheft",      "cbxEmailStatus",
          "cbxEmailAlert",     "cbxEmailTheft",   "cbTriggerMode",     "edtTrigPar3",      "edtTrigPar8",
          "cbPBMode",          "cbGPSFormat",     "cbxDisplayMode",    "edtDMCustom_L1",   "edtDMCustom_L2",
          "edtGSMNumberCode",  "edtGSMNumber",    "cbxAutorec",        "edtSMTPPW"})
        QTest::newRow(name) << name;
}

void TestMainWindow::userChangeSetsChangedFlag()
{
    QFETCH(QString, name);
    auto w = openWindow();
    QVERIFY(w);
    w->edtTrigPar10->show(); // hidden row, still wired
    auto *control = w->findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(!w->FChanged);

    // Steps up unless the box is already at its maximum, then down, so the value always moves;
    // edtTrigNrBlocks at 1 of 10 goes to 2.
    if (auto *box = qobject_cast<SpinBox *>(control)) {
        QTest::keyClick(box, box->value() < box->maximum() ? Qt::Key_Up : Qt::Key_Down);
    } else if (auto *list = qobject_cast<ComboBox *>(control)) {
        // Moves to the next item unless the current one is last, then to the previous one, so the
        // index always changes.
        QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // Appends "5", which digit-only fields and free-text fields both accept.
        QTest::keyClicks(edit, "5");
    } else if (auto *frame = qobject_cast<TFraMyCheckbox *>(control)) {
        // A click on the inner switch, then a check that it became checked, so every listed
        // checkbox must start unchecked in openWindow's window.
        QTest::mouseClick(frame->swChecked, Qt::LeftButton);
        QVERIFY(frame->getIsChecked());
    } else {
        // A control of any other class fails its row instead of passing without a change.
        QFAIL("no way to change this control");
    }
    // One user-level change to any listed control must set the flag that openWindow cleared.
    QVERIFY(w->FChanged);
}

void TestMainWindow::timeControlLinks()
{
    TForm1 w;
    const struct
    {
        // Held as QObject pointers so they can be compared directly with what TagObject returns.
        QObject *field, *mode, *down, *up;
    } groups[] = {
        {w.edtT1Start, w.cbxT1startMode, w.btnT1StartDown, w.btnT1StartUp},
        {w.edtT1Stop, w.cbxT1stopMode, w.btnT1StopDown, w.btnT1StopUp},
        {w.edtT2Start, w.cbxT2startMode, w.btnT2StartDown, w.btnT2StartUp},
        {w.edtT2Stop, w.cbxT2stopMode, w.btnT2StopDown, w.btnT2StopUp},
        {w.edtGSMSendTime, w.cbGSMSendMode, w.btnGSMSendTimeDown, w.btnGSMSendTimeUp},
    };
    for (const auto &g : groups) {
        // The time field and its mode list point at each other; both arrow buttons point at the
        // field only.
        QCOMPARE(w.TagObject(g.field), g.mode);
        QCOMPARE(w.TagObject(g.mode), g.field);
        QCOMPARE(w.TagObject(g.down), g.field);
        QCOMPARE(w.TagObject(g.up), g.field);
        // static_cast relies on the arrow members being QToolButton objects.
        QCOMPARE(static_cast<QToolButton *>(g.down)->text(), QString("<"));
        QCOMPARE(static_cast<QToolButton *>(g.up)->text(), QString(">"));
    }
    // A control without a link returns nullptr.
    QCOMPARE(w.TagObject(w.edtDelayDays), nullptr);
}

// A name that several widgets share (each section's "content") must give the
// widget that findChild gives, not another of them.
void TestMainWindow::widgetsByNameAsFindChild()
{
    TForm1 w;
    // widgetsByName maps object names to widgets; "content" must be among them because several
    // sections use that name.
    const QHash<QString, QWidget *> byName = w.widgetsByName();
    QVERIFY(byName.contains(QStringLiteral("content")));
    for (const QWidget *child : w.findChildren<QWidget *>()) {
        // Unnamed widgets are skipped; for each named one, the hash must hold the same widget
        // findChild finds first, which matters for shared names.
        if (!child->objectName().isEmpty())
            QCOMPARE(byName.value(child->objectName()), w.findChild<QWidget *>(child->objectName()));
    }
}

void TestMainWindow::sizesOthersRelyOn()
{
    auto w = openWindow();
    QVERIFY(w);
    // These sizes are checked with every section expanded and the panel at openWindow's fixed
    // height.
    QCOMPARE(w->pnlTop->height(), 57);
    QCOMPARE(w->pnlBottom->height(), 56);
    QCOMPARE(w->imgDevice->size(), QSize(50, 50));
    QVERIFY(w->imgDevice->hasScaledContents());
    QCOMPARE(w->popL1Add->width(), 17);
    // The note lies below the sections, 30 above the panel's bottom.
    QCOMPARE(w->lblSelectModelsOnly->pos(), QPoint(8, w->pnlClient->height() - 30));
    // QRect::bottom is y + height - 1, so the note may start on the row just after the last
    // section.
    QVERIFY(w->lblSelectModelsOnly->y() >= w->expMisc->geometry().bottom());
    QCOMPARE(w->expSchedule->header()->height(), 25);

    const QList<QWidget *> panels = {w->pnlTrigger, w->pnlCrest,     w->pnlCrestAdv, w->pnlPeriod,
                                     w->pnlSD,      w->pnlThreshold, w->pnlFreq};
    // Heights listed in the same order as the panels above.
    const QList<int> heights = {131, 98, 32, 32, 32, 33, 33};
    for (int i = 0; i < panels.size(); ++i)
        QCOMPARE(panels[i]->height(), heights[i]);

    // Sections and panels stack from the top at their own heights; a hidden
    // one takes no room.
    const auto stackedInOrder = [](const QList<QWidget *> &widgets) {
        // Visible widgets must begin at y 0 and each one must start where the previous one ended;
        // pnlTrigger spans 0 to 131, so pnlCrest starts at 131 and pnlCrestAdv at 229.
        int y = 0;
        for (QWidget *widget : widgets) {
            if (widget->isHidden())
                continue;
            if (widget->y() != y)
                return false;
            y += widget->height();
        }
        return true;
    };
    QVERIFY(stackedInOrder(panels));
    w->pnlCrest->hide();
    w->pnlSD->hide();
    // With pnlCrest and pnlSD hidden, pnlCrestAdv moves up to 131; QTRY waits for the deferred
    // relayout.
    QTRY_VERIFY(stackedInOrder(panels));

    const QList<QWidget *> sections = {w->expSchedule, w->expTrigger, w->expAudio, w->expGPS,
                                       w->expGSM,      w->expSDCard,  w->expMisc};
    QVERIFY(stackedInOrder(sections));
    // A new expanded height must take effect at once on an already expanded section.
    w->expTrigger->setExpandedHeight(161);
    w->expGSM->hide();
    w->expAudio->setExpanded(false);
    QTRY_VERIFY(stackedInOrder(sections));
    QCOMPARE(w->expTrigger->height(), 161);
    // A collapsed section shrinks to its header, the 25 pixels checked above.
    QCOMPARE(w->expAudio->height(), 25);

    // The client panel keeps the height it is given; the scroll area follows it.
    // It is as wide as the area, or as the sections need where they scroll sideways.
    const QScrollBar *bar = w->VertScrollBox1->verticalScrollBar();
    const QScrollBar *sideways = w->VertScrollBox1->horizontalScrollBar();
    const QWidget *viewport = w->VertScrollBox1->viewport();
    for (int height : {942, 1227}) {
        w->pnlClient->setFixedHeight(height);
        // The scroll range is a 5-pixel margin, plus the panel, plus 5, minus the viewport; a 942
        // panel in a 400 viewport gives 552.
        QTRY_COMPARE(bar->maximum(), 5 + height + 5 - viewport->height());
        // Two 5-pixel margins come off the viewport width; the horizontal range adds back what the
        // sections need beyond it, and is 0 when nothing scrolls sideways.
        QCOMPARE(w->pnlClient->width(), viewport->width() - 10 + sideways->maximum());
    }
    // The 5-pixel margin is on the left and top as well.
    QCOMPARE(w->pnlClient->pos(), QPoint(5, 5));
}

void TestMainWindow::aboutLabel()
{
    UrlCatcher catcher;
    // Sends https URLs to catcher.open instead of the desktop, so the click below opens nothing
    // outside the test.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    auto w = openWindow();
    QVERIFY(w);
    QLabel *about = w->lblAbout;
    // The version part comes from GetAppVersionStr, so the expected text follows the build.
    QCOMPARE(about->text(), QString("Copyright \u00A9 2024 Korvath AG, v") + GetAppVersionStr());
    QCOMPARE(about->cursor().shape(), Qt::PointingHandCursor);

    // Bold and italic are set first to show that hovering toggles only the underline and keeps the
    // rest of the font.
    QFont bold = about->font();
    bold.setBold(true);
    bold.setItalic(true);
    about->setFont(bold);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(about, &enter);
    QVERIFY(about->font().underline());
    QVERIFY(about->font().bold());
    QVERIFY(about->font().italic());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(about, &leave);
    QVERIFY(!about->font().underline());
    QVERIFY(about->font().bold());
    QVERIFY(about->font().italic());

    // A left click opens exactly one address, and the whole list is compared.
    QTest::mouseClick(about, Qt::LeftButton);
    QCOMPARE(catcher.urls, QList<QUrl>({QUrl("https://korvath.example/")}));
    // A right click must open nothing: the list still holds one entry.
    QTest::mouseClick(about, Qt::RightButton);
    QCOMPARE(catcher.urls.size(), 1);
    // Removes the handler so later URL opens go to the desktop again.
    QDesktopServices::unsetUrlHandler("https");
}

void TestMainWindow::fileDialogs()
{
    TForm1 w;
    w.show();
    // The dialogs are made by the commands that first need them.
    ModalAnswerer answerer;
    // Open shows the open file dialog, which is rejected.
    answerer.handle([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    QTest::mouseClick(w.btnOpen, Qt::LeftButton);
    // New first shows the device type choice, accepted with OK, and then one more dialog, which is
    // rejected.
    answerer.handle([](QWidget *dialog) { qobject_cast<TChooseDevTypeDialog *>(dialog)->btnOK->click(); });
    answerer.handle([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    QTest::mouseClick(w.btnNew, Qt::LeftButton);
    // Zero pending handlers means all three dialogs appeared, so both file dialogs have been
    // created.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(w.OpenDialog1);
    QVERIFY(w.SaveDialog1);
    for (QFileDialog *dialog : {w.OpenDialog1, w.SaveDialog1}) {
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), QStringList({"XML-Files (*.xml)"}));
        QCOMPARE(dialog->defaultSuffix(), QString("xml"));
        // The platform's own dialog where it has one; this platform has none.
        QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")));
    }
    QCOMPARE(w.OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(w.OpenDialog1->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(w.SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(w.SaveDialog1->fileMode(), QFileDialog::AnyFile);
    // Overwrite confirmation is kept on for the save dialog.
    QVERIFY(!w.SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(w.OpenDialog1->objectName(), QString("OpenDialog1"));
    QCOMPARE(w.SaveDialog1->objectName(), QString("SaveDialog1"));
}

void TestMainWindow::controlsAnnouncedByCaption_data()
{
    // Each row names a control and the caption an assistive tool must read for it; several
    // controls share one caption, such as a time-frame mode list and its time field.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const struct
    {
        const char *name;
        const char *caption;
    } rows[] = {
        {"edtDelayDays", "Run for x days:"},
        {"cbxT1startMode", "Time frame T1 Start:"},
        {"edtT1Start", "Time frame T1 Start:"},
        {"cbxT1stopMode", "Time frame T1 Stop:"},
        {"edtT1Stop", "Time frame T1 Stop:"},
        {"edtDelayInterval", "Interval [min.]:"},
        {"cbxT2startMode", "Time frame T2 Start:"},
        {"edtT2Start", "Time frame T2 Start:"},
        {"cbxT2stopMode", "Time frame T2 Stop:"},
        {"edtT2Stop", "Time frame T2 Stop:"},
        {"edtPreTrigger", "Pre-Trigger time [ms]:"},
        {"edtAutoTriggerMax", "Auto Trigger max time [ms]:"},
        {"cbxAutorec", "Record: automatically"},
        {"cbTriggerMode", "Mode:"},
        {"edtPostTrigger", "Post-Trigger time [ms]:"},
        {"edtManTriggerMax", "Manual Trigger max time [ms]:"},
        {"edtPostTrigIgnore", "Post-Trigger ignore [s]:"},
        {"edtTrigNrBlocks", "Nbr FFT blocks:"},
        {"edtTrigPar1", "Min. Effective value:"},
        {"edtTrigPar3", "Lowest frequency:"},
        {"edtTrigPar0", "Min. Crest Factor:"},
        {"edtTrigPar2", "Min. Amplitude:"},
        {"edtTrigPar6", "Min. Crest Factor:"},
        {"edtTrigPar4", "ProdVal:"},
        {"edtTrigPar5", "DivVal:"},
        {"edtTrigPar9", "Sensitivity:"},
        {"edtTrigPar10", "Threshold [dB]:"},
        {"edtTrigPar7", "Lowest frequency [kHz]:"},
        {"edtTrigPar8", "Highest frequency [kHz]:"},
        {"edtPlaybackVol", "Volume:"},
        {"cbMonitoring", "Monitoring (Mixer)*:"},
        {"cbMicTestMode", "Microphone Testmode*:"},
        {"cbPBMode", "Playback Mode:"},
        {"edtPlaybackSpeed", "Playback Speed:"},
        {"edtSquelch", "Squelch (Noise limiter) [s]:"},
        {"cbGPSMode", "GPS:"},
        {"cbGPSFormat", "Coord. Format:"},
        {"cbTimeMode", "Time Mode:"},
        {"edtGPSInterval", "Position Update Interval [s]:"},
        {"edtLocLat", "Man. Loc. Latitude [WGS84 \u00B0]:"},
        {"edtLocLon", "Man. Loc. Longitude [WGS84 \u00B0]:"},
        {"edtTimezone", "Timezone: UTC (GMT)"},
        {"cbxSMSStatus", "Send SMS: Status"},
        {"cbxSMSAlert", "Send SMS: Alert"},
        {"cbxSMSTheft", "Send SMS: Theft"},
        {"edtGSMNumberCode", "\"To\" Phone Prefix:   +"},
        {"cbxEmailStatus", "Send Email: Status"},
        {"cbxEmailAlert", "Send Email: Alert"},
        {"cbxEmailTheft", "Send Email: Theft"},
        {"edtAPNServer", "GPRS APN:"},
        {"edtSMTPServer", "SMTP Server:"},
        {"edtSMTPUN", "SMTP Username:"},
        {"edtEmailFrom", "\"From\" Email Address:"},
        {"cbGSMSendMode", "Status message send time:"},
        {"edtGSMSendTime", "Status message send time:"},
        {"edtGSMNumber", "\"To\" Phone Number:"},
        {"edtAPNUN", "APN Username:"},
        {"edtAPNPW", "Password:"},
        {"cbSMTPMode", "SMTP Mode:"},
        {"edtSMTPPort", "Port:"},
        {"edtSMTPPW", "SMTP Password:"},
        {"edtEmailTo", "\"To\" Email Address:"},
        {"cbFolders", "Folders:"},
        {"cbxDisplayMode", "Display:"},
        {"edtBacklight", "Backlight [%]:"},
        {"cbBacklight", "Backlight [%]:"},
        {"cbxPowerRelais", "Charging*: Off during Sampling"},
        {"cbxSolarMPPOff", "Charging*: 12V"},
        {"edtDMCustom_L1", "Display custom L1:"},
        {"edtDMCustom_L2", "Display custom L2:"},
        {"cbxSetupLocked", "Setup Menu: Locked"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.name << QString(r.caption);
}

void TestMainWindow::controlsAnnouncedByCaption()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // openWindow makes every section's controls visible, as an assistive tool would meet them.
    auto w = openWindow();
    QVERIFY(w);
    QWidget *control = w->findChild<QWidget *>(name);
    QVERIFY(control);
    // For a checkbox frame, the control that takes focus and is announced is its inner switch.
    if (auto *frame = qobject_cast<TFraMyCheckbox *>(control))
        control = frame->swChecked;

    // What an assistive tool reads: the control's name, or on platforms where
    // a list's name is its value, the label it is labelled by.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    QVERIFY(face);
    // Gathers the control's own Name plus the Name of every label related to it; the row passes if
    // any of them equals the caption.
    QStringList announced = {face->text(QAccessible::Name)};
    for (const auto &relation : face->relations(QAccessible::Label))
        announced << relation.first->text(QAccessible::Name);
    // The failure message lists every announced text, separated by " | ".
    QVERIFY2(announced.contains(caption), qPrintable(announced.join(" | ")));
}

void TestMainWindow::tabFollowsReadingOrder()
{
    auto w = openWindow();
    QVERIFY(w);
    // Key events go to the focus widget only once the window is active, so activation is awaited
    // first.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    const QList<QWidget *> order = {
        // Schedule: the left half top down, then the right half.
        w->edtDelayDays, w->cbxT1startMode, w->edtT1Start, w->cbxT1stopMode, w->edtT1Stop,
        w->edtDelayInterval, w->cbxT2startMode, w->edtT2Start, w->cbxT2stopMode, w->edtT2Stop,
        // Trigger, panel by panel.
        w->edtPreTrigger, w->edtAutoTriggerMax, w->cbxAutorec->swChecked, w->cbTriggerMode, w->edtPostTrigger,
        w->edtManTriggerMax, w->edtPostTrigIgnore, w->edtTrigNrBlocks, w->edtTrigPar1, w->edtTrigPar3,
        w->edtTrigPar0, w->edtTrigPar2, w->edtTrigPar6, w->edtTrigPar4, w->edtTrigPar5, w->edtTrigPar9,
        w->edtTrigPar7, w->edtTrigPar8,
        // Audio.
        w->edtPlaybackVol, w->cbMonitoring, w->cbMicTestMode, w->cbPBMode, w->edtPlaybackSpeed, w->edtSquelch,
        // Location / GPS / Time.
        w->cbGPSMode, w->btnMap, w->cbGPSFormat, w->cbTimeMode, w->edtGPSInterval, w->edtLocLat, w->edtLocLon,
        w->edtTimezone,
        // GSM / SMS / Email.
        w->cbxSMSStatus->swChecked, w->cbxSMSAlert->swChecked, w->cbxSMSTheft->swChecked, w->edtGSMNumberCode,
        w->cbxEmailStatus->swChecked, w->cbxEmailAlert->swChecked, w->cbxEmailTheft->swChecked,
        w->edtAPNServer, w->edtSMTPServer, w->edtSMTPUN, w->edtEmailFrom, w->cbGSMSendMode, w->edtGSMSendTime,
        w->edtGSMNumber, w->edtAPNUN, w->edtAPNPW, w->cbSMTPMode, w->edtSMTPPort, w->edtSMTPPW, w->edtEmailTo,
        // SD Card.
        w->cbFolders,
        // Miscellaneous.
        w->cbxDisplayMode, w->edtBacklight, w->cbBacklight, w->cbxPowerRelais->swChecked,
        w->cbxSolarMPPOff->swChecked, w->edtDMCustom_L1, w->popL1Add, w->edtDMCustom_L2, w->popL2Add,
        w->cbxSetupLocked->swChecked};

    // The control that holds the focus (a spin box's inner edit counts as the box).
    const auto focused = [&]() -> QWidget * {
        // Climbs from the focus widget through its parents to the first widget in order; a spin
        // box's inner edit maps to its box, and a section header maps to nullptr.
        for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
            if (order.contains(f))
                return f;
        return nullptr;
    };

    // Starts from the first control in the expected order.
    w->edtDelayDays->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused(), w->edtDelayDays);
    QList<QWidget *> visited = {w->edtDelayDays};
    // Section headers lie between the sections; they are passed over here.
    for (int presses = 0; presses < 200 && visited.size() < order.size(); ++presses) {
        // The Tab goes to the current focus widget, where the application itself would deliver it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QWidget *control = focused(); control && control != visited.last())
            visited << control;
    }
    // Missing, extra or swapped controls all make the lists differ.
    QCOMPARE(visited, order);
}

// QTEST_MAIN creates the QApplication that widgets need; the moc include provides the meta-object
// code for the Q_OBJECT classes defined in this file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

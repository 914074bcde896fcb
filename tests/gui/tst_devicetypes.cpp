/*
 * Tests how the main window changes with the device type and with the entries of its profile list.
 * Each test builds its own window with openWindow and calls SwitchMode. Where a test needs proof
 * that values were really written, spoil first puts other values into the controls. chooseProfile
 * then drives the list the way a user does, while a ModalAnswerer answers the confirmation box.
 * checkValues compares the controls, read through valueOf and sameValue, with defaultsOf for the
 * type, merged with a preset's changes where one applies. The Values tables name controls by
 * object name and hold combo indices, spin numbers, edit texts and checkbox states.
 */
#include "DevicePicture.h"
#include "MainFrm.h"
#include "ModalAnswerer.h"
#include "ParamFileTestKit.h"
#include "SwissGrid.h"

#include <QAbstractItemView>
#include <QtTest>

#include <memory>

namespace {
using Values = QList<std::pair<QString, QVariant>>;

// The only box text the tests expect; each check compares answerer.texts() with a list holding
// just this one, so a second box would show up as a second entry.
const QString ProfileConfirmation = QStringLiteral("Current parameters will be changed.");

// The window as it stands once a file is open: the client panel and the
// profile list take input.
std::unique_ptr<TForm1> openWindow()
{
    auto form = std::make_unique<TForm1>();
    // Enabling both directly gives the tests the file-open state without opening a file; profile
    // clicks and set values then reach the controls.
    form->pnlClient->setEnabled(true);
    form->cbProfiles->setEnabled(true);
    form->show();
    // An unexposed window only warns; the test carries on and its own checks decide.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("window not exposed");
    return form;
}

// Finds the control by object name anywhere below the form. A missing name warns and returns null;
// valueOf then gives an invalid QVariant and setValue does nothing, since qobject_cast of null is
// null.
QWidget *control(TForm1 &form, const QString &name)
{
    auto *w = form.findChild<QWidget *>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

// The first cast that matches decides, so TFraMyCheckbox is tried before QCheckBox. A combo yields
// its index, not its text, which is why the tables hold indices; an unknown widget yields an
// invalid QVariant.
QVariant valueOf(QWidget *w)
{
    if (auto *spin = qobject_cast<SpinBox *>(w))
        return spin->value();
    if (auto *list = qobject_cast<ComboBox *>(w))
        return list->currentIndex();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *frame = qobject_cast<TFraMyCheckbox *>(w))
        return frame->getIsChecked();
    if (auto *box = qobject_cast<QCheckBox *>(w))
        return box->isChecked();
    return {};
}

// Uses the same order of casts as valueOf so a value written here is read back through the same
// branch; widgets of no listed kind are left as they are.
void setValue(QWidget *w, const QVariant &value)
{
    if (auto *spin = qobject_cast<SpinBox *>(w))
        spin->setValue(value.toDouble());
    else if (auto *list = qobject_cast<ComboBox *>(w))
        list->setCurrentIndex(value.toInt());
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(value.toString());
    else if (auto *frame = qobject_cast<TFraMyCheckbox *>(w))
        frame->setIsChecked(value.toBool());
    else if (auto *box = qobject_cast<QCheckBox *>(w))
        box->setChecked(value.toBool());
}

// Strings only ever match strings, as text; every other pair is compared as doubles. An int 2
// therefore equals a spin value of 2.0, and an expected true equals a checked box, both giving
// 1.0.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.typeId() == b.typeId() && a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

// Puts a value other than the expected one into each control, so that a
// value found afterwards was really set.
void spoil(TForm1 &form, const Values &expected)
{
    // Each control gets a value the expected one cannot equal. A spin box gets its minimum, or its
    // maximum when the expected value is the minimum. A combo gets index 1 for an expected 0,
    // otherwise index 0. A line edit gets "123" for an expected empty text, otherwise empty text.
    // Anything else gets the opposite bool.
    for (const auto &[name, value] : expected) {
        QWidget *w = control(form, name);
        if (auto *spin = qobject_cast<SpinBox *>(w))
            spin->setValue(value.toDouble() == spin->minimum() ? spin->maximum() : spin->minimum());
        else if (qobject_cast<ComboBox *>(w))
            setValue(w, value.toInt() == 0 ? 1 : 0);
        else if (qobject_cast<QLineEdit *>(w))
            setValue(w, value.toString().isEmpty() ? QStringLiteral("123") : QString());
        else
            setValue(w, !value.toBool());
    }
    // The location fields are zeroed too, so that coordinates found later must have come from the
    // profile; cancelKeepsEveryValue and titleEntryAppliesNothing check FLat against this 0.
    form.FLat = form.FLon = 0;
    form.FxCH1903 = form.FyCH1903 = 0;
}

void checkValues(TForm1 &form, const Values &expected)
{
    // QVERIFY2 returns from this helper only, so the first mismatch ends the check of this table
    // while the calling test goes on.
    for (const auto &[name, value] : expected) {
        const QVariant actual = valueOf(control(form, name));
        QVERIFY2(sameValue(actual, value),
                 qPrintable(
                     QStringLiteral("%1 is %2, expected %3").arg(name, actual.toString(), value.toString())));
    }
}

// Later entries replace earlier ones of the same control.
Values merged(const Values &base, const Values &changes)
{
    // Base order is kept: a change to a listed control replaces its value in place, and an
    // unlisted one is appended. For example, cbMicTestMode is absent from windTurbine and lands at
    // its end.
    Values result = base;
    for (const auto &change : changes) {
        auto it = std::find_if(result.begin(), result.end(),
                               [&](const auto &v) { return v.first == change.first; });
        if (it != result.end())
            it->second = change.second;
        else
            result << change;
    }
    return result;
}

// The values every type shows after a switch, which applies the factory defaults.
const Values CommonDefaults = {
    {"edtDelayInterval", 0},
    {"edtT1Start", "00:00"},
    {"edtT1Stop", "00:00"},
    {"cbxT2startMode", 0},
    {"edtT2Start", "00:00"},
    {"cbxT2stopMode", 0},
    {"edtT2Stop", "00:00"},
    {"cbTriggerMode", 2},
    {"cbxAutorec", true},
    {"edtTrigNrBlocks", 2},
    {"edtTrigPar0", 6},
    {"edtTrigPar1", 2},
    {"edtTrigPar2", 2},
    {"edtTrigPar3", 6},
    {"edtTrigPar4", 8},
    {"edtTrigPar5", 20},
    {"edtTrigPar6", 7},
    {"edtTrigPar7", 15},
    {"edtTrigPar8", 155},
    {"edtTrigPar9", 5},
    {"edtPreTrigger", 500},
    {"edtPostTrigger", 1000},
    {"edtAutoTriggerMax", 20000},
    {"edtManTriggerMax", 53500},
    {"edtPostTrigIgnore", 0},
    {"edtTimezone", 2},
    {"cbTimeMode", 1},
    {"cbGPSFormat", 0},
    {"edtGPSInterval", 10},
    {"cbMicTestMode", 0},
    {"edtPlaybackSpeed", 10},
    {"edtPlaybackVol", 2},
    {"cbMonitoring", 0},
    {"edtSquelch", 0},
    {"cbPBMode", 1},
    {"cbFolders", 1},
    {"cbxStatusFile", false},
    {"cbxSetupLocked", false},
    {"cbxPowerRelais", false},
    {"cbxDisplayMode", 0},
};

// The plain type's additions; defaultsOf also uses them for any type other than C and A.
const Values PlainDefaults = {
    {"edtDelayDays", 0},
    {"cbxT1startMode", 0},
    {"cbxT1stopMode", 0},
    {"cbGPSMode", 1},
    {"edtBacklight", 10},
    {"edtDMCustom_L1", QStringLiteral("15% 03\u00B0C 20  04")},
    {"edtDMCustom_L2", "10kHz #12"},
};

// C adds the GSM, SMS, e-mail and solar controls and a backlight list in place of a number field.
const Values CDefaults = {
    {"edtDelayDays", 365},
    {"cbxT1startMode", 1},
    {"cbxT1stopMode", 2},
    {"cbGPSMode", 3},
    {"cbBacklight", 1},
    {"cbxSMSStatus", false},
    {"cbxSMSAlert", false},
    {"cbxSMSTheft", false},
    {"cbxEmailStatus", false},
    {"cbxEmailAlert", false},
    {"cbxEmailTheft", false},
    {"edtGSMNumberCode", "4179"},
    {"edtGSMNumber", ""},
    {"cbGSMSendMode", 0},
    {"edtGSMSendTime", "10:00"},
    {"edtAPNServer", "apn.example.net"},
    {"edtAPNUN", ""},
    {"edtAPNPW", ""},
    {"edtSMTPServer", "smtp.example.com"},
    {"edtSMTPPort", 25},
    {"cbSMTPMode", 0},
    {"edtSMTPUN", ""},
    {"edtSMTPPW", ""},
    {"edtEmailFrom", ""},
    {"edtEmailTo", ""},
    {"cbxSolarMPPOff", false},
    {"edtDMCustom_L1", QStringLiteral("15% 03\u00B0C 200506")},
    {"edtDMCustom_L2", "10kHz #12"},
};

// A adds only the schedule entries, so its other type-specific controls go unchecked.
const Values ADefaults = {
    {"edtDelayDays", 7},
    {"cbxT1startMode", 1},
    {"cbxT1stopMode", 2},
};

// Plain concatenation without merging; it works because no control appears in both CommonDefaults
// and a type's own table.
Values defaultsOf(TDevType type)
{
    switch (type) {
    case dtNYKTOR_C:
        return CommonDefaults + CDefaults;
    case dtNYKTOR_A:
        return CommonDefaults + ADefaults;
    default:
        return CommonDefaults + PlainDefaults;
    }
}

// Chooses an entry of the profile list as a user does: open the list, move
// to the entry, press Enter.
void chooseProfile(TForm1 &form, int position)
{
    ComboBox *list = form.cbProfiles;
    // The answerer must be armed before this call, because the confirmation box can open during
    // the Return key press.
    list->showPopup();
    QAbstractItemView *view = list->view();
    // Only the view's current index moves; the combo box takes the entry on Return, as it does for
    // a user.
    view->setCurrentIndex(view->model()->index(position, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

QStringList items(const QComboBox *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->itemText(i);
    return result;
}

// Both the expected picture and the shown pixmap are turned into the same format, so the
// comparison is by pixels.
QImage picture(const QString &name)
{
    return QImage(devicePicturePath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// With the GSM entry the list has three modes, without it two; index 1 is the same entry in both,
// which lets cbTimeMode keep index 1 across rebuilds.
const QStringList TimeModesWithGSM{"Manual", "Auto Update via GPS", "Auto Update via GSM"};
const QStringList TimeModes{"Manual", "Auto Update via GPS"};
// Position 0 is the title entry; tests pick 1 for Factory Defaults, 5 for Wind Turbine, 6 for
// Ultrasonic Player and 7 for the SMS entry that only ProfilesWithSMS has.
const QStringList Profiles{"Load from profile:", "Factory Defaults", "Active Monitoring",
                           "Passive Monitoring", "Measurement Mast", "Wind Turbine",
                           "Ultrasonic Player"};
const QStringList ProfilesWithSMS = Profiles + QStringList{"Passive Monitoring with SMS notification"};
// The first two lines of both field-code popups, checked before the whole list so a mismatch shows
// where it starts.
const QString HeaderLine = QStringLiteral("FieldCode\tDescription\t\tFormat\t\tLength");
const QString DateLine = QStringLiteral("01\t\tDate\t\t\tDD.MM.YYYY\t10");
} // namespace

// Registers Values so it can be a QTest data column.
Q_DECLARE_METATYPE(Values)

class TestDeviceTypes : public QObject
{
    Q_OBJECT
private slots:
    void switchAdaptsTheWindow_data();
    void switchAdaptsTheWindow();
    void timeModeListChangesInPlace_data();
    void timeModeListChangesInPlace();
    void factoryDefaults_data();
    void factoryDefaults();
    void presets_data();
    void presets();
    void cancelKeepsEveryValue();
    void titleEntryAppliesNothing();
    void rebuildDuringSwitchAppliesNothing();
    void playbackSpeedFollowsMixerAfterSwitch_data();
    void playbackSpeedFollowsMixerAfterSwitch();
    void playbackSpeedFollowsMixerFileOpenedTwice();
    void playbackSpeedFollowsTypeAndModeAfterProfile_data();
    void playbackSpeedFollowsTypeAndModeAfterProfile();
};

// A before of -1 means no earlier switch. The rows show that A leaves the time-mode list as it
// was: from the fresh window, which has the GSM mode, A keeps three modes, but after plain only
// two. The C height of 1227 is the other types' 942 plus the 285 of the GSM section.
void TestDeviceTypes::switchAdaptsTheWindow_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("gsmShown");
    QTest::addColumn<bool>("gsmExpanded");
    QTest::addColumn<bool>("backlightList");
    QTest::addColumn<bool>("typeAControlsEnabled");
    QTest::addColumn<QStringList>("timeModes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("profiles");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picture");

    const QString plainCaption = QStringLiteral("NYKTOR M NYKCONF.xml Location:");
    const QString cCaption = QStringLiteral("NYKTOR C NYKCCONF.xml Location:");
    const QString aCaption = QStringLiteral("NYKTOR A NYKACONF.xml Location:");

    QTest::newRow("plain") << -1 << int(dtNYKTOR) << false << true << false << true << TimeModes << 15
                           << Profiles << 942 << plainCaption << "imgNKM";
    QTest::newRow("C") << -1 << int(dtNYKTOR_C) << true << true << true << true << TimeModesWithGSM << 16
                       << ProfilesWithSMS << 1227 << cCaption << "imgNKC";
    QTest::newRow("A") << -1 << int(dtNYKTOR_A) << false << false << false << false << TimeModesWithGSM << 17
                       << Profiles << 942 << aCaption << "imgNKAP";
    QTest::newRow("plain after A") << int(dtNYKTOR_A) << int(dtNYKTOR) << false << true << false << true
                                   << TimeModes << 15 << Profiles << 942 << plainCaption << "imgNKM";
    QTest::newRow("C after A") << int(dtNYKTOR_A) << int(dtNYKTOR_C) << true << true << true << true
                               << TimeModesWithGSM << 16 << ProfilesWithSMS << 1227 << cCaption << "imgNKC";
    QTest::newRow("A after plain") << int(dtNYKTOR) << int(dtNYKTOR_A) << false << false << false << false
                                   << TimeModes << 17 << Profiles << 942 << aCaption << "imgNKAP";
    QTest::newRow("plain after C") << int(dtNYKTOR_C) << int(dtNYKTOR) << false << true << false << true
                                   << TimeModes << 15 << Profiles << 942 << plainCaption << "imgNKM";
}

void TestDeviceTypes::switchAdaptsTheWindow()
{
    QFETCH(int, before);
    QFETCH(int, type);
    QFETCH(bool, gsmShown);
    QFETCH(bool, gsmExpanded);
    QFETCH(bool, backlightList);
    QFETCH(bool, typeAControlsEnabled);
    QFETCH(QStringList, timeModes);
    QFETCH(int, lines);
    QFETCH(QStringList, profiles);
    QFETCH(int, clientHeight);
    QFETCH(QString, caption);
    QFETCH(QString, picture);

    // The answerer is armed before any switch so that a box from the switch would count as
    // unexpected.
    auto form = openWindow();
    ModalAnswerer answerer;
    if (before >= 0)
        form->SwitchMode(TDevType(before));
    // Whatever the user collapsed is expanded again by the switch.
    for (Expander *section :
         {form->expSchedule, form->expAudio, form->expGPS, form->expSDCard, form->expMisc}) {
        // A click on the header toggles the section; collapsing each one first makes the switch
        // prove that it expands them.
        if (section->isExpanded())
            QTest::mouseClick(section->header(), Qt::LeftButton);
        QVERIFY(!section->isExpanded());
    }

    form->SwitchMode(TDevType(type));

    QCOMPARE(int(form->FCurrentDevType), type);
    // The expected heights of the expanded sections, in pixels.
    const std::pair<Expander *, int> sections[] = {{form->expSchedule, 205},
                                                   {form->expAudio, 127},
                                                   {form->expGPS, 158},
                                                   {form->expSDCard, 64},
                                                   {form->expMisc, 128}};
    for (const auto &[section, height] : sections) {
        QVERIFY2(section->isExpanded(), qPrintable(section->objectName()));
        QCOMPARE(section->height(), height);
    }
    QVERIFY(form->expTrigger->isExpanded());
    // isVisibleTo asks about the section relative to the form, independent of whether the form
    // itself is on screen.
    QCOMPARE(form->expGSM->isVisibleTo(form.get()), gsmShown);
    QCOMPARE(form->expGSM->isExpanded(), gsmExpanded);
    if (gsmShown)
        QCOMPARE(form->expGSM->height(), 285);

    QCOMPARE(form->cbBacklight->isVisibleTo(form.get()), backlightList);
    QCOMPARE(form->edtBacklight->isVisibleTo(form.get()), !backlightList);
    QCOMPARE(form->cbxSolarMPPOff->isVisibleTo(form.get()), type == dtNYKTOR_C);
    // These are the controls type A disables and the other types enable.
    for (QWidget *w :
         QList<QWidget *>{form->edtPlaybackVol, form->cbPBMode, form->cbMonitoring, form->edtSquelch,
                          form->cbGPSMode, form->cbTimeMode, form->edtGPSInterval, form->cbxPowerRelais,
                          form->cbxDisplayMode, form->edtBacklight})
        QVERIFY2(w->isEnabled() == typeAControlsEnabled, qPrintable(w->objectName()));
    // The speed field is enabled by the switch and then follows the playback
    // mode, which the factory defaults may have changed to "Mixer".
    if (!typeAControlsEnabled)
        QVERIFY(!form->edtPlaybackSpeed->isEnabled());

    QCOMPARE(items(form->cbTimeMode), timeModes);
    for (PopupBox *popup : {form->popL1Add, form->popL2Add}) {
        QCOMPARE(popup->items().value(0), HeaderLine);
        QCOMPARE(popup->items().value(1), DateLine);
        QCOMPARE(popup->items().size(), lines);
        // Besides the fixed first lines and the count, the whole list must equal fieldCodeLines
        // for the type; itemIndex -1 means no line is chosen.
        QCOMPARE(popup->items(), fieldCodeLines(TDevType(type)));
        QCOMPARE(popup->itemIndex(), -1);
    }
    QCOMPARE(items(form->cbProfiles), profiles);
    QCOMPARE(form->cbProfiles->currentIndex(), 0);

    QCOMPARE(form->pnlClient->height(), clientHeight);
    // The label sits 30 pixels above the panel's bottom, for example at 912 for a panel of 942.
    QCOMPARE(form->lblSelectModelsOnly->y(), clientHeight - 30);
    QCOMPARE(form->lblLocationCaption->text(), caption);
    QCOMPARE(form->imgDevice->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             ::picture(picture));

    checkValues(*form, defaultsOf(TDevType(type)));
    // The rebuild of the profile list applies no preset and asks nothing.
    QCOMPARE(answerer.unexpected(), 0);
    QVERIFY(answerer.texts().isEmpty());
}

// Every row ends with the list that the last type other than A left: C gives three modes and plain
// gives two.
void TestDeviceTypes::timeModeListChangesInPlace_data()
{
    QTest::addColumn<QList<int>>("switches");
    QTest::addColumn<QStringList>("timeModes");

    QTest::newRow("C, plain, C") << QList<int>{dtNYKTOR_C, dtNYKTOR, dtNYKTOR_C} << TimeModesWithGSM;
    QTest::newRow("C twice") << QList<int>{dtNYKTOR_C, dtNYKTOR_C} << TimeModesWithGSM;
    QTest::newRow("plain twice") << QList<int>{dtNYKTOR, dtNYKTOR} << TimeModes;
    QTest::newRow("C, plain, A") << QList<int>{dtNYKTOR_C, dtNYKTOR, dtNYKTOR_A} << TimeModes;
    QTest::newRow("plain, C, A") << QList<int>{dtNYKTOR, dtNYKTOR_C, dtNYKTOR_A} << TimeModesWithGSM;
    QTest::newRow("plain, A, C") << QList<int>{dtNYKTOR, dtNYKTOR_A, dtNYKTOR_C} << TimeModesWithGSM;
}

void TestDeviceTypes::timeModeListChangesInPlace()
{
    QFETCH(QList<int>, switches);
    QFETCH(QStringList, timeModes);

    auto form = openWindow();
    for (int type : switches)
        form->SwitchMode(TDevType(type));
    QCOMPARE(items(form->cbTimeMode), timeModes);
    // Index 1 must survive each rebuild of the list, matching cbTimeMode in CommonDefaults.
    QCOMPARE(form->cbTimeMode->currentIndex(), 1);
}

// Each row names controls outside that type's defaults, such as C controls for plain and
// edtTrigPar10 for all types, with values that Factory Defaults must not overwrite.
void TestDeviceTypes::factoryDefaults_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Values>("untouched");

    // What the factory defaults leave alone keeps what it held.
    QTest::newRow("plain") << int(dtNYKTOR)
                           << Values{{"cbxSolarMPPOff", true},
                                     {"cbBacklight", 2},
                                     {"cbxSMSAlert", true},
                                     {"edtSMTPServer", "mail.example.org"},
                                     {"edtTrigPar10", -7}};
    QTest::newRow("C") << int(dtNYKTOR_C) << Values{{"edtBacklight", 55}, {"edtTrigPar10", -7}};
    QTest::newRow("A") << int(dtNYKTOR_A)
                       << Values{{"cbGPSMode", 4},
                                 {"edtBacklight", 55},
                                 {"cbBacklight", 2},
                                 {"cbxSolarMPPOff", true},
                                 {"cbxEmailStatus", true},
                                 {"edtAPNServer", "apn.example.org"},
                                 {"edtDMCustom_L1", "21 23"},
                                 {"edtDMCustom_L2", "01"},
                                 {"edtTrigPar10", -7}};
}

void TestDeviceTypes::factoryDefaults()
{
    QFETCH(int, type);
    QFETCH(Values, untouched);

    auto form = openWindow();
    form->SwitchMode(TDevType(type));
    const Values expected = defaultsOf(TDevType(type));
    spoil(*form, expected);
    // These are set after spoil, so they override any spoilt value of the same control.
    for (const auto &[name, value] : untouched)
        setValue(control(*form, name), value);

    ModalAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    // Position 1 is Factory Defaults, confirmed with Ok.
    chooseProfile(*form, 1);
    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});

    checkValues(*form, expected);
    checkValues(*form, untouched);

    QVERIFY(qAbs(form->FLat - 46.80121) < 1e-5);
    QVERIFY(qAbs(form->FLon - 8.226692) < 1e-5);
    int x = 0, y = 0;
    // The expected grid values come from the same conversion, so this checks that the form stored
    // the converted coordinates, not the conversion itself.
    ConvWGS84toCH1903(x, y, form->FLat, form->FLon);
    QCOMPARE(form->FxCH1903, x);
    QCOMPARE(form->FyCH1903, y);
    QVERIFY(qAbs(form->edtLocLat->value() - 46.80121) < 1e-5);
    QVERIFY(qAbs(form->edtLocLon->value() - 8.226692) < 1e-5);

    // The location reaches the file in its scaled form, the fraction cut off.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(devTypeInfo(TDevType(type)).fileName));
    // Ok is armed again before the save, so any box the save opens is answered rather than counted
    // as unexpected.
    answerer.press(QMessageBox::Ok);
    QVERIFY(form->SaveNykConf(path));
    QCOMPARE(answerer.unexpected(), 0);
    const ParamDocument written = ParamDocument::parse(kit::readBytes(path));
    // 46.80121 times 10000 is 468012.1 and is written as 468012; 8.226692 times 10000 is 82266.92
    // and is written as 82266.
    QCOMPARE(written.element(QStringLiteral("LOC_LAT")).text, QStringLiteral("468012"));
    QCOMPARE(written.element(QStringLiteral("LOC_LON")).text, QStringLiteral("82266"));
}

void TestDeviceTypes::presets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("position");
    QTest::addColumn<Values>("changes");

    // Shared by the three Wind Turbine rows, which differ only in cbMicTestMode: 0 for plain, 1
    // for C and A.
    const Values windTurbine{{"edtDelayDays", 365}, {"cbxT1startMode", 1},   {"cbxT1stopMode", 2},
                             {"edtTrigPar7", 18},   {"edtTrigPar8", 110},    {"cbMonitoring", 0},
                             {"cbGPSMode", 3},      {"cbxPowerRelais", true}};

    QTest::newRow("Active Monitoring, plain")
        << int(dtNYKTOR) << 2
        << Values{{"edtDelayDays", 0},   {"edtDelayInterval", 0}, {"cbMonitoring", 1},  {"edtSquelch", 5},
                  {"edtPlaybackVol", 2}, {"cbGPSMode", 2},        {"edtGPSInterval", 1}};
    QTest::newRow("Passive Monitoring, C") << int(dtNYKTOR_C) << 3
                                           << Values{{"edtDelayDays", 5},
                                                     {"cbxT1startMode", 1},
                                                     {"cbxT1stopMode", 2},
                                                     {"cbMonitoring", 0},
                                                     {"cbGPSMode", 4}};
    QTest::newRow("Measurement Mast, A") << int(dtNYKTOR_A) << 4
                                         << Values{{"edtDelayDays", 60},
                                                   {"cbxT1startMode", 1},
                                                   {"cbxT1stopMode", 2},
                                                   {"cbMonitoring", 0},
                                                   {"cbGPSMode", 3}};
    QTest::newRow("Wind Turbine, plain") << int(dtNYKTOR) << 5 << merged(windTurbine, {{"cbMicTestMode", 0}});
    QTest::newRow("Wind Turbine, C") << int(dtNYKTOR_C) << 5 << merged(windTurbine, {{"cbMicTestMode", 1}});
    QTest::newRow("Wind Turbine, A") << int(dtNYKTOR_A) << 5 << merged(windTurbine, {{"cbMicTestMode", 1}});
    QTest::newRow("Ultrasonic Player, A")
        << int(dtNYKTOR_A) << 6
        << Values{{"edtPlaybackVol", 5}, {"cbPBMode", 0}, {"edtPlaybackSpeed", 1}, {"cbMonitoring", 0}};
    QTest::newRow("Passive Monitoring with SMS notification, C")
        << int(dtNYKTOR_C) << 7
        << Values{{"edtDelayDays", 15}, {"cbxT1startMode", 1},  {"cbxT1stopMode", 2}, {"cbMonitoring", 0},
                  {"cbGPSMode", 4},     {"cbxSMSStatus", true}, {"cbxSMSAlert", true}};
}

void TestDeviceTypes::presets()
{
    QFETCH(int, type);
    QFETCH(int, position);
    QFETCH(Values, changes);

    auto form = openWindow();
    form->SwitchMode(TDevType(type));
    // A preset is checked as the type's defaults with its own changes laid over them.
    const Values expected = merged(defaultsOf(TDevType(type)), changes);
    spoil(*form, expected);
    // Cleared after spoil, so only the preset's application can set it again.
    form->FChanged = false;

    ModalAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    chooseProfile(*form, position);

    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});
    QCOMPARE(answerer.unexpected(), 0);
    checkValues(*form, expected);
    // The controls' own handlers mark the window changed.
    QVERIFY(form->FChanged);
    QCOMPARE(form->cbProfiles->currentIndex(), position);
    // The flag must be clear again once the preset has been applied.
    QVERIFY(!form->FProfileIsChanging);
}

void TestDeviceTypes::cancelKeepsEveryValue()
{
    auto form = openWindow();
    form->SwitchMode(dtNYKTOR_C);
    const Values defaults = defaultsOf(dtNYKTOR_C);
    spoil(*form, defaults);
    // Records what spoil actually left, including clamped spin values, as the values that a cancel
    // must keep.
    Values spoilt;
    for (const auto &[name, value] : defaults)
        spoilt << std::pair{name, valueOf(control(*form, name))};
    form->FChanged = false;

    ModalAnswerer answerer;
    answerer.press(QMessageBox::Cancel);
    chooseProfile(*form, 5);
    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});
    checkValues(*form, spoilt);
    QCOMPARE(form->FLat, 0.0);
    QVERIFY(!form->FChanged);
    // Even after Cancel, the list keeps showing the chosen entry.
    QCOMPARE(form->cbProfiles->currentIndex(), 5);

    // The entry already shown is no change: nothing is asked or applied.
    chooseProfile(*form, 5);
    QCOMPARE(answerer.unexpected(), 0);
    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});
    checkValues(*form, spoilt);
}

void TestDeviceTypes::titleEntryAppliesNothing()
{
    auto form = openWindow();
    form->SwitchMode(dtNYKTOR);
    ModalAnswerer answerer;
    answerer.press(QMessageBox::Cancel);
    // The cancelled choice leaves entry 2 shown, so the later choice of entry 0 is a real change
    // of entry.
    chooseProfile(*form, 2);
    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});

    const Values defaults = defaultsOf(dtNYKTOR);
    spoil(*form, defaults);
    chooseProfile(*form, 0);
    QCOMPARE(form->cbProfiles->currentIndex(), 0);
    QCOMPARE(answerer.unexpected(), 0);
    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});
    QCOMPARE(form->FLat, 0.0);
    // 0.0 is what spoil left there, as the test expects it to be the spin box's minimum rather
    // than the default of 500.
    QCOMPARE(form->edtPreTrigger->value(), 0.0);
}

void TestDeviceTypes::rebuildDuringSwitchAppliesNothing()
{
    auto form = openWindow();
    form->SwitchMode(dtNYKTOR_C);
    ModalAnswerer answerer;
    answerer.press(QMessageBox::Cancel);
    // Position 7 is the SMS entry, which is offered only while the type is C.
    chooseProfile(*form, 7);
    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});

    // The list is rebuilt under the chosen SMS entry, which the plain type
    // does not offer; no box and no preset follow.
    form->SwitchMode(dtNYKTOR);
    QCOMPARE(answerer.unexpected(), 0);
    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});
    QCOMPARE(form->cbProfiles->currentIndex(), 0);
    // After the rebuild the list has no entry 7, and the title entry is shown again.
    QCOMPARE(items(form->cbProfiles), Profiles);
    QVERIFY(!form->FProfileIsChanging);
}

void TestDeviceTypes::playbackSpeedFollowsMixerAfterSwitch_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("type");

    // The factory defaults of the first type already show "Mixer", so the
    // second type's defaults do not change the list.
    const std::pair<TDevType, const char *> types[] = {
        {dtNYKTOR, "plain"}, {dtNYKTOR_C, "C"}, {dtNYKTOR_A, "A"}};
    // Nine rows: every type, including itself, after every type.
    for (const auto &[before, beforeName] : types)
        for (const auto &[type, name] : types)
            QTest::addRow("%s to %s", beforeName, name) << int(before) << int(type);
}

void TestDeviceTypes::playbackSpeedFollowsMixerAfterSwitch()
{
    QFETCH(int, before);
    QFETCH(int, type);

    auto form = openWindow();
    form->SwitchMode(TDevType(before));
    // The first switch's defaults set cbPBMode to index 1, which shows "Mixer".
    QCOMPARE(form->cbPBMode->currentText(), QStringLiteral("Mixer"));
    form->SwitchMode(TDevType(type));
    QCOMPARE(form->cbPBMode->currentText(), QStringLiteral("Mixer"));
    QVERIFY(!form->edtPlaybackSpeed->isEnabled());
}

void TestDeviceTypes::playbackSpeedFollowsMixerFileOpenedTwice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("NYKCONF.xml"));
    QByteArray bytes = kit::readBytes(kit::fixture(QStringLiteral("NYKCONF.xml")));
    QVERIFY(bytes.contains("<PLAYBACK_MODE>0</PLAYBACK_MODE>"));
    // PLAYBACK_MODE 1 is what the form shows as "Mixer", with the speed field disabled.
    bytes.replace("<PLAYBACK_MODE>0</PLAYBACK_MODE>", "<PLAYBACK_MODE>1</PLAYBACK_MODE>");
    // Turning CRLF into LF first and then every LF into CRLF ends each line with exactly one CRLF,
    // whatever endings the fixture had.
    bytes.replace("\r\n", "\n").replace("\n", "\r\n");
    kit::writeBytes(path, bytes);

    auto form = openWindow();
    ModalAnswerer answerer;
    // Opening the same file a second time must give the same state; the speed value of 12.0 must
    // survive while its field is disabled.
    for (int round = 1; round <= 2; ++round) {
        form->TryOpenFile(path);
        QCOMPARE(form->lblLocation->text(), path);
        QCOMPARE(form->cbPBMode->currentText(), QStringLiteral("Mixer"));
        QVERIFY2(!form->edtPlaybackSpeed->isEnabled(), qPrintable(QStringLiteral("open %1").arg(round)));
        QCOMPARE(form->edtPlaybackSpeed->value(), 12.0);
    }
    QCOMPARE(answerer.unexpected(), 0);
}

void TestDeviceTypes::playbackSpeedFollowsTypeAndModeAfterProfile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("enabled");

    const std::pair<TDevType, const char *> types[] = {
        {dtNYKTOR, "plain"}, {dtNYKTOR_C, "C"}, {dtNYKTOR_A, "A"}};
    // Plain and A give six rows each and C gives seven, 19 in all; the SMS entry exists only for
    // C.
    for (const auto &[type, name] : types) {
        const QStringList offered = type == dtNYKTOR_C ? ProfilesWithSMS : Profiles;
        // Only "Ultrasonic Player" chooses Pitch; type A has no playback speed at all.
        for (int position = 1; position < offered.size(); ++position)
            QTest::addRow("%s, %s", name, qPrintable(offered.at(position)))
                << int(type) << position << (type != dtNYKTOR_A && position == 6);
    }
}

void TestDeviceTypes::playbackSpeedFollowsTypeAndModeAfterProfile()
{
    QFETCH(int, type);
    QFETCH(int, position);
    QFETCH(bool, enabled);

    auto form = openWindow();
    form->SwitchMode(TDevType(type));
    // Where the user can choose the mode, the field starts in the other state.
    const bool typeA = type == dtNYKTOR_A;
    // Index 1 (Mixer) disables the speed field and index 0 enables it, so an expected enabled
    // field starts disabled, and the reverse.
    if (!typeA)
        form->cbPBMode->setCurrentIndex(enabled ? 1 : 0);
    QCOMPARE(form->edtPlaybackSpeed->isEnabled(), !typeA && !enabled);

    ModalAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    chooseProfile(*form, position);
    QCOMPARE(answerer.texts(), QStringList{ProfileConfirmation});
    QCOMPARE(form->edtPlaybackSpeed->isEnabled(), enabled);
    // The mode list itself is disabled only for type A.
    QCOMPARE(form->cbPBMode->isEnabled(), !typeA);
}

// Builds the application object and runs every private slot, each with its data rows.
QTEST_MAIN(TestDeviceTypes)
#include "tst_devicetypes.moc"

/*
 * Switches the main window between device types and fills its controls with factory defaults or a
 * preset profile. SwitchMode records the type, expands and sizes every section, fills the profile
 * list, and shows or hides the controls that belong to only some types. It then sizes the client
 * panel, loads the field codes and the picture, and ends by calling LoadFactoryDefaults. Each
 * profile loader first calls LoadFactoryDefaults and then overrides a few controls, so the loaders
 * rely on FCurrentDevType having been set by SwitchMode. cbProfilesChange runs the profile picked
 * in the list after the user confirms.
 */
#include "MainFrm.h"

#include "DevicePicture.h"
#include "MessageBoxes.h"
#include "SwissGrid.h"

namespace {
// The Trigger section changes its height with the trigger mode; the client
// panel reserves this much for it instead.
constexpr int TriggerAllowance = 230;
constexpr int BottomMargin = 30;
} // namespace

// SwitchMode disables these controls only for dtNYKTOR_A. It re-enables all of them at the start
// of every switch, so a later switch to another type never keeps them disabled.
QList<QWidget *> TForm1::controlsDisabledForTypeA() const
{
    return {edtPlaybackVol, cbPBMode,       cbMonitoring,   edtSquelch,     edtPlaybackSpeed, cbGPSMode,
            cbTimeMode,     edtGPSInterval, cbxPowerRelais, cbxDisplayMode, edtBacklight};
}

// The sections in their order with their outer heights when expanded, header included.
QList<std::pair<Expander *, int>> TForm1::sectionHeights() const
{
    // SwitchMode applies these heights to every section before any type hides one, so each type
    // starts from the same expanded layout.
    return {{expSchedule, 205}, {expTrigger, 424}, {expAudio, 127}, {expGPS, 158},
            {expGSM, 285},      {expSDCard, 64},   {expMisc, 128}};
}

// Sums the sections' current heights, using TriggerAllowance in place of the Trigger section's
// height, plus BottomMargin. For example, with sections measuring 205, 127, 158, 64 and 128, the
// sum without GSM is 205+230+127+158+64+128+30 = 942; with a GSM section of 285 it is 1227.
int TForm1::clientPanelHeight(bool withGSM) const
{
    int height = expSchedule->height() + TriggerAllowance + expAudio->height() + expGPS->height();
    if (withGSM)
        height += expGSM->height();
    return height + expSDCard->height() + expMisc->height() + BottomMargin;
}

void TForm1::SwitchMode(TDevType DevType)
{
    // Set first, because LoadFactoryDefaults at the end and the profile loaders branch on it.
    FCurrentDevType = DevType;
    const DevTypeInfo &info = devTypeInfo(DevType);

    // Undoes a collapsed GSM section left over from a previous dtNYKTOR_A switch.
    for (const auto &[section, height] : sectionHeights()) {
        section->setExpanded(true);
        section->setExpandedHeight(height);
    }

    for (QWidget *control : controlsDisabledForTypeA())
        control->setEnabled(true);

    // While this flag is set, refilling the list and selecting entry 0 do not make
    // cbProfilesChange load a profile; the flag is cleared again after the reset below.
    FProfileIsChanging = true;
    cbProfiles->clear();
    cbProfiles->addItems(profileItems(DevType));

    const QString caption = QLatin1String(info.locationCaption);
    int clientHeight = 0;
    switch (DevType) {
    case dtNYKTOR_C:
        expGSM->show();
        expGSM->setExpanded(true);
        cbBacklight->show();
        edtBacklight->hide();
        cbxSolarMPPOff->show();
        lblLocationCaption->setText(caption);
        clientHeight = clientPanelHeight(true);
        // The count check adds the GSM time item only once over repeated switches. The default
        // branch removes the last item again, while dtNYKTOR_A leaves the list as it is.
        if (cbTimeMode->count() < 3)
            cbTimeMode->addItem(QStringLiteral("Auto Update via GSM"));
        break;
    case dtNYKTOR_A:
        // This runs after the re-enable loop above, so these controls end up disabled for this
        // type.
        for (QWidget *control : controlsDisabledForTypeA())
            control->setEnabled(false);
        expGSM->hide();
        expGSM->setExpanded(false);
        cbBacklight->hide();
        edtBacklight->show();
        cbxSolarMPPOff->hide();
        lblLocationCaption->setText(caption);
        clientHeight = clientPanelHeight(false);
        break;
    // Covers every type other than dtNYKTOR_C and dtNYKTOR_A.
    default:
        // The GSM section stays expanded while hidden.
        expGSM->hide();
        cbBacklight->hide();
        edtBacklight->show();
        cbxSolarMPPOff->hide();
        lblLocationCaption->setText(caption);
        clientHeight = clientPanelHeight(false);
        if (cbTimeMode->count() > 2)
            cbTimeMode->removeItem(cbTimeMode->count() - 1);
        break;
    }
    setClientPanelHeight(clientHeight);

    // Entry 0 is the one cbProfilesChange ignores, so the list shows no profile choice after a
    // switch.
    cbProfiles->setCurrentIndex(0);
    FProfileIsChanging = false;

    const QStringList fieldCodes = fieldCodeLines(DevType);
    popL1Add->setItems(fieldCodes);
    popL2Add->setItems(fieldCodes);

    // The pictures are built in; should one be unreadable the header stays
    // empty and the window is still switched completely.
    imgDevice->setPixmap(loadDevicePicture(QLatin1String(info.picture)));

    // Called last, once the type's controls are shown or hidden and its lists are filled, so the
    // defaults match the new type.
    LoadFactoryDefaults();
}

void TForm1::LoadFactoryDefaults()
{
    // Each assignment runs the control's handler, so the order matters: a
    // time-frame mode resets its time field, the format list rewrites the
    // location fields.
    edtDelayInterval->setValue(0);
    edtT1Start->setText(QStringLiteral("00:00"));
    edtT1Stop->setText(QStringLiteral("00:00"));
    cbxT2startMode->setCurrentIndex(0);
    edtT2Start->setText(QStringLiteral("00:00"));
    cbxT2stopMode->setCurrentIndex(0);
    edtT2Stop->setText(QStringLiteral("00:00"));
    cbTriggerMode->setCurrentIndex(2);
    cbxAutorec->setIsChecked(true);
    edtTrigNrBlocks->setValue(2);
    // Trigger parameter defaults, set in one loop; edtTrigPar10 is not in the table and keeps its
    // current value.
    const std::pair<SpinBox *, int> trigPars[] = {
        {edtTrigPar0, 6},  {edtTrigPar1, 2}, {edtTrigPar2, 2},  {edtTrigPar3, 6},   {edtTrigPar4, 8},
        {edtTrigPar5, 20}, {edtTrigPar6, 7}, {edtTrigPar7, 15}, {edtTrigPar8, 155}, {edtTrigPar9, 5}};
    for (const auto &[box, value] : trigPars)
        box->setValue(value);
    edtPreTrigger->setValue(500);
    edtPostTrigger->setValue(1000);
    edtAutoTriggerMax->setValue(20000);
    edtManTriggerMax->setValue(53500);
    edtPostTrigIgnore->setValue(0);
    edtTimezone->setValue(2);
    cbTimeMode->setCurrentIndex(1);
    cbGPSFormat->setCurrentIndex(0);
    edtGPSInterval->setValue(10);
    // FLat and FLon hold the location. The CH1903 pair is derived from them here, and the spin
    // boxes are then set to the same values.
    FLat = 46.80121;
    FLon = 8.226692;
    ConvWGS84toCH1903(FxCH1903, FyCH1903, FLat, FLon);
    edtLocLat->setValue(FLat);
    edtLocLon->setValue(FLon);
    cbMicTestMode->setCurrentIndex(0);
    edtPlaybackSpeed->setValue(10);
    edtPlaybackVol->setValue(2);
    cbMonitoring->setCurrentIndex(0);
    edtSquelch->setValue(0);
    cbPBMode->setCurrentIndex(1);
    // A list already at "Mixer" raises no change, yet the type switch has
    // enabled the speed field again.
    cbPBModeChange(this);
    cbFolders->setCurrentIndex(1);
    cbxStatusFile->setChecked(false);
    cbxSetupLocked->setIsChecked(false);
    cbxPowerRelais->setIsChecked(false);
    cbxDisplayMode->setCurrentIndex(0);

    // Type-specific values come after the shared ones. dtNYKTOR_A sets only the delay days and the
    // time-frame modes, so its messaging, backlight-list and display-line controls keep whatever
    // they held.
    switch (FCurrentDevType) {
    case dtNYKTOR_C:
        edtDelayDays->setValue(365);
        cbxT1startMode->setCurrentIndex(1);
        cbxT1stopMode->setCurrentIndex(2);
        cbGPSMode->setCurrentIndex(3);
        cbBacklight->setCurrentIndex(1);
        for (TFraMyCheckbox *message :
             {cbxSMSStatus, cbxSMSAlert, cbxSMSTheft, cbxEmailStatus, cbxEmailAlert, cbxEmailTheft})
            message->setIsChecked(false);
        edtGSMNumberCode->setText(QStringLiteral("4179"));
        edtGSMNumber->setText(QString());
        cbGSMSendMode->setCurrentIndex(0);
        edtGSMSendTime->setText(QStringLiteral("10:00"));
        edtAPNServer->setText(QStringLiteral("apn.example.net"));
        edtAPNUN->setText(QString());
        edtAPNPW->setText(QString());
        edtSMTPServer->setText(QStringLiteral("smtp.example.com"));
        edtSMTPPort->setValue(25);
        cbSMTPMode->setCurrentIndex(0);
        for (QLineEdit *field : {edtSMTPUN, edtSMTPPW, edtEmailFrom, edtEmailTo})
            field->setText(QString());
        cbxSolarMPPOff->setIsChecked(false);
        edtDMCustom_L1->setText(QStringLiteral("15% 03\u00B0C 200506"));
        edtDMCustom_L2->setText(QStringLiteral("10kHz #12"));
        break;
    case dtNYKTOR_A:
        edtDelayDays->setValue(7);
        cbxT1startMode->setCurrentIndex(1);
        cbxT1stopMode->setCurrentIndex(2);
        break;
    default:
        edtDelayDays->setValue(0);
        cbxT1startMode->setCurrentIndex(0);
        cbxT1stopMode->setCurrentIndex(0);
        cbGPSMode->setCurrentIndex(1);
        edtBacklight->setValue(10);
        edtDMCustom_L1->setText(QStringLiteral("15% 03\u00B0C 20  04"));
        edtDMCustom_L2->setText(QStringLiteral("10kHz #12"));
        break;
    }
}

// Like every loader below, this starts from the current type's factory defaults, so any control it
// does not name holds its default value.
void TForm1::LoadActiveMonitoring()
{
    LoadFactoryDefaults();
    edtDelayDays->setValue(0);
    edtDelayInterval->setValue(0);
    cbMonitoring->setCurrentIndex(1);
    edtSquelch->setValue(5);
    edtPlaybackVol->setValue(2);
    cbGPSMode->setCurrentIndex(2);
    edtGPSInterval->setValue(1);
}

void TForm1::LoadPassiveMonitoring()
{
    LoadFactoryDefaults();
    edtDelayDays->setValue(5);
    cbxT1startMode->setCurrentIndex(1);
    cbxT1stopMode->setCurrentIndex(2);
    cbMonitoring->setCurrentIndex(0);
    cbGPSMode->setCurrentIndex(4);
}

void TForm1::LoadPassiveMonitoringSMS()
{
    LoadFactoryDefaults();
    edtDelayDays->setValue(15);
    cbxT1startMode->setCurrentIndex(1);
    cbxT1stopMode->setCurrentIndex(2);
    cbMonitoring->setCurrentIndex(0);
    cbGPSMode->setCurrentIndex(4);
    cbxSMSStatus->setIsChecked(true);
    cbxSMSAlert->setIsChecked(true);
}

void TForm1::LoadMeasurementMast()
{
    LoadFactoryDefaults();
    edtDelayDays->setValue(60);
    cbxT1startMode->setCurrentIndex(1);
    cbxT1stopMode->setCurrentIndex(2);
    cbMonitoring->setCurrentIndex(0);
    cbGPSMode->setCurrentIndex(3);
}

void TForm1::LoadWindTurbine()
{
    LoadFactoryDefaults();
    edtDelayDays->setValue(365);
    cbxT1startMode->setCurrentIndex(1);
    cbxT1stopMode->setCurrentIndex(2);
    edtTrigPar7->setValue(18);
    edtTrigPar8->setValue(110);
    cbMonitoring->setCurrentIndex(0);
    cbGPSMode->setCurrentIndex(3);
    cbxPowerRelais->setIsChecked(true);
    // The plain model keeps its manual microphone test.
    if (FCurrentDevType == dtNYKTOR_C || FCurrentDevType == dtNYKTOR_A)
        cbMicTestMode->setCurrentIndex(1);
}

void TForm1::LoadUltrasonicPlayer()
{
    LoadFactoryDefaults();
    edtPlaybackVol->setValue(5);
    cbPBMode->setCurrentIndex(0);
    edtPlaybackSpeed->setValue(1);
    cbMonitoring->setCurrentIndex(0);
}

// Runs the profile chosen in the list. On Cancel nothing is loaded and the list still shows the
// chosen entry.
void TForm1::cbProfilesChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    // Returns while SwitchMode refills or resets the list, and for entry 0.
    if (FProfileIsChanging || cbProfiles->currentIndex() == 0)
        return;
    // The flag is held across the dialog and the load, so any change to the list in the meantime
    // returns early from this handler.
    FProfileIsChanging = true;
    if (MessageBoxes::confirmOkCancel(this, QStringLiteral("Current parameters will be changed."))) {
        // Indices 1 to 7 each run one loader; any other index loads nothing.
        switch (cbProfiles->currentIndex()) {
        case 1:
            LoadFactoryDefaults();
            break;
        case 2:
            LoadActiveMonitoring();
            break;
        case 3:
            LoadPassiveMonitoring();
            break;
        case 4:
            LoadMeasurementMast();
            break;
        case 5:
            LoadWindTurbine();
            break;
        case 6:
            LoadUltrasonicPlayer();
            break;
        case 7:
            LoadPassiveMonitoringSMS();
            break;
        default:
            break;
        }
    }
    // Cleared whether or not the user confirmed, so the next pick in the list is acted on.
    FProfileIsChanging = false;
}

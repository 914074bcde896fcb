#pragma once

#include "ComboBox.h"
#include "DevType.h"
#include "Expander.h"
#include "MyCheckbox.h"
#include "PopupBox.h"
#include "SpinBox.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSizeGrip>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QKeyEvent;
class QWheelEvent;

// The main window. Its controls hold the working parameter set: there is no
// parameter record besides them, only the manual location lives in fields.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // arguments: the command-line arguments after the program name.
    explicit TForm1(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    // --- Header -------------------------------------------------------------
    QWidget *pnlTop = nullptr;
    QLabel *imgDevice = nullptr;
    QLabel *lblLocationCaption = nullptr;
    QLabel *lblLocation = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnNew = nullptr;

    // --- Parameter area -----------------------------------------------------
    QScrollArea *VertScrollBox1 = nullptr;
    QWidget *pnlClient = nullptr;
    QLabel *lblSelectModelsOnly = nullptr;

    // Schedule
    Expander *expSchedule = nullptr;
    SpinBox *edtDelayDays = nullptr;
    ComboBox *cbxT1startMode = nullptr;
    QToolButton *btnT1StartDown = nullptr;
    QLineEdit *edtT1Start = nullptr;
    QToolButton *btnT1StartUp = nullptr;
    ComboBox *cbxT1stopMode = nullptr;
    QToolButton *btnT1StopDown = nullptr;
    QLineEdit *edtT1Stop = nullptr;
    QToolButton *btnT1StopUp = nullptr;
    QLabel *lblT1h = nullptr;
    QLabel *lblT1 = nullptr;
    QLabel *lblOperationtimeC = nullptr;
    QLabel *lblOperationtime = nullptr;
    SpinBox *edtDelayInterval = nullptr;
    ComboBox *cbxT2startMode = nullptr;
    QToolButton *btnT2StartDown = nullptr;
    QLineEdit *edtT2Start = nullptr;
    QToolButton *btnT2StartUp = nullptr;
    ComboBox *cbxT2stopMode = nullptr;
    QToolButton *btnT2StopDown = nullptr;
    QLineEdit *edtT2Stop = nullptr;
    QToolButton *btnT2StopUp = nullptr;
    QLabel *lblT2h = nullptr;
    QLabel *lblT2 = nullptr;
    QLabel *lblIntervallModeC = nullptr;
    QLabel *lblIntervallMode = nullptr;

    // Trigger
    Expander *expTrigger = nullptr;
    QWidget *pnlTrigger = nullptr;
    SpinBox *edtPreTrigger = nullptr;
    SpinBox *edtAutoTriggerMax = nullptr;
    QLabel *lblAutoRec = nullptr;
    TFraMyCheckbox *cbxAutorec = nullptr;
    ComboBox *cbTriggerMode = nullptr;
    SpinBox *edtPostTrigger = nullptr;
    SpinBox *edtManTriggerMax = nullptr;
    SpinBox *edtPostTrigIgnore = nullptr;
    QWidget *pnlCrest = nullptr;
    SpinBox *edtTrigNrBlocks = nullptr;
    SpinBox *edtTrigPar1 = nullptr;
    QLabel *lblTrigPar3 = nullptr;
    SpinBox *edtTrigPar3 = nullptr;
    SpinBox *edtTrigPar0 = nullptr;
    SpinBox *edtTrigPar2 = nullptr;
    QWidget *pnlCrestAdv = nullptr;
    SpinBox *edtTrigPar6 = nullptr;
    QWidget *pnlPeriod = nullptr;
    SpinBox *edtTrigPar4 = nullptr;
    SpinBox *edtTrigPar5 = nullptr;
    QWidget *pnlSD = nullptr;
    SpinBox *edtTrigPar9 = nullptr;
    QWidget *pnlThreshold = nullptr;
    QWidget *GridPanelLayout27 = nullptr;
    SpinBox *edtTrigPar10 = nullptr;
    QWidget *pnlFreq = nullptr;
    SpinBox *edtTrigPar7 = nullptr;
    SpinBox *edtTrigPar8 = nullptr;

    // Audio
    Expander *expAudio = nullptr;
    SpinBox *edtPlaybackVol = nullptr;
    ComboBox *cbMonitoring = nullptr;
    ComboBox *cbMicTestMode = nullptr;
    ComboBox *cbPBMode = nullptr;
    SpinBox *edtPlaybackSpeed = nullptr;
    SpinBox *edtSquelch = nullptr;

    // Location / GPS / Time
    Expander *expGPS = nullptr;
    ComboBox *cbGPSMode = nullptr;
    QPushButton *btnMap = nullptr;
    ComboBox *cbGPSFormat = nullptr;
    ComboBox *cbTimeMode = nullptr;
    SpinBox *edtGPSInterval = nullptr;
    QLabel *lblManLocLat = nullptr;
    SpinBox *edtLocLat = nullptr;
    QLabel *lblManLocLon = nullptr;
    SpinBox *edtLocLon = nullptr;
    SpinBox *edtTimezone = nullptr;

    // GSM / SMS / Email
    Expander *expGSM = nullptr;
    TFraMyCheckbox *cbxSMSStatus = nullptr;
    TFraMyCheckbox *cbxSMSAlert = nullptr;
    TFraMyCheckbox *cbxSMSTheft = nullptr;
    QLineEdit *edtGSMNumberCode = nullptr;
    TFraMyCheckbox *cbxEmailStatus = nullptr;
    TFraMyCheckbox *cbxEmailAlert = nullptr;
    TFraMyCheckbox *cbxEmailTheft = nullptr;
    QLineEdit *edtAPNServer = nullptr;
    QLineEdit *edtSMTPServer = nullptr;
    QLineEdit *edtSMTPUN = nullptr;
    QLineEdit *edtEmailFrom = nullptr;
    ComboBox *cbGSMSendMode = nullptr;
    QToolButton *btnGSMSendTimeDown = nullptr;
    QLineEdit *edtGSMSendTime = nullptr;
    QToolButton *btnGSMSendTimeUp = nullptr;
    QLabel *lblSMSPhoneNumber = nullptr;
    QLineEdit *edtGSMNumber = nullptr;
    QLineEdit *edtAPNUN = nullptr;
    QLabel *lblAPNPW = nullptr;
    QLineEdit *edtAPNPW = nullptr;
    ComboBox *cbSMTPMode = nullptr;
    SpinBox *edtSMTPPort = nullptr;
    QLabel *lblSMTPPW = nullptr;
    QLineEdit *edtSMTPPW = nullptr;
    QLineEdit *edtEmailTo = nullptr;
    QLabel *lblGSMSendTime = nullptr;

    // SD Card
    Expander *expSDCard = nullptr;
    ComboBox *cbFolders = nullptr;
    QWidget *GridPanelLayout3 = nullptr;
    QLabel *Label8 = nullptr;
    QCheckBox *cbxStatusFile = nullptr;

    // Miscellaneous
    Expander *expMisc = nullptr;
    ComboBox *cbxDisplayMode = nullptr;
    SpinBox *edtBacklight = nullptr;
    ComboBox *cbBacklight = nullptr;
    TFraMyCheckbox *cbxPowerRelais = nullptr;
    TFraMyCheckbox *cbxSolarMPPOff = nullptr;
    QLabel *lblDMCustomL1 = nullptr;
    QWidget *layDisplCustomL1 = nullptr;
    QLineEdit *edtDMCustom_L1 = nullptr;
    PopupBox *popL1Add = nullptr;
    QLabel *lblCustomL1Demo = nullptr;
    QLabel *lblDMCustomL2 = nullptr;
    QWidget *layDisplCustomL2 = nullptr;
    QLineEdit *edtDMCustom_L2 = nullptr;
    PopupBox *popL2Add = nullptr;
    QLabel *lblCustomL2Demo = nullptr;
    TFraMyCheckbox *cbxSetupLocked = nullptr;

    // --- Footer -------------------------------------------------------------
    QWidget *pnlBottom = nullptr;
    ComboBox *cbProfiles = nullptr;
    QLabel *lblAbout = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;
    QSizeGrip *SizeGrip1 = nullptr;

    // --- Not laid out -------------------------------------------------------
    QMenu *mnuPassword = nullptr;
    QAction *mnuShowHidePassword = nullptr;
    // Made when Open or New first needs them.
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

    // --- Shared fields ------------------------------------------------------
    bool FChanged = false;
    bool FProfileIsChanging = false;
    TDevType FCurrentDevType = dtNYKTOR;
    int FxCH1903 = 0;
    int FyCH1903 = 0;
    double FLat = 0;
    double FLon = 0;

    // The command-line arguments after the program name.
    QStringList FArguments;

    // The control each time field, mode list and arrow button acts with.
    QHash<const QObject *, QObject *> FTagObject;
    QObject *TagObject(const QObject *Control) const;

    // The control that a parameter file key names (nullptr for the window
    // fields FLat and FLon, which are no controls).
    QWidget *paramControl(const char *name) const { return m_paramControls.value(QLatin1String(name)); }

    // Each object name in the window with the widget that findChild<QWidget *>()
    // finds for it, from one walk through the window instead of one per name.
    QHash<QString, QWidget *> widgetsByName() const;

    // Start, show, resize, changed flag, about label (MainFrm.cpp)
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormResize(QObject *Sender);
    void OnValuesChange(QObject *Sender);
    void lblAboutClick(QObject *Sender);
    void lblAboutMouseEnter(QObject *Sender);
    void lblAboutMouseLeave(QObject *Sender);

    // Device types, factory defaults, profiles (MainFrmDevice.cpp)
    void SwitchMode(TDevType DevType);
    void LoadFactoryDefaults();
    void LoadActiveMonitoring();
    void LoadPassiveMonitoring();
    void LoadPassiveMonitoringSMS();
    void LoadMeasurementMast();
    void LoadWindTurbine();
    void LoadUltrasonicPlayer();
    void cbProfilesChange(QObject *Sender);

    // Parameter file, file commands, unsaved-changes prompt (MainFrmFile.cpp)
    bool SaveNykConf(const QString &FileName);
    bool LoadNykConf(const QString &FileName);
    void TryOpenFile(const QString &FileName);
    void OpenCommandLineFile();
    void btnNewClick(QObject *Sender);
    void btnOpenClick(QObject *Sender);
    void btnSaveClick(QObject *Sender);
    void btnCloseClick(QObject *Sender);
    void FormCloseQuery(QObject *Sender, bool &CanClose);

    // Schedule summary, operation time, time fields (MainFrmSchedule.cpp)
    void OnScheduleChange(QObject *Sender);
    QString GetOperationTime(double Hours);
    void cbxTModeChange(QObject *Sender);
    void btnTDownClick(QObject *Sender);
    void btnTUpClick(QObject *Sender);
    bool edtTKeyUpDown(QObject *Sender, QKeyEvent *Event);
    bool edtTMouseWheel(QObject *Sender, QWheelEvent *Event);
    void edtTStartOnExit(QObject *Sender);
    bool edtTStartOnKeyDown(QObject *Sender, QKeyEvent *Event);
    // Checks every time field that is in use as leaving it does; false after
    // the message, with the focus in the first bad one.
    bool timeFieldsValid();

    // Manual location (MainFrmLocation.cpp)
    void cbGPSFormatChange(QObject *Sender);
    void edtLocLatChange(QObject *Sender);
    void edtLocLonChange(QObject *Sender);
    void btnMapClick(QObject *Sender);

    // Trigger and playback fields (MainFrmTrigger.cpp)
    void cbTriggerModeChange(QObject *Sender);
    void edtTrigPar3Change(QObject *Sender);
    void cbPBModeChange(QObject *Sender);

    // Custom display lines (MainFrmDisplay.cpp)
    void cbxDisplayModeChange(QObject *Sender);
    void popL1AddChange(QObject *Sender);
    void popL2AddChange(QObject *Sender);
    void edtDMCustom_L1Change(QObject *Sender);
    bool edtDMCustom_L1KeyDown(QObject *Sender, QKeyEvent *Event);

    // Messaging fields (MainFrmMessaging.cpp)
    void edtEmailFromExit(QObject *Sender);
    void edtGSMNumberChange(QObject *Sender);
    void mnuShowHidePasswordClick(QObject *Sender);

    // Parameter hints (MainFrmHints.cpp)
    void AttachParamHints();
    void AttachDelayDaysHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Window glue (MainFrm.cpp)
    bool m_shown = false;
    bool m_destroying = false;

    // Layout and wiring (MainFrmLayout.cpp; the sections in MainFrmSections.cpp)
    void buildLayout();
    // The client panel's height; it grows where the sections and the note need more.
    void setClientPanelHeight(int height);
    void buildHeader(QWidget *parent);
    void buildSchedule();
    void buildTrigger();
    void buildAudio();
    void buildGPS();
    void buildGSM();
    void buildSDCard();
    void buildMisc();
    void buildFooter(QWidget *parent);
    void buildDialogs();
    void wireEvents();

private:
    // Device types, factory defaults, profiles (MainFrmDevice.cpp)
    QList<QWidget *> controlsDisabledForTypeA() const;
    QList<std::pair<Expander *, int>> sectionHeights() const;
    int clientPanelHeight(bool withGSM) const;

private:
    // Parameter file, file commands, unsaved-changes prompt (MainFrmFile.cpp)
    // The key tables name their controls; the names are resolved once, as
    // the window is built, instead of a tree search per value.
    QHash<QLatin1String, QWidget *> m_paramControls;
    void buildParamControlTable();

private:
    // Schedule summary, operation time, time fields (MainFrmSchedule.cpp)
    bool isSignedTimeField(QObject *Field) const;
    void stepTimeField(QObject *Field, int Step);
    void setTimeFieldText(QLineEdit *Field, const QString &Text);
    bool checkTimeField(QLineEdit *Field);
    static Expander *sectionOf(QWidget *Control);
    // Set while a time field is checked on leaving, so that the focus coming
    // back to it does not check the field it passes through.
    bool m_checkingTimeField = false;

private:
    // Manual location (MainFrmLocation.cpp)
    // A location field's Tag is 1 while the format switch rewrites it; its
    // change handler then leaves the location alone.
    static bool isLocationFieldRewritten(const QObject *field);

private:
    // Trigger and playback fields (MainFrmTrigger.cpp)

private:
    // Custom display lines (MainFrmDisplay.cpp)
    void insertFieldCode(PopupBox *popup, QLineEdit *line);
    void showPreview(const QLineEdit *line, QLabel *preview);

private:
    // Messaging fields (MainFrmMessaging.cpp)
    // Shows the message of an e-mail field left with a wrong address, if it is
    // still to come; the file commands call it before they act.
    void showDueEmailCheck();
    // An e-mail field was left with an address of the wrong form and its
    // message is still to come; a closing window drops it.
    bool m_emailCheckDue = false;
    // The field being left lost the focus to a mouse press.
    bool m_leftByMouse = false;

private:
    // Parameter hints (MainFrmHints.cpp)
};

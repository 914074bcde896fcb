#include "MainFrm.h"

#include "MainFrmLayout.h"
#include "ParameterArea.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

#include <vector>

using namespace MainFrmLayout;

namespace {
constexpr int DesignWidth = 926;
constexpr int DesignHeight = 662;

// A panel whose children keep fixed places, measured from its left or right
// and top or bottom edge as they were laid out at the design size.
class AnchorPanel : public QWidget
{
public:
    AnchorPanel(QWidget *parent, int designHeight) : QWidget(parent), m_designHeight(designHeight)
    {
        setFixedHeight(designHeight);
    }

    void place(QWidget *child, const QRect &designRect, Qt::Edges anchors)
    {
        m_places.push_back({child, designRect, anchors, false});
        child->setGeometry(designRect);
    }
    // The child is centred and sized to its own text.
    void centre(QWidget *child) { m_places.push_back({child, QRect(), {}, true}); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (const Place &p : m_places) {
            if (p.centred) {
                p.child->adjustSize();
                p.child->move((width() - p.child->width()) / 2, (height() - p.child->height()) / 2);
                continue;
            }
            QRect r = p.rect;
            if (p.anchors & Qt::RightEdge)
                r.moveLeft(width() - (DesignWidth - p.rect.left()));
            if (p.anchors & Qt::BottomEdge)
                r.moveTop(height() - (m_designHeight - p.rect.top()));
            p.child->setGeometry(r);
        }
    }

private:
    struct Place
    {
        QWidget *child;
        QRect rect;
        Qt::Edges anchors;
        bool centred;
    };
    std::vector<Place> m_places;
    int m_designHeight;
};

// The client panel's sections, stacked from the top, and the note under them,
// 30 above the panel's bottom. The panel has the height it is given, or more
// where a tall Trigger section would run under the note.
class ClientLayout : public TopStackLayout
{
public:
    static constexpr int NoteFromBottom = 30;
    static constexpr int NoteLeft = 8;

    ClientLayout(QWidget *panel, QWidget *note) : TopStackLayout(panel), m_note(note)
    {
        panel->installEventFilter(this);
    }

    void setPanelHeight(int height)
    {
        m_height = height;
        m_set = height;
        QWidget *panel = parentWidget();
        panel->setMinimumHeight(height);
        panel->resize(panel->width(), height);
        m_note->move(NoteLeft, height - NoteFromBottom);
        // Grows the panel again, once the sections have settled.
        invalidate();
    }

    void setGeometry(const QRect &rect) override
    {
        TopStackLayout::setGeometry(rect);
        m_note->move(NoteLeft, rect.bottom() + 1 - NoteFromBottom);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A section that changed its height asks the panel to lay out again.
        if (watched == parentWidget() && event->type() == QEvent::LayoutRequest)
            fitPanel();
        return TopStackLayout::eventFilter(watched, event);
    }

private:
    void fitPanel()
    {
        QWidget *panel = parentWidget();
        const int needed = TopStackLayout::sizeHint().height() + NoteFromBottom;
        const int wanted = std::max(m_height, needed);
        // Grows the panel, or gives back what it grew; a height fixed from
        // outside that leaves room is left alone.
        if (wanted != panel->minimumHeight() &&
            (needed > panel->minimumHeight() || panel->minimumHeight() == m_set)) {
            m_set = wanted;
            panel->setMinimumHeight(wanted);
        }
    }

    QWidget *m_note;
    int m_height = 0;
    int m_set = 0;
};

// One caption column for the halves of all sections, so that their controls
// line up: 180 wide, or as wide as the widest caption, also one that a
// handler rewrites later. All shown halves are as wide as the widest of them
// needs, so that no number or switch caption is cut; where the window is
// narrower, the parameter area scrolls sideways.
class CaptionColumn : public QObject
{
public:
    // The halves lie on the panel, two side by side.
    explicit CaptionColumn(QWidget *panel) : QObject(panel), m_panel(panel) {}

    void add(QGridLayout *grid)
    {
        m_grids.append(grid);
        grid->parentWidget()->installEventFilter(this);
    }
    void update()
    {
        int width = CaptionMinimumWidth;
        for (QGridLayout *grid : qAsConst(m_grids)) {
            for (int i = 0; i < grid->count(); ++i) {
                int row, column, rowSpan, columnSpan;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                if (column == 0 && columnSpan == 1)
                    width = std::max(width, grid->itemAt(i)->sizeHint().width());
            }
        }
        for (QGridLayout *grid : qAsConst(m_grids)) {
            // Setting the width invalidates the grid even when it is the same.
            if (grid->columnMinimumWidth(0) != width)
                grid->setColumnMinimumWidth(0, width);
        }

        int halfWidth = 0;
        for (QGridLayout *grid : qAsConst(m_grids)) {
            QWidget *half = grid->parentWidget();
            if (half->isVisibleTo(half->window()))
                halfWidth = std::max(halfWidth, grid->minimumSize().width());
        }
        // Set on the panel itself, the scroll area follows at once, not only
        // after each section on the way has laid itself out.
        const int panelWidth = 2 * halfWidth + HalvesGap;
        if (m_panel->minimumWidth() != panelWidth)
            m_panel->setMinimumWidth(panelWidth);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A caption that changed its text, or a control that changed its
        // size, asks its half to lay out again; a section shown or hidden
        // changes what the halves need.
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Show:
        case QEvent::Hide:
            update();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_panel;
    QList<QGridLayout *> m_grids;
};
} // namespace

void TForm1::buildLayout()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("NYKTOR NYKCONF Editor"));
    resize(DesignWidth, DesignHeight);

    auto *column = columnOf(this);
    buildHeader(this);
    column->addWidget(pnlTop);

    VertScrollBox1 = named(new ParameterArea(this), "VertScrollBox1");
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    // A click on an arrow button must leave the focus in its time field.
    VertScrollBox1->setFocusPolicy(Qt::NoFocus);
    auto *holder = new QWidget;
    VertScrollBox1->setWidget(holder);
    auto *holderColumn = columnOf(holder);
    holderColumn->setContentsMargins(5, 5, 5, 5);
    column->addWidget(VertScrollBox1, 1);

    pnlClient = named(new QWidget(holder), "pnlClient");
    holderColumn->addWidget(pnlClient);
    holderColumn->addStretch(1);
    lblSelectModelsOnly =
        named(new QLabel(QStringLiteral("* Select models only"), pnlClient), "lblSelectModelsOnly");
    lblSelectModelsOnly->adjustSize();
    auto *sections = new ClientLayout(pnlClient, lblSelectModelsOnly);

    expSchedule = named(new Expander(QStringLiteral("Schedule"), pnlClient), "expSchedule");
    expTrigger = named(new Expander(QStringLiteral("Trigger"), pnlClient), "expTrigger");
    expAudio = named(new Expander(QStringLiteral("Audio"), pnlClient), "expAudio");
    expGPS = named(new Expander(QStringLiteral("Location / GPS / Time"), pnlClient), "expGPS");
    expGSM = named(new Expander(QStringLiteral("GSM / SMS / Email"), pnlClient), "expGSM");
    expSDCard = named(new Expander(QStringLiteral("SD Card"), pnlClient), "expSDCard");
    expMisc = named(new Expander(QStringLiteral("Miscellaneous"), pnlClient), "expMisc");
    // As laid out the sections have the heights the device-type switch gives them.
    for (const auto &[section, height] : sectionHeights()) {
        section->setExpandedHeight(height);
        sections->addWidget(section);
    }
    for (Expander *collapsed : {expTrigger, expAudio, expGPS, expGSM})
        collapsed->setExpanded(false);

    buildSchedule();
    buildTrigger();
    buildAudio();
    buildGPS();
    buildGSM();
    buildSDCard();
    buildMisc();

    lblSelectModelsOnly->raise();
    setClientPanelHeight(800);

    // Derived texts, and the captions inside the control columns.
    for (QLabel *label : {lblT1, lblT2, lblOperationtime, lblIntervallMode, lblSMSPhoneNumber, lblGSMSendTime,
                          lblCustomL1Demo, lblCustomL2Demo, lblAPNPW})
        fillCell(label);
    // A derived text wider than its cell wraps instead of being cut; its row grows.
    for (QLabel *label :
         {lblT1, lblT2, lblOperationtime, lblIntervallMode, lblSMSPhoneNumber, lblGSMSendTime})
        label->setWordWrap(true);

    auto *captions = new CaptionColumn(pnlClient);
    for (QGridLayout *grid : pnlClient->findChildren<QGridLayout *>())
        captions->add(grid);
    captions->update();

    buildFooter(this);
    column->addWidget(pnlBottom);

    buildDialogs();
    wireEvents();
}

void TForm1::setClientPanelHeight(int height)
{
    static_cast<ClientLayout *>(pnlClient->layout())->setPanelHeight(height);
}

void TForm1::buildHeader(QWidget *parent)
{
    auto *panel = new AnchorPanel(parent, 57);
    pnlTop = named(panel, "pnlTop");

    imgDevice = named(new QLabel(panel), "imgDevice");
    imgDevice->setScaledContents(true);
    imgDevice->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->place(imgDevice, QRect(5, 3, 50, 50), Qt::LeftEdge | Qt::TopEdge);

    lblLocationCaption =
        named(new QLabel(QStringLiteral("NYKTOR NYKCONF Location:"), panel), "lblLocationCaption");
    panel->place(lblLocationCaption, QRect(60, 8, 417, 17), Qt::LeftEdge | Qt::TopEdge);
    lblLocation = named(new QLabel(panel), "lblLocation");
    panel->place(lblLocation, QRect(60, 32, 600, 17), Qt::LeftEdge | Qt::TopEdge);

    btnOpen = named(new QPushButton(QStringLiteral("Open..."), panel), "btnOpen");
    panel->place(btnOpen, QRect(739, 8, 80, 22), Qt::RightEdge | Qt::TopEdge);
    btnNew = named(new QPushButton(QStringLiteral("New..."), panel), "btnNew");
    panel->place(btnNew, QRect(826, 8, 80, 22), Qt::RightEdge | Qt::TopEdge);
}

void TForm1::buildFooter(QWidget *parent)
{
    auto *panel = new AnchorPanel(parent, 56);
    pnlBottom = named(panel, "pnlBottom");

    cbProfiles = combo(panel, "cbProfiles",
                       {QStringLiteral("Load from profile:"), QStringLiteral("Factory Defaults"),
                        QStringLiteral("Active Monitoring"), QStringLiteral("Passive Monitoring"),
                        QStringLiteral("Measurement Mast"), QStringLiteral("Wind Turbine"),
                        QStringLiteral("Ultrasonic Player")});
    cbProfiles->setEnabled(false);
    panel->place(cbProfiles, QRect(11, 24, 182, 22), Qt::LeftEdge | Qt::TopEdge);

    lblAbout = named(new QLabel(panel), "lblAbout");
    lblAbout->setAlignment(Qt::AlignCenter);
    lblAbout->setCursor(Qt::PointingHandCursor);
    panel->centre(lblAbout);

    btnSave = named(new QPushButton(QStringLiteral("Save"), panel), "btnSave");
    btnSave->setEnabled(false);
    panel->place(btnSave, QRect(730, 24, 80, 22), Qt::RightEdge | Qt::BottomEdge);
    btnClose = named(new QPushButton(QStringLiteral("Close"), panel), "btnClose");
    panel->place(btnClose, QRect(826, 24, 80, 22), Qt::RightEdge | Qt::BottomEdge);

    SizeGrip1 = named(new QSizeGrip(panel), "SizeGrip1");
    panel->place(SizeGrip1, QRect(DesignWidth - 16, 56 - 16, 16, 16), Qt::RightEdge | Qt::BottomEdge);
}

void TForm1::buildDialogs()
{
    mnuPassword = named(new QMenu(this), "mnuPassword");
    mnuShowHidePassword = named(mnuPassword->addAction(QStringLiteral("Show")), "mnuShowHidePassword");
}

void TForm1::wireEvents()
{
    for (SpinBox *box :
         {edtPreTrigger,   edtAutoTriggerMax, edtPostTrigger, edtManTriggerMax, edtPostTrigIgnore,
          edtTrigNrBlocks, edtTrigPar0,       edtTrigPar1,    edtTrigPar2,      edtTrigPar4,
          edtTrigPar5,     edtTrigPar6,       edtTrigPar7,    edtTrigPar9,      edtTrigPar10,
          edtPlaybackVol,  edtPlaybackSpeed,  edtSquelch,     edtGPSInterval,   edtTimezone,
          edtSMTPPort})
        connect(box, &SpinBox::changed, this, [this, box] { OnValuesChange(box); });
    for (ComboBox *box : {cbFolders, cbMicTestMode, cbTimeMode, cbBacklight, cbSMTPMode})
        connect(box, &ComboBox::changed, this, [this, box] { OnValuesChange(box); });
    // The SMTP password and the auto-record switch mark the window changed
    // like their neighbours, so that no edit is lost unasked.
    for (QLineEdit *line :
         {edtAPNServer, edtSMTPServer, edtSMTPUN, edtEmailFrom, edtAPNUN, edtAPNPW, edtEmailTo, edtSMTPPW})
        connect(line, &QLineEdit::textChanged, this, [this, line] { OnValuesChange(line); });
    for (TFraMyCheckbox *frame : {cbxPowerRelais, cbxSolarMPPOff, cbxSetupLocked, cbxAutorec}) {
        Switch *sw = frame->swChecked;
        connect(sw, &Switch::toggled, this, [this, sw] { OnValuesChange(sw); });
    }

    for (SpinBox *box : {edtDelayDays, edtDelayInterval, edtBacklight})
        connect(box, &SpinBox::changed, this, [this, box] { OnScheduleChange(box); });
    for (QLineEdit *line : {edtT1Start, edtT1Stop, edtT2Start, edtT2Stop, edtGSMSendTime})
        connect(line, &QLineEdit::textChanged, this, [this, line] { OnScheduleChange(line); });
    for (ComboBox *box : {cbMonitoring, cbGPSMode})
        connect(box, &ComboBox::changed, this, [this, box] { OnScheduleChange(box); });
    for (TFraMyCheckbox *frame :
         {cbxSMSStatus, cbxSMSAlert, cbxSMSTheft, cbxEmailStatus, cbxEmailAlert, cbxEmailTheft}) {
        Switch *sw = frame->swChecked;
        connect(sw, &Switch::toggled, this, [this, sw] { OnScheduleChange(sw); });
    }

    for (ComboBox *box : {cbxT1startMode, cbxT1stopMode, cbxT2startMode, cbxT2stopMode, cbGSMSendMode})
        connect(box, &ComboBox::changed, this, [this, box] { cbxTModeChange(box); });
    for (QToolButton *button :
         {btnT1StartDown, btnT1StopDown, btnT2StartDown, btnT2StopDown, btnGSMSendTimeDown})
        connect(button, &QToolButton::clicked, this, [this, button] { btnTDownClick(button); });
    for (QToolButton *button : {btnT1StartUp, btnT1StopUp, btnT2StartUp, btnT2StopUp, btnGSMSendTimeUp})
        connect(button, &QToolButton::clicked, this, [this, button] { btnTUpClick(button); });

    connect(cbTriggerMode, &ComboBox::changed, this, [this] { cbTriggerModeChange(cbTriggerMode); });
    connect(edtTrigPar3, &SpinBox::changed, this, [this] { edtTrigPar3Change(edtTrigPar3); });
    connect(edtTrigPar8, &SpinBox::changed, this, [this] { edtTrigPar3Change(edtTrigPar8); });
    connect(cbPBMode, &ComboBox::changed, this, [this] { cbPBModeChange(cbPBMode); });

    connect(cbGPSFormat, &ComboBox::changed, this, [this] { cbGPSFormatChange(cbGPSFormat); });
    connect(edtLocLat, &SpinBox::changed, this, [this] { edtLocLatChange(edtLocLat); });
    connect(edtLocLon, &SpinBox::changed, this, [this] { edtLocLonChange(edtLocLon); });
    connect(btnMap, &QPushButton::clicked, this, [this] { btnMapClick(btnMap); });

    connect(cbxDisplayMode, &ComboBox::changed, this, [this] { cbxDisplayModeChange(cbxDisplayMode); });
    for (QLineEdit *line : {edtDMCustom_L1, edtDMCustom_L2})
        connect(line, &QLineEdit::textChanged, this, [this, line] { edtDMCustom_L1Change(line); });
    connect(popL1Add, &PopupBox::changed, this, [this] { popL1AddChange(popL1Add); });
    connect(popL2Add, &PopupBox::changed, this, [this] { popL2AddChange(popL2Add); });

    for (QLineEdit *line : {edtGSMNumberCode, edtGSMNumber})
        connect(line, &QLineEdit::textChanged, this, [this, line] { edtGSMNumberChange(line); });
    connect(mnuShowHidePassword, &QAction::triggered, this,
            [this] { mnuShowHidePasswordClick(mnuShowHidePassword); });

    connect(cbProfiles, &ComboBox::changed, this, [this] { cbProfilesChange(cbProfiles); });
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(btnNew); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(btnOpen); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(btnSave); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(btnClose); });

    // Keys, wheel and leaving of the time fields, keys of the custom lines,
    // leaving of the e-mail fields and the mouse on the about label.
    for (QWidget *watched : {static_cast<QWidget *>(edtT1Start), static_cast<QWidget *>(edtT1Stop),
                             static_cast<QWidget *>(edtT2Start), static_cast<QWidget *>(edtT2Stop),
                             static_cast<QWidget *>(edtGSMSendTime), static_cast<QWidget *>(edtDMCustom_L1),
                             static_cast<QWidget *>(edtDMCustom_L2), static_cast<QWidget *>(edtEmailFrom),
                             static_cast<QWidget *>(edtEmailTo), static_cast<QWidget *>(lblAbout)})
        watched->installEventFilter(this);
}

/*
 * Builds the controls of the parameter sections (schedule, trigger, audio, GPS, GSM, SD card,
 * misc) inside each expander's content widget. Each builder splits its content with makeHalves
 * into two equal halves, each a grid of a fixed-width caption column followed by stretching
 * control columns, and fills rows with Half::caption, put and labelled. Small factories create
 * controls already named through named, and labelControl or labelSwitch tie each caption to its
 * controls for keyboard focus and assistive tools. The builders assign the form's member pointers
 * (edtT1Start, cbGPSFormat, lblGSMSendTime and so on) that the form's change handlers read, so a
 * section must be built before its handlers can run.
 */
#include "MainFrm.h"

#include "MainFrmLayout.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace MainFrmLayout;

namespace {
// Minimum height of every grid row; a control is centred vertically in its row.
constexpr int RowHeight = 32;
// Height given to controls that have not fixed their own, and the size of the square arrow
// buttons.
constexpr int ControlHeight = 22;

// One half of a section: a caption column of fixed width, then equal control
// columns, rows of fixed height.
struct Half
{
    // The half's container; it owns the grid and is the parent of the controls placed in it.
    QWidget *widget;
    QGridLayout *grid;
    // Number of control columns, not counting the caption column 0; put uses it to resolve span 0.
    int columns;

    // Captions always go in column 0; the label is returned so the caller can name it, keep it as
    // a member or use it as a buddy.
    QLabel *caption(int row, const QString &text)
    {
        auto *label = new QLabel(text, widget);
        grid->addWidget(label, row, 0, Qt::AlignVCenter);
        return label;
    }
    // A control in a row, from the given column over span columns (0 = to the end).
    void put(int row, QWidget *control, int column = 1, int span = 1)
    {
        // Span 0 runs to the last column: with 3 columns, column 1 gives span 3 and column 2 gives
        // span 2.
        if (span == 0)
            span = columns + 1 - column;
        // Only a control whose maximum height is still the default is fixed to ControlHeight, so
        // one that set its own height beforehand keeps it.
        if (control->maximumHeight() == QWIDGETSIZE_MAX)
            control->setFixedHeight(ControlHeight);
        grid->addWidget(control, row, column, 1, span, Qt::AlignVCenter);
    }
    // A row of a caption and the control it names for assistive tools.
    void labelled(int row, const QString &text, QWidget *control, int column = 1, int span = 1);
};

// Builds one half with the given number of control columns and rows; the grid has no margins top
// and bottom and no vertical spacing, so row height comes only from RowHeight.
Half makeHalf(QWidget *parent, int columns, int rows)
{
    auto *widget = new QWidget(parent);
    auto *grid = new QGridLayout(widget);
    grid->setContentsMargins(5, 0, 5, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    // The caption column never shrinks below the shared minimum, so captions line up across
    // sections.
    grid->setColumnMinimumWidth(0, CaptionMinimumWidth);
    // Control columns 1..columns share the spare width equally.
    for (int c = 1; c <= columns; ++c)
        grid->setColumnStretch(c, 1);
    for (int r = 0; r < rows; ++r)
        grid->setRowMinimumHeight(r, RowHeight);
    // The row just past the last one takes all spare height, so the filled rows stay packed at the
    // top.
    grid->setRowStretch(rows, 1);
    // A hidden half keeps its room, so the other half does not spread; what a
    // half holds never widens it, so both halves stay equal.
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    return {widget, grid, columns};
}

// Two equal halves side by side with HalvesGap between them.
std::pair<Half, Half> makeHalves(QWidget *parent, QBoxLayout *into, int columns, int rows)
{
    // The pair lives in its own widget added to the caller's layout, so the two halves move as one
    // row.
    auto *both = new QWidget(parent);
    into->addWidget(both);
    auto *row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Half left = makeHalf(both, columns, rows);
    Half right = makeHalf(both, columns, rows);
    // Equal stretch factors together with the Ignored horizontal policy keep both halves at the
    // same width whatever they hold.
    row->addWidget(left.widget, 1);
    row->addSpacing(HalvesGap);
    row->addWidget(right.widget, 1);
    return {left, right};
}

// A bare horizontal row with 2 pixels between items, used for groups that share one grid cell.
QHBoxLayout *rowOf(QWidget *widget)
{
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    return row;
}

// With the defaults (step 1, decimals 0) the box holds whole numbers only; callers pass a larger
// step for millisecond fields.
SpinBox *spin(QWidget *parent, const char *name, double min, double max, double step = 1, int decimals = 0)
{
    auto *box = named(new SpinBox(parent), name);
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    return box;
}

QLineEdit *edit(QWidget *parent, const char *name)
{
    return named(new QLineEdit(parent), name);
}

TFraMyCheckbox *switchFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = named(new TFraMyCheckbox(parent), name);
    frame->setCaption(caption);
    return frame;
}

// NoFocus keeps a click on the button from taking the focus away from the time field, so the
// field's exit check does not run on each step.
QToolButton *arrowButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setFixedSize(ControlHeight, ControlHeight);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// "<", the time field, ">" side by side from the left.
QWidget *timeBox(QWidget *parent, QToolButton *&down, QLineEdit *&field, QToolButton *&up,
                 const char *downName, const char *fieldName, const char *upName, int fieldWidth)
{
    // The three controls are handed back through the reference parameters so the builder can store
    // them in its members; the trailing stretch keeps them packed to the left.
    auto *box = new QWidget(parent);
    auto *row = rowOf(box);
    down = arrowButton(box, downName, QStringLiteral("<"));
    field = edit(box, fieldName);
    // The field gets a fixed width and ControlHeight, so put will not resize it.
    field->setFixedSize(fieldWidth, ControlHeight);
    up = arrowButton(box, upName, QStringLiteral(">"));
    row->addWidget(down);
    row->addWidget(field);
    row->addWidget(up);
    row->addStretch(1);
    return box;
}

// The row's caption names its controls for assistive tools.
void labelControl(QLabel *caption, QWidget *control)
{
    // The buddy lets the caption's mnemonic move the focus to the control; the accessible name is
    // copied from the caption's text at this moment, so a later change of the caption does not
    // reach it through this call.
    caption->setBuddy(control);
    control->setAccessibleName(caption->text());
}

void Half::labelled(int row, const QString &text, QWidget *control, int column, int span)
{
    labelControl(caption(row, text), control);
    put(row, control, column, span);
}

void labelSwitch(QLabel *caption, TFraMyCheckbox *frame)
{
    // The switch inside the frame is named by row caption and switch caption together, for example
    // "Send SMS: Status"; no buddy is set.
    frame->swChecked->setAccessibleName(caption->text() + QLatin1Char(' ') + frame->getCaption());
}

// A time row: the caption, the mode list, then "<", the time field and ">"
// from the third column; the caption names the list and the field.
void timeRow(Half &half, int row, const QString &text, ComboBox *mode, QWidget *timeBox, int span = 1)
{
    // The mode list takes column 1 and the time box starts at column 2, spanning span columns.
    QLabel *caption = half.caption(row, text);
    half.put(row, mode);
    half.put(row, timeBox, 2, span);
    // The caption becomes the list's buddy, while the time field only gets the row text as its
    // accessible name.
    labelControl(caption, mode);
    // findChild finds the single line edit that timeBox creates inside the box.
    timeBox->findChild<QLineEdit *>()->setAccessibleName(text);
}

// The order matters: index 0 is Fixed, 1 Sunset and 2 Sunrise, matching the mode positions the
// schedule code reads from these lists.
const QStringList TimeModes = {QStringLiteral("Fixed"), QStringLiteral("Sunset"), QStringLiteral("Sunrise")};
} // namespace

void TForm1::buildSchedule()
{
    QWidget *content = expSchedule->content();
    // Two control columns and five rows per half.
    auto [l, r] = makeHalves(content, columnOf(content), 2, 5);

    // Zero days is allowed; OnScheduleChange treats days <= 0 as no schedule.
    edtDelayDays = spin(l.widget, "edtDelayDays", 0, 999);
    l.labelled(0, QStringLiteral("Run for x days:"), edtDelayDays);

    cbxT1startMode = combo(l.widget, "cbxT1startMode", TimeModes);
    timeRow(l, 1, QStringLiteral("Time frame T1 Start:"), cbxT1startMode,
            timeBox(l.widget, btnT1StartDown, edtT1Start, btnT1StartUp, "btnT1StartDown", "edtT1Start",
                    "btnT1StartUp", 56));
    // Six characters hold a signed time such as "-23:45".
    edtT1Start->setMaxLength(6);

    cbxT1stopMode = combo(l.widget, "cbxT1stopMode", TimeModes);
    timeRow(l, 2, QStringLiteral("Time frame T1 Stop:"), cbxT1stopMode,
            timeBox(l.widget, btnT1StopDown, edtT1Stop, btnT1StopUp, "btnT1StopDown", "edtT1Stop",
                    "btnT1StopUp", 56));

    // Kept as a member because showFrame rewrites this header, adding the date when a sun mode is
    // used.
    lblT1h = named(l.caption(3, QStringLiteral("T1:")), "lblT1h");
    lblT1 = named(new QLabel(l.widget), "lblT1");
    // Span 0 lets the frame text run over both control columns.
    l.put(3, lblT1, 1, 0);

    lblOperationtimeC = named(l.caption(4, QStringLiteral("Estimated operation time:")), "lblOperationtimeC");
    lblOperationtime = named(new QLabel(l.widget), "lblOperationtime");
    lblOperationtime->setMinimumHeight(ControlHeight);
    // Added straight to the grid rather than through put, so it gets only a minimum height instead
    // of the fixed ControlHeight and may grow taller.
    l.grid->addWidget(lblOperationtime, 4, 1, 1, 2, Qt::AlignVCenter);

    // 1440 minutes is one full day.
    edtDelayInterval = spin(r.widget, "edtDelayInterval", 0, 1440);
    r.labelled(0, QStringLiteral("Interval [min.]:"), edtDelayInterval);

    cbxT2startMode = combo(r.widget, "cbxT2startMode", TimeModes);
    timeRow(r, 1, QStringLiteral("Time frame T2 Start:"), cbxT2startMode,
            timeBox(r.widget, btnT2StartDown, edtT2Start, btnT2StartUp, "btnT2StartDown", "edtT2Start",
                    "btnT2StartUp", 56));

    cbxT2stopMode = combo(r.widget, "cbxT2stopMode", TimeModes);
    timeRow(r, 2, QStringLiteral("Time frame T2 Stop:"), cbxT2stopMode,
            timeBox(r.widget, btnT2StopDown, edtT2Stop, btnT2StopUp, "btnT2StopDown", "edtT2Stop",
                    "btnT2StopUp", 56));

    lblT2h = named(r.caption(3, QStringLiteral("T2:")), "lblT2h");
    lblT2 = named(new QLabel(r.widget), "lblT2");
    r.put(3, lblT2, 1, 0);

    lblIntervallModeC = named(r.caption(4, QStringLiteral("Intervall mode:")), "lblIntervallModeC");
    lblIntervallMode = named(new QLabel(r.widget), "lblIntervallMode");
    r.put(4, lblIntervallMode, 1, 0);
}

void TForm1::buildTrigger()
{
    QWidget *content = expTrigger->content();
    auto *panels = new TopStackLayout(content);
    // Each panel is a fixed-height two-half grid; hidden panels take no room.
    const auto panel = [&](const char *name, int height, int rows) {
        auto *widget = named(new QWidget(content), name);
        widget->setFixedHeight(height);
        panels->addWidget(widget);
        // Every trigger panel uses three control columns; the lambda returns the panel widget with
        // its pair of halves.
        return std::make_pair(widget, makeHalves(widget, columnOf(widget), 3, rows));
    };

    // The first panel holds the general trigger timings in four rows within a fixed 131 pixels.
    auto [trigger, t] = panel("pnlTrigger", 131, 4);
    pnlTrigger = trigger;
    // The halves are unpacked by name here; the later panels reach them through first and second
    // instead.
    auto [l, r] = t;
    // A step of 100 makes the arrows move in tenths of a second.
    edtPreTrigger = spin(l.widget, "edtPreTrigger", 0, 5000, 100);
    l.labelled(0, QStringLiteral("Pre-Trigger time [ms]:"), edtPreTrigger);
    edtAutoTriggerMax = spin(l.widget, "edtAutoTriggerMax", 0, 53500, 100);
    l.labelled(1, QStringLiteral("Auto Trigger max time [ms]:"), edtAutoTriggerMax);
    lblAutoRec = named(l.caption(2, QStringLiteral("Record:")), "lblAutoRec");
    cbxAutorec = switchFrame(l.widget, "cbxAutorec", QStringLiteral("automatically"));
    labelSwitch(lblAutoRec, cbxAutorec);
    // The switch spans to the last column so its caption text has room.
    l.put(2, cbxAutorec, 1, 0);
    cbTriggerMode = combo(l.widget, "cbTriggerMode",
                          {QStringLiteral("Manual"), QStringLiteral("Continuous"), QStringLiteral("CrestAdv"),
                           QStringLiteral("Crest"), QStringLiteral("Period"), QStringLiteral("SD"),
                           QStringLiteral("Threshold")});
    l.labelled(3, QStringLiteral("Mode:"), cbTriggerMode, 1, 0);
    edtPostTrigger = spin(r.widget, "edtPostTrigger", 0, 10000, 100);
    r.labelled(0, QStringLiteral("Post-Trigger time [ms]:"), edtPostTrigger);
    edtManTriggerMax = spin(r.widget, "edtManTriggerMax", 0, 53500, 100);
    r.labelled(1, QStringLiteral("Manual Trigger max time [ms]:"), edtManTriggerMax);
    edtPostTrigIgnore = spin(r.widget, "edtPostTrigIgnore", 0, 3600, 10);
    r.labelled(2, QStringLiteral("Post-Trigger ignore [s]:"), edtPostTrigIgnore);

    // The crest panel has three rows at 98 pixels; the left half holds three fields, the right
    // two.
    auto [crest, c] = panel("pnlCrest", 98, 3);
    pnlCrest = crest;
    edtTrigNrBlocks = spin(c.first.widget, "edtTrigNrBlocks", 1, 10);
    c.first.labelled(0, QStringLiteral("Nbr FFT blocks:"), edtTrigNrBlocks);
    edtTrigPar1 = spin(c.first.widget, "edtTrigPar1", 0, 99);
    c.first.labelled(1, QStringLiteral("Min. Effective value:"), edtTrigPar1);
    // Kept as a member, unlike most captions, so the caption itself stays reachable after
    // building.
    lblTrigPar3 = named(c.first.caption(2, QStringLiteral("Lowest frequency:")), "lblTrigPar3");
    edtTrigPar3 = spin(c.first.widget, "edtTrigPar3", 0, 127);
    labelControl(lblTrigPar3, edtTrigPar3);
    c.first.put(2, edtTrigPar3);
    edtTrigPar0 = spin(c.second.widget, "edtTrigPar0", 0, 99);
    c.second.labelled(0, QStringLiteral("Min. Crest Factor:"), edtTrigPar0);
    edtTrigPar2 = spin(c.second.widget, "edtTrigPar2", 0, 99);
    c.second.labelled(1, QStringLiteral("Min. Amplitude:"), edtTrigPar2);

    auto [crestAdv, ca] = panel("pnlCrestAdv", 32, 1);
    pnlCrestAdv = crestAdv;
    edtTrigPar6 = spin(ca.first.widget, "edtTrigPar6", 0, 99);
    ca.first.labelled(0, QStringLiteral("Min. Crest Factor:"), edtTrigPar6);

    auto [period, p] = panel("pnlPeriod", 32, 1);
    pnlPeriod = period;
    edtTrigPar4 = spin(p.first.widget, "edtTrigPar4", 1, 10);
    p.first.labelled(0, QStringLiteral("ProdVal:"), edtTrigPar4);
    edtTrigPar5 = spin(p.second.widget, "edtTrigPar5", 1, 100);
    p.second.labelled(0, QStringLiteral("DivVal:"), edtTrigPar5);

    auto [sd, s] = panel("pnlSD", 32, 1);
    pnlSD = sd;
    edtTrigPar9 = spin(s.first.widget, "edtTrigPar9", 1, 10);
    // The default is set after the range so it lies within 1..10.
    edtTrigPar9->setValue(5);
    s.first.labelled(0, QStringLiteral("Sensitivity:"), edtTrigPar9);

    auto [threshold, th] = panel("pnlThreshold", 33, 1);
    pnlThreshold = threshold;
    // The left half widget of the threshold panel is kept under its own name.
    GridPanelLayout27 = named(th.first.widget, "GridPanelLayout27");
    edtTrigPar10 = spin(th.first.widget, "edtTrigPar10", -30, 0);
    // The default of -20 dB lies within the -30..0 range set just before.
    edtTrigPar10->setValue(-20);
    th.first.labelled(0, QStringLiteral("Threshold [dB]:"), edtTrigPar10);

    auto [freq, f] = panel("pnlFreq", 33, 1);
    pnlFreq = freq;
    edtTrigPar7 = spin(f.first.widget, "edtTrigPar7", 2, 155);
    f.first.labelled(0, QStringLiteral("Lowest frequency [kHz]:"), edtTrigPar7);
    edtTrigPar8 = spin(f.second.widget, "edtTrigPar8", 2, 155);
    f.second.labelled(0, QStringLiteral("Highest frequency [kHz]:"), edtTrigPar8);
}

void TForm1::buildAudio()
{
    QWidget *content = expAudio->content();
    // Three control columns and three rows per half; lists span all three, spin boxes take one.
    auto [l, r] = makeHalves(content, columnOf(content), 3, 3);

    edtPlaybackVol = spin(l.widget, "edtPlaybackVol", 0, 9);
    l.labelled(0, QStringLiteral("Volume:"), edtPlaybackVol);
    cbMonitoring = combo(l.widget, "cbMonitoring",
                         {QStringLiteral("Off"), QStringLiteral("On Auto"), QStringLiteral("On Manual")});
    l.labelled(1, QStringLiteral("Monitoring (Mixer)*:"), cbMonitoring, 1, 0);
    cbMicTestMode = combo(l.widget, "cbMicTestMode", {QStringLiteral("Manual"), QStringLiteral("Auto")});
    l.labelled(2, QStringLiteral("Microphone Testmode*:"), cbMicTestMode, 1, 0);

    cbPBMode = combo(r.widget, "cbPBMode", {QStringLiteral("Pitch"), QStringLiteral("Mixer")});
    r.labelled(0, QStringLiteral("Playback Mode:"), cbPBMode, 1, 0);
    edtPlaybackSpeed = spin(r.widget, "edtPlaybackSpeed", 1, 20);
    r.labelled(1, QStringLiteral("Playback Speed:"), edtPlaybackSpeed);
    edtSquelch = spin(r.widget, "edtSquelch", 0, 60);
    r.labelled(2, QStringLiteral("Squelch (Noise limiter) [s]:"), edtSquelch);
}

void TForm1::buildGPS()
{
    QWidget *content = expGPS->content();
    auto [l, r] = makeHalves(content, columnOf(content), 3, 4);

    cbGPSMode = combo(l.widget, "cbGPSMode",
                      {QStringLiteral("Disabled"), QStringLiteral("Enabled"),
                       QStringLiteral("Enabled + GPX Track"), QStringLiteral("Disabled + Manual Location"),
                       QStringLiteral("Disabled + Location at start recording")});
    l.labelled(0, QStringLiteral("GPS:"), cbGPSMode, 1, 0);
    // The map button is the caption's buddy but gets no accessible name from it, unlike the rows
    // built with labelControl.
    btnMap = named(new QPushButton(QStringLiteral("..."), l.widget), "btnMap");
    l.caption(1, QStringLiteral("Choose manual Location:"))->setBuddy(btnMap);
    l.put(1, btnMap);
    cbGPSFormat = combo(l.widget, "cbGPSFormat", {QStringLiteral("WGS84"), QStringLiteral("CH1903")});
    l.labelled(2, QStringLiteral("Coord. Format:"), cbGPSFormat, 1, 0);
    cbTimeMode = combo(l.widget, "cbTimeMode",
                       {QStringLiteral("Manual"), QStringLiteral("Auto Update via GPS"),
                        QStringLiteral("Auto Update via GSM")});
    l.labelled(3, QStringLiteral("Time Mode:"), cbTimeMode, 1, 0);

    edtGPSInterval = spin(r.widget, "edtGPSInterval", 1, 999);
    r.labelled(0, QStringLiteral("Position Update Interval [s]:"), edtGPSInterval);
    // The captions start in WGS84 wording; cbGPSFormatChange replaces them with the look of the
    // chosen format.
    lblManLocLat = named(r.caption(1, QStringLiteral("Man. Loc. Latitude [WGS84 \u00B0]:")), "lblManLocLat");
    // This range and five decimals hold until cbGPSFormatChange applies a format look to the
    // field.
    edtLocLat = spin(r.widget, "edtLocLat", -90, 90, 1, 5);
    labelControl(lblManLocLat, edtLocLat);
    // Coordinate fields span two of the three control columns.
    r.put(1, edtLocLat, 1, 2);
    lblManLocLon = named(r.caption(2, QStringLiteral("Man. Loc. Longitude [WGS84 \u00B0]:")), "lblManLocLon");
    edtLocLon = spin(r.widget, "edtLocLon", -180, 180, 1, 5);
    labelControl(lblManLocLon, edtLocLon);
    r.put(2, edtLocLon, 1, 2);
    // Whole hours from -12 to 13; the schedule reads the field's text back as a whole number of
    // hours.
    edtTimezone = spin(r.widget, "edtTimezone", -12, 13);
    r.labelled(3, QStringLiteral("Timezone: UTC (GMT)"), edtTimezone);
}

void TForm1::buildGSM()
{
    QWidget *content = expGSM->content();
    // Eight rows: the left half ends with the send-time row and the right half with the send-time
    // status line.
    auto [l, r] = makeHalves(content, columnOf(content), 3, 8);
    QLabel *c;

    c = l.caption(0, QStringLiteral("Send SMS:"));
    cbxSMSStatus = switchFrame(l.widget, "cbxSMSStatus", QStringLiteral("Status"));
    cbxSMSAlert = switchFrame(l.widget, "cbxSMSAlert", QStringLiteral("Alert"));
    cbxSMSTheft = switchFrame(l.widget, "cbxSMSTheft", QStringLiteral("Theft"));
    int column = 1;
    // The three switches take control columns 1, 2 and 3 of row 0, each named by the row caption.
    for (TFraMyCheckbox *frame : {cbxSMSStatus, cbxSMSAlert, cbxSMSTheft}) {
        labelSwitch(c, frame);
        l.put(0, frame, column++);
    }
    edtGSMNumberCode = edit(l.widget, "edtGSMNumberCode");
    // The caption ends in "+" because lblSMSPhoneNumber shows "+", then the prefix, then the
    // number.
    l.labelled(1, QStringLiteral("\"To\" Phone Prefix:   +"), edtGSMNumberCode, 1, 0);
    c = l.caption(2, QStringLiteral("Send Email:"));
    cbxEmailStatus = switchFrame(l.widget, "cbxEmailStatus", QStringLiteral("Status"));
    cbxEmailAlert = switchFrame(l.widget, "cbxEmailAlert", QStringLiteral("Alert"));
    cbxEmailTheft = switchFrame(l.widget, "cbxEmailTheft", QStringLiteral("Theft"));
    column = 1;
    for (TFraMyCheckbox *frame : {cbxEmailStatus, cbxEmailAlert, cbxEmailTheft}) {
        labelSwitch(c, frame);
        l.put(2, frame, column++);
    }
    edtAPNServer = edit(l.widget, "edtAPNServer");
    l.labelled(3, QStringLiteral("GPRS APN:"), edtAPNServer, 1, 0);
    edtSMTPServer = edit(l.widget, "edtSMTPServer");
    l.labelled(4, QStringLiteral("SMTP Server:"), edtSMTPServer, 1, 0);
    edtSMTPUN = edit(l.widget, "edtSMTPUN");
    l.labelled(5, QStringLiteral("SMTP Username:"), edtSMTPUN, 1, 0);
    edtEmailFrom = edit(l.widget, "edtEmailFrom");
    l.labelled(6, QStringLiteral("\"From\" Email Address:"), edtEmailFrom, 1, 0);
    cbGSMSendMode = combo(l.widget, "cbGSMSendMode", TimeModes);
    // The send-time box spans two columns, from column 2 to the last.
    timeRow(l, 7, QStringLiteral("Status message send time:"), cbGSMSendMode,
            timeBox(l.widget, btnGSMSendTimeDown, edtGSMSendTime, btnGSMSendTimeUp, "btnGSMSendTimeDown",
                    "edtGSMSendTime", "btnGSMSendTimeUp", 55),
            2);
    edtGSMSendTime->setAlignment(Qt::AlignCenter);

    r.caption(0, QStringLiteral("\"To\":"));
    // Starts as a bare "+"; edtGSMNumberChange rebuilds it from the prefix and number fields.
    lblSMSPhoneNumber = named(new QLabel(QStringLiteral("+"), r.widget), "lblSMSPhoneNumber");
    r.put(0, lblSMSPhoneNumber, 1, 0);
    edtGSMNumber = edit(r.widget, "edtGSMNumber");
    r.labelled(1, QStringLiteral("\"To\" Phone Number:"), edtGSMNumber, 1, 0);
    edtAPNUN = edit(r.widget, "edtAPNUN");
    // Row 3 holds three pieces: the user name in column 1, the password caption in column 2, the
    // password field in column 3.
    r.labelled(3, QStringLiteral("APN Username:"), edtAPNUN);
    lblAPNPW = named(new QLabel(QStringLiteral("Password:"), r.widget), "lblAPNPW");
    r.put(3, lblAPNPW, 2);
    edtAPNPW = edit(r.widget, "edtAPNPW");
    edtAPNPW->setEchoMode(QLineEdit::Password);
    labelControl(lblAPNPW, edtAPNPW);
    r.put(3, edtAPNPW, 3);
    cbSMTPMode = combo(r.widget, "cbSMTPMode", {QStringLiteral("Unencrypted"), QStringLiteral("SSL")});
    r.labelled(4, QStringLiteral("SMTP Mode:"), cbSMTPMode);
    auto *portCaption = new QLabel(QStringLiteral("Port:"), r.widget);
    fillCell(portCaption);
    r.put(4, portCaption, 2);
    // The port box allows 0 up to 32768.
    edtSMTPPort = spin(r.widget, "edtSMTPPort", 0, 32768);
    labelControl(portCaption, edtSMTPPort);
    r.put(4, edtSMTPPort, 3);
    lblSMTPPW = named(r.caption(5, QStringLiteral("SMTP Password:")), "lblSMTPPW");
    edtSMTPPW = edit(r.widget, "edtSMTPPW");
    edtSMTPPW->setEchoMode(QLineEdit::Password);
    labelControl(lblSMTPPW, edtSMTPPW);
    r.put(5, edtSMTPPW, 1, 0);
    edtEmailTo = edit(r.widget, "edtEmailTo");
    r.labelled(6, QStringLiteral("\"To\" Email Address:"), edtEmailTo, 1, 0);
    lblGSMSendTime = named(new QLabel(r.widget), "lblGSMSendTime");
    // The status line spans the caption column as well, columns + 1 cells in all, so its message
    // has the full width of the half.
    r.grid->addWidget(lblGSMSendTime, 7, 0, 1, r.columns + 1, Qt::AlignVCenter);

    // Right-clicking either password caption opens the password menu at the point clicked, mapped
    // to screen coordinates.
    for (QLabel *label : {lblAPNPW, lblSMTPPW}) {
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QWidget::customContextMenuRequested, this,
                [this, label](const QPoint &pos) { mnuPassword->popup(label->mapToGlobal(pos)); });
    }
}

void TForm1::buildSDCard()
{
    QWidget *content = expSDCard->content();
    auto [l, r] = makeHalves(content, columnOf(content), 3, 1);

    cbFolders = combo(l.widget, "cbFolders",
                      {QStringLiteral("No Folders"), QStringLiteral("Daily"), QStringLiteral("Weekly"),
                       QStringLiteral("Monthly")});
    l.labelled(0, QStringLiteral("Folders:"), cbFolders, 1, 0);

    // The right half widget is kept under its own name.
    GridPanelLayout3 = named(r.widget, "GridPanelLayout3");
    Label8 = named(r.caption(0, QStringLiteral("NKWiFi*:")), "Label8");
    // The caption is hidden while the switch beside it stays; the caption column still keeps its
    // minimum width.
    Label8->hide();
    cbxStatusFile = named(new QCheckBox(QStringLiteral("Enable wireless status"), r.widget), "cbxStatusFile");
    r.put(0, cbxStatusFile, 1, 0);
}

void TForm1::buildMisc()
{
    QWidget *content = expMisc->content();
    auto [l, r] = makeHalves(content, columnOf(content), 3, 3);
    QLabel *c;

    cbxDisplayMode = combo(l.widget, "cbxDisplayMode",
                           {QStringLiteral("Auto All"), QStringLiteral("Auto Rec"),
                            QStringLiteral("Auto GPS"), QStringLiteral("Custom")});
    l.labelled(0, QStringLiteral("Display:"), cbxDisplayMode, 1, 0);

    // Both controls sit beside their caption, so that each is announced by it.
    c = l.caption(1, QStringLiteral("Backlight [%]:"));
    // The default of 10 lies within 0..100.
    edtBacklight = spin(l.widget, "edtBacklight", 0, 100);
    edtBacklight->setValue(10);
    edtBacklight->setFixedSize(72, ControlHeight);
    cbBacklight = combo(l.widget, "cbBacklight",
                        {QStringLiteral("Off"), QStringLiteral("Dimmed"), QStringLiteral("Bright")});
    cbBacklight->setFixedSize(118, ControlHeight);
    // The inner row has no parent until addLayout places it in the grid cell, from column 1 across
    // all control columns.
    auto *backlightRow = new QHBoxLayout;
    backlightRow->setSpacing(2);
    backlightRow->addWidget(edtBacklight);
    backlightRow->addWidget(cbBacklight);
    backlightRow->addStretch(1);
    l.grid->addLayout(backlightRow, 1, 1, 1, l.columns, Qt::AlignVCenter);
    // The list becomes the caption's buddy; the spin box only shares the caption text as its
    // accessible name, since a caption has one buddy.
    labelControl(c, cbBacklight);
    edtBacklight->setAccessibleName(c->text());

    c = l.caption(2, QStringLiteral("Charging*:"));
    auto *charging = new QWidget(l.widget);
    auto *chargingRow = rowOf(charging);
    // The widest row of all: the switch frames keep their own gap, so that
    // the window fits its design width.
    chargingRow->setSpacing(0);
    cbxPowerRelais = switchFrame(charging, "cbxPowerRelais", QStringLiteral("Off during Sampling"));
    cbxSolarMPPOff = switchFrame(charging, "cbxSolarMPPOff", QStringLiteral("12V"));
    // The short "12V" switch keeps a fixed width, while the first switch takes the rest of the
    // row.
    cbxSolarMPPOff->setFixedWidth(75);
    chargingRow->addWidget(cbxPowerRelais, 1);
    chargingRow->addWidget(cbxSolarMPPOff);
    l.put(2, charging, 1, 0);
    labelSwitch(c, cbxPowerRelais);
    labelSwitch(c, cbxSolarMPPOff);

    // Builds one custom display line row in the right half and returns its controls through the
    // reference parameters, so both rows fill their own members.
    const auto customLine = [&](int row, QLabel *&caption, const char *captionName, const QString &text,
                                QWidget *&layout, const char *layoutName, QLineEdit *&line,
                                const char *lineName, PopupBox *&popup, const char *popupName, QLabel *&demo,
                                const char *demoName) {
        caption = named(r.caption(row, text), captionName);
        layout = named(new QWidget(r.widget), layoutName);
        auto *box = rowOf(layout);
        line = edit(layout, lineName);
        // A custom line holds at most 16 characters.
        line->setMaxLength(16);
        line->setFixedSize(110, ControlHeight);
        popup = named(new PopupBox(layout), popupName);
        popup->setFixedHeight(ControlHeight);
        // The preview shows the line as the recorder's display would.
        demo = named(new QLabel(QStringLiteral("lblCustomL1Demo"), layout), demoName);
        demo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        box->addWidget(line);
        box->addWidget(popup);
        // The preview takes the rest of the row after the fixed-width line and the popup.
        box->addWidget(demo, 1);
        r.put(row, layout, 1, 0);
        labelControl(caption, line);
        // The popup carries the row text as its accessible name, since the caption is already the
        // line's buddy.
        popup->setAccessibleName(text);
    };
    customLine(0, lblDMCustomL1, "lblDMCustomL1", QStringLiteral("Display custom L1:"), layDisplCustomL1,
               "layDisplCustomL1", edtDMCustom_L1, "edtDMCustom_L1", popL1Add, "popL1Add", lblCustomL1Demo,
               "lblCustomL1Demo");
    customLine(1, lblDMCustomL2, "lblDMCustomL2", QStringLiteral("Display custom L2:"), layDisplCustomL2,
               "layDisplCustomL2", edtDMCustom_L2, "edtDMCustom_L2", popL2Add, "popL2Add", lblCustomL2Demo,
               "lblCustomL2Demo");

    c = r.caption(2, QStringLiteral("Setup Menu:"));
    cbxSetupLocked = switchFrame(r.widget, "cbxSetupLocked", QStringLiteral("Locked"));
    labelSwitch(c, cbxSetupLocked);
    // The lock switch spans to the last column of row 2.
    r.put(2, cbxSetupLocked, 1, 0);
}

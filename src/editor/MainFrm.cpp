/*
 * The editor's main window. The constructor builds the widgets and the parameter table, FormCreate
 * puts them into their starting state, and ScreenFit::install comes last. FTagObject pairs each
 * time field with its mode combo box, and each step button and combo box with its time field, so a
 * handler given one control finds its partner through TagObject. eventFilter routes key, wheel,
 * focus, hover and click events of the watched fields and the about label to their handlers.
 * showEvent, resizeEvent and closeEvent call FormShow once, FormResize and FormCloseQuery.
 */
#include "MainFrm.h"

#include "EditFilter.h"
#include "Helper.h"
#include "ScreenFit.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

namespace {
const char *const MakerHomePage = "https://korvath.example/";
constexpr QSize MinimumSize(750, 500);

// The about text; the version fills its only placeholder.
QString aboutText()
{
    return QStringLiteral("Copyright \u00A9 2024 Korvath AG, v%1").arg(GetAppVersionStr());
}

void setUnderline(QLabel *label, bool underline)
{
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
    label->update();
}
} // namespace

// FormCreate sets the widgets up, the minimum size included, so it follows both builders and comes
// before the screen fit.
TForm1::TForm1(const QStringList &arguments, QWidget *parent) : QWidget(parent), FArguments(arguments)
{
    buildLayout();
    buildParamControlTable();
    FormCreate(this);
    ScreenFit::install(this);
}

TForm1::~TForm1()
{
    // Child widgets can still send events to eventFilter while they are torn down. From here on,
    // eventFilter lets them all pass untouched.
    m_destroying = true;
}

QObject *TForm1::TagObject(const QObject *Control) const
{
    // A control without a link gives nullptr.
    return FTagObject.value(Control, nullptr);
}

namespace {
// In findChild's order: an object's own children first, then each child's
// descendants in turn; the first widget of a name is the one findChild finds.
void collectWidgetsByName(const QObject *parent, QHash<QString, QWidget *> &byName)
{
    const QObjectList &children = parent->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Widgets without a name are skipped, and the first widget found under a name keeps its
        // place against later ones.
        if (widget && !widget->objectName().isEmpty() && !byName.contains(widget->objectName()))
            byName.insert(widget->objectName(), widget);
    }
    for (const QObject *child : children)
        collectWidgetsByName(child, byName);
}
} // namespace

QHash<QString, QWidget *> TForm1::widgetsByName() const
{
    QHash<QString, QWidget *> byName;
    // Each call walks the whole widget tree anew.
    collectWidgetsByName(this, byName);
    return byName;
}

void TForm1::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender);
    lblAbout->setText(aboutText());
    lblLocation->setText(QStringLiteral("Open or create new..."));
    pnlClient->setEnabled(false);

    FChanged = false;
    FCurrentDevType = dtNYKTOR;
    FProfileIsChanging = false;

    // The height is set before the minimum size, and the current width is kept.
    resize(width(), 600);
    setMinimumSize(MinimumSize);

    // Each time field points to its mode combo box, and each step button and combo box points back
    // to its field.
    const std::pair<QObject *, QObject *> links[] = {
        {edtT1Start, cbxT1startMode},       {edtT1Stop, cbxT1stopMode},
        {edtT2Start, cbxT2startMode},       {edtT2Stop, cbxT2stopMode},
        {edtGSMSendTime, cbGSMSendMode},    {btnT1StartDown, edtT1Start},
        {btnT1StopDown, edtT1Stop},         {btnT2StartDown, edtT2Start},
        {btnT2StopDown, edtT2Stop},         {btnT1StartUp, edtT1Start},
        {btnT1StopUp, edtT1Stop},           {btnT2StartUp, edtT2Start},
        {btnT2StopUp, edtT2Stop},           {btnGSMSendTimeDown, edtGSMSendTime},
        {btnGSMSendTimeUp, edtGSMSendTime}, {cbxT1startMode, edtT1Start},
        {cbxT1stopMode, edtT1Stop},         {cbxT2startMode, edtT2Start},
        {cbxT2stopMode, edtT2Stop},         {cbGSMSendMode, edtGSMSendTime},
    };
    for (const auto &[control, linked] : links)
        FTagObject.insert(control, linked);

    lblIntervallModeC->hide();
    lblIntervallMode->hide();

    // Only digits, as the recorder takes them: a number written with blanks or
    // a plus sign keeps its first nine digits.
    EditFilter::install(edtGSMNumberCode, QStringLiteral("0123456789"), 9);
    EditFilter::install(edtGSMNumber, QStringLiteral("0123456789"), 9);
    edtAPNServer->setMaxLength(48);
    edtAPNUN->setMaxLength(38);
    edtAPNPW->setMaxLength(38);
    edtSMTPServer->setMaxLength(48);
    edtSMTPUN->setMaxLength(48);
    edtSMTPPW->setMaxLength(48);
    edtEmailFrom->setMaxLength(48);
    edtEmailTo->setMaxLength(48);

    GridPanelLayout27->hide();
    // The last trigger mode is taken out of the list before anything can pick it.
    cbTriggerMode->removeItem(cbTriggerMode->count() - 1);
    GridPanelLayout3->hide();

    AttachParamHints();
    // The command line file is opened last, once the fields, filters, links and hints above are in
    // place.
    OpenCommandLineFile();
}

void TForm1::FormShow(QObject *Sender)
{
    Q_UNUSED(Sender);
    // A client panel still disabled, as FormCreate leaves it, gets every section collapsed on the
    // first show.
    if (!pnlClient->isEnabled()) {
        for (Expander *section : {expSchedule, expTrigger, expAudio, expGPS, expGSM, expSDCard, expMisc})
            section->setExpanded(false);
    }
    AttachDelayDaysHint();
}

void TForm1::FormResize(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The minimum is smaller where the screen has no room for 750 x 500.
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
    if (height() < minimumHeight())
        resize(width(), minimumHeight());
}

void TForm1::OnValuesChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    FChanged = true;
}

void TForm1::lblAboutClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(MakerHomePage)));
}

void TForm1::lblAboutMouseEnter(QObject *Sender)
{
    Q_UNUSED(Sender);
    setUnderline(lblAbout, true);
}

void TForm1::lblAboutMouseLeave(QObject *Sender)
{
    Q_UNUSED(Sender);
    setUnderline(lblAbout, false);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (m_destroying)
        return false;
    const bool timeField = watched == edtT1Start || watched == edtT1Stop || watched == edtT2Start ||
                           watched == edtT2Stop || watched == edtGSMSendTime;
    const bool customLine = watched == edtDMCustom_L1 || watched == edtDMCustom_L2;
    const bool emailField = watched == edtEmailFrom || watched == edtEmailTo;

    switch (event->type()) {
    case QEvent::KeyPress:
        // Each handler returns whether it took the event, and a true return stops the event at the
        // field.
        if (timeField)
            return edtTStartOnKeyDown(watched, static_cast<QKeyEvent *>(event));
        if (customLine)
            return edtDMCustom_L1KeyDown(watched, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease:
        if (timeField)
            return edtTKeyUpDown(watched, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::Wheel:
        if (timeField)
            return edtTMouseWheel(watched, static_cast<QWheelEvent *>(event));
        break;
    case QEvent::FocusOut: {
        // Leaving a field means the focus went to another control of this
        // window, not to a pop-up or to another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        if (timeField) {
            edtTStartOnExit(watched);
        } else if (emailField) {
            // Whether the field was left by a click is stored before edtEmailFromExit runs.
            m_leftByMouse = reason == Qt::MouseFocusReason;
            edtEmailFromExit(watched);
        }
        break;
    }
    case QEvent::Enter:
        if (watched == lblAbout)
            lblAboutMouseEnter(watched);
        break;
    case QEvent::Leave:
        if (watched == lblAbout)
            lblAboutMouseLeave(watched);
        break;
    case QEvent::MouseButtonRelease:
        if (watched == lblAbout) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // This works like a button: only a left release inside the label calls lblAboutClick
            // and is consumed, and a release dragged outside does nothing.
            if (mouse->button() == Qt::LeftButton && lblAbout->rect().contains(mouse->position().toPoint())) {
                lblAboutClick(watched);
                return true;
            }
        }
        break;
    default:
        break;
    }
    // Everything not taken above goes on to the base filter.
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows after a hide leave the sections as the user set them.
    if (!m_shown) {
        m_shown = true;
        FormShow(this);
    }
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // FormResize runs after the base handler on every resize.
    FormResize(this);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A closing window shows no message left over from a field.
    m_emailCheckDue = false;
    bool CanClose = true;
    // CanClose starts true. FormCloseQuery may clear it, which ignores the event and keeps the
    // window open.
    FormCloseQuery(this, CanClose);
    if (CanClose)
        event->accept();
    else
        event->ignore();
}

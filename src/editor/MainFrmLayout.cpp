#include "MainFrm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include <vector>

namespace {
constexpr int DesignWidth = 926;
constexpr int DesignHeight = 662;
constexpr int RowHeight = 32;
constexpr int ControlHeight = 22;
constexpr int HalvesGap = 20;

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

// Stacks the visible children from the top, each at its own height and the
// full width. Unlike a box layout it never squeezes them: what does not fit
// runs past the bottom and is clipped.
class TopStackLayout : public QLayout
{
public:
    explicit TopStackLayout(QWidget *parent) : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~TopStackLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    QSize sizeHint() const override
    {
        QSize size(0, 0);
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            size.setWidth(std::max(size.width(), item->sizeHint().width()));
            size.rheight() += heightOf(item);
        }
        return size;
    }
    QSize minimumSize() const override
    {
        int width = 0;
        for (QLayoutItem *item : m_items)
            width = std::max(width, item->isEmpty() ? 0 : item->minimumSize().width());
        return {width, 0};
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        int y = rect.top();
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            const int height = heightOf(item);
            item->setGeometry(QRect(rect.left(), y, rect.width(), height));
            y += height;
        }
    }

private:
    static int heightOf(QLayoutItem *item)
    {
        return std::clamp(item->sizeHint().height(), item->minimumSize().height(),
                          item->maximumSize().height());
    }

    QList<QLayoutItem *> m_items;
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
    static constexpr int MinimumWidth = 180;

    // The halves lie on the panel, two side by side.
    explicit CaptionColumn(QWidget *panel) : QObject(panel), m_panel(panel) {}

    void add(QGridLayout *grid)
    {
        m_grids.append(grid);
        grid->parentWidget()->installEventFilter(this);
    }
    void update()
    {
        int width = MinimumWidth;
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

// The scrolling parameter area. A control in it that the keyboard or the
// program gives the focus is brought into view, however the focus came
// there: Tab between its controls or from the buttons above and below it, a
// field a check sends the user back to. A click, a closing pop-up or the
// window coming back to the front scroll nothing, so that the control stays
// under the pointer and the area where the user left it.
class ParameterArea : public QScrollArea
{
public:
    explicit ParameterArea(QWidget *parent) : QScrollArea(parent) { qApp->installEventFilter(this); }

protected:
    // The focus filter shows the new control; the scroll area's own way
    // would centre one wider than the area, a section header, sideways.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() && widget() &&
            widget()->isAncestorOf(static_cast<QWidget *>(watched))) {
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::MouseFocusReason:
            case Qt::PopupFocusReason:
            case Qt::ActiveWindowFocusReason:
                break;
            default:
                bringIntoView(static_cast<QWidget *>(watched));
                break;
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void bringIntoView(QWidget *control)
    {
        constexpr int Margin = 50;
        QRect wanted(control->mapTo(widget(), QPoint(0, 0)), control->size());
        // A control wider than the area shows from its left end, where a
        // section header has its caption; the captions stay in view.
        wanted.setWidth(std::clamp(viewport()->width() - 2 * Margin, 1, wanted.width()));
        if (QRect(-widget()->pos(), viewport()->size()).contains(wanted))
            return;
        ensureVisible(wanted.center().x(), wanted.center().y(), wanted.width() / 2 + Margin,
                      wanted.height() / 2 + Margin);
    }
};

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// One half of a section: a caption column of fixed width, then equal control
// columns, rows of fixed height.
struct Half
{
    QWidget *widget;
    QGridLayout *grid;
    int columns;

    QLabel *caption(int row, const QString &text)
    {
        auto *label = new QLabel(text, widget);
        grid->addWidget(label, row, 0, Qt::AlignVCenter);
        return label;
    }
    // A control in a row, from the given column over span columns (0 = to the end).
    void put(int row, QWidget *control, int column = 1, int span = 1)
    {
        if (span == 0)
            span = columns + 1 - column;
        if (control->maximumHeight() == QWIDGETSIZE_MAX)
            control->setFixedHeight(ControlHeight);
        grid->addWidget(control, row, column, 1, span, Qt::AlignVCenter);
    }
    // A row of a caption and the control it names for assistive tools.
    void labelled(int row, const QString &text, QWidget *control, int column = 1, int span = 1);
};

Half makeHalf(QWidget *parent, int columns, int rows)
{
    auto *widget = new QWidget(parent);
    auto *grid = new QGridLayout(widget);
    grid->setContentsMargins(5, 0, 5, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    grid->setColumnMinimumWidth(0, CaptionColumn::MinimumWidth);
    for (int c = 1; c <= columns; ++c)
        grid->setColumnStretch(c, 1);
    for (int r = 0; r < rows; ++r)
        grid->setRowMinimumHeight(r, RowHeight);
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
    auto *both = new QWidget(parent);
    into->addWidget(both);
    auto *row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Half left = makeHalf(both, columns, rows);
    Half right = makeHalf(both, columns, rows);
    row->addWidget(left.widget, 1);
    row->addSpacing(HalvesGap);
    row->addWidget(right.widget, 1);
    return {left, right};
}

QVBoxLayout *columnOf(QWidget *widget)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QHBoxLayout *rowOf(QWidget *widget)
{
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    return row;
}

// The control fills its cell and never widens its column; a long text is cut.
// Spin boxes and switches keep their width, so that a number or what a switch
// stands for is never cut.
void fillCell(QWidget *control)
{
    control->setSizePolicy(QSizePolicy::Ignored, control->sizePolicy().verticalPolicy());
}

SpinBox *spin(QWidget *parent, const char *name, double min, double max, double step = 1, int decimals = 0)
{
    auto *box = named(new SpinBox(parent), name);
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    return box;
}

ComboBox *combo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = named(new ComboBox(parent), name);
    fillCell(box);
    box->addItems(items);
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
    auto *box = new QWidget(parent);
    auto *row = rowOf(box);
    down = arrowButton(box, downName, QStringLiteral("<"));
    field = edit(box, fieldName);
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
    frame->swChecked->setAccessibleName(caption->text() + QLatin1Char(' ') + frame->getCaption());
}

// A time row: the caption, the mode list, then "<", the time field and ">"
// from the third column; the caption names the list and the field.
void timeRow(Half &half, int row, const QString &text, ComboBox *mode, QWidget *timeBox, int span = 1)
{
    QLabel *caption = half.caption(row, text);
    half.put(row, mode);
    half.put(row, timeBox, 2, span);
    labelControl(caption, mode);
    timeBox->findChild<QLineEdit *>()->setAccessibleName(text);
}

const QStringList TimeModes = {QStringLiteral("Fixed"), QStringLiteral("Sunset"), QStringLiteral("Sunrise")};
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
    for (QLabel *label : {lblT1, lblT2, lblOperationtime, lblIntervallMode, lblSMSPhoneNumber, lblGSMSendTime})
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

void TForm1::buildSchedule()
{
    QWidget *content = expSchedule->content();
    auto [l, r] = makeHalves(content, columnOf(content), 2, 5);

    edtDelayDays = spin(l.widget, "edtDelayDays", 0, 999);
    l.labelled(0, QStringLiteral("Run for x days:"), edtDelayDays);

    cbxT1startMode = combo(l.widget, "cbxT1startMode", TimeModes);
    timeRow(l, 1, QStringLiteral("Time frame T1 Start:"), cbxT1startMode,
            timeBox(l.widget, btnT1StartDown, edtT1Start, btnT1StartUp, "btnT1StartDown", "edtT1Start",
                    "btnT1StartUp", 56));
    edtT1Start->setMaxLength(6);

    cbxT1stopMode = combo(l.widget, "cbxT1stopMode", TimeModes);
    timeRow(l, 2, QStringLiteral("Time frame T1 Stop:"), cbxT1stopMode,
            timeBox(l.widget, btnT1StopDown, edtT1Stop, btnT1StopUp, "btnT1StopDown", "edtT1Stop",
                    "btnT1StopUp", 56));

    lblT1h = named(l.caption(3, QStringLiteral("T1:")), "lblT1h");
    lblT1 = named(new QLabel(l.widget), "lblT1");
    l.put(3, lblT1, 1, 0);

    lblOperationtimeC = named(l.caption(4, QStringLiteral("Estimated operation time:")), "lblOperationtimeC");
    lblOperationtime = named(new QLabel(l.widget), "lblOperationtime");
    lblOperationtime->setMinimumHeight(ControlHeight);
    l.grid->addWidget(lblOperationtime, 4, 1, 1, 2, Qt::AlignVCenter);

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
        return std::make_pair(widget, makeHalves(widget, columnOf(widget), 3, rows));
    };

    auto [trigger, t] = panel("pnlTrigger", 131, 4);
    pnlTrigger = trigger;
    auto [l, r] = t;
    edtPreTrigger = spin(l.widget, "edtPreTrigger", 0, 5000, 100);
    l.labelled(0, QStringLiteral("Pre-Trigger time [ms]:"), edtPreTrigger);
    edtAutoTriggerMax = spin(l.widget, "edtAutoTriggerMax", 0, 53500, 100);
    l.labelled(1, QStringLiteral("Auto Trigger max time [ms]:"), edtAutoTriggerMax);
    lblAutoRec = named(l.caption(2, QStringLiteral("Record:")), "lblAutoRec");
    cbxAutorec = switchFrame(l.widget, "cbxAutorec", QStringLiteral("automatically"));
    labelSwitch(lblAutoRec, cbxAutorec);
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

    auto [crest, c] = panel("pnlCrest", 98, 3);
    pnlCrest = crest;
    edtTrigNrBlocks = spin(c.first.widget, "edtTrigNrBlocks", 1, 10);
    c.first.labelled(0, QStringLiteral("Nbr FFT blocks:"), edtTrigNrBlocks);
    edtTrigPar1 = spin(c.first.widget, "edtTrigPar1", 0, 99);
    c.first.labelled(1, QStringLiteral("Min. Effective value:"), edtTrigPar1);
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
    edtTrigPar9->setValue(5);
    s.first.labelled(0, QStringLiteral("Sensitivity:"), edtTrigPar9);

    auto [threshold, th] = panel("pnlThreshold", 33, 1);
    pnlThreshold = threshold;
    GridPanelLayout27 = named(th.first.widget, "GridPanelLayout27");
    edtTrigPar10 = spin(th.first.widget, "edtTrigPar10", -30, 0);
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
    lblManLocLat = named(r.caption(1, QStringLiteral("Man. Loc. Latitude [WGS84 \u00B0]:")), "lblManLocLat");
    edtLocLat = spin(r.widget, "edtLocLat", -90, 90, 1, 5);
    labelControl(lblManLocLat, edtLocLat);
    r.put(1, edtLocLat, 1, 2);
    lblManLocLon = named(r.caption(2, QStringLiteral("Man. Loc. Longitude [WGS84 \u00B0]:")), "lblManLocLon");
    edtLocLon = spin(r.widget, "edtLocLon", -180, 180, 1, 5);
    labelControl(lblManLocLon, edtLocLon);
    r.put(2, edtLocLon, 1, 2);
    edtTimezone = spin(r.widget, "edtTimezone", -12, 13);
    r.labelled(3, QStringLiteral("Timezone: UTC (GMT)"), edtTimezone);
}

void TForm1::buildGSM()
{
    QWidget *content = expGSM->content();
    auto [l, r] = makeHalves(content, columnOf(content), 3, 8);
    QLabel *c;

    c = l.caption(0, QStringLiteral("Send SMS:"));
    cbxSMSStatus = switchFrame(l.widget, "cbxSMSStatus", QStringLiteral("Status"));
    cbxSMSAlert = switchFrame(l.widget, "cbxSMSAlert", QStringLiteral("Alert"));
    cbxSMSTheft = switchFrame(l.widget, "cbxSMSTheft", QStringLiteral("Theft"));
    int column = 1;
    for (TFraMyCheckbox *frame : {cbxSMSStatus, cbxSMSAlert, cbxSMSTheft}) {
        labelSwitch(c, frame);
        l.put(0, frame, column++);
    }
    edtGSMNumberCode = edit(l.widget, "edtGSMNumberCode");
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
    timeRow(l, 7, QStringLiteral("Status message send time:"), cbGSMSendMode,
            timeBox(l.widget, btnGSMSendTimeDown, edtGSMSendTime, btnGSMSendTimeUp, "btnGSMSendTimeDown",
                    "edtGSMSendTime", "btnGSMSendTimeUp", 55),
            2);
    edtGSMSendTime->setAlignment(Qt::AlignCenter);

    r.caption(0, QStringLiteral("\"To\":"));
    lblSMSPhoneNumber = named(new QLabel(QStringLiteral("+"), r.widget), "lblSMSPhoneNumber");
    r.put(0, lblSMSPhoneNumber, 1, 0);
    edtGSMNumber = edit(r.widget, "edtGSMNumber");
    r.labelled(1, QStringLiteral("\"To\" Phone Number:"), edtGSMNumber, 1, 0);
    edtAPNUN = edit(r.widget, "edtAPNUN");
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
    r.grid->addWidget(lblGSMSendTime, 7, 0, 1, r.columns + 1, Qt::AlignVCenter);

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

    GridPanelLayout3 = named(r.widget, "GridPanelLayout3");
    Label8 = named(r.caption(0, QStringLiteral("NKWiFi*:")), "Label8");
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
    edtBacklight = spin(l.widget, "edtBacklight", 0, 100);
    edtBacklight->setValue(10);
    edtBacklight->setFixedSize(72, ControlHeight);
    cbBacklight = combo(l.widget, "cbBacklight",
                        {QStringLiteral("Off"), QStringLiteral("Dimmed"), QStringLiteral("Bright")});
    cbBacklight->setFixedSize(118, ControlHeight);
    auto *backlightRow = new QHBoxLayout;
    backlightRow->setSpacing(2);
    backlightRow->addWidget(edtBacklight);
    backlightRow->addWidget(cbBacklight);
    backlightRow->addStretch(1);
    l.grid->addLayout(backlightRow, 1, 1, 1, l.columns, Qt::AlignVCenter);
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
    cbxSolarMPPOff->setFixedWidth(75);
    chargingRow->addWidget(cbxPowerRelais, 1);
    chargingRow->addWidget(cbxSolarMPPOff);
    l.put(2, charging, 1, 0);
    labelSwitch(c, cbxPowerRelais);
    labelSwitch(c, cbxSolarMPPOff);

    const auto customLine = [&](int row, QLabel *&caption, const char *captionName, const QString &text,
                                QWidget *&layout, const char *layoutName, QLineEdit *&line,
                                const char *lineName, PopupBox *&popup, const char *popupName, QLabel *&demo,
                                const char *demoName) {
        caption = named(r.caption(row, text), captionName);
        layout = named(new QWidget(r.widget), layoutName);
        auto *box = rowOf(layout);
        line = edit(layout, lineName);
        line->setMaxLength(16);
        line->setFixedSize(110, ControlHeight);
        popup = named(new PopupBox(layout), popupName);
        popup->setFixedHeight(ControlHeight);
        // The preview shows the line as the recorder's display would.
        demo = named(new QLabel(QStringLiteral("lblCustomL1Demo"), layout), demoName);
        demo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        box->addWidget(line);
        box->addWidget(popup);
        box->addWidget(demo, 1);
        r.put(row, layout, 1, 0);
        labelControl(caption, line);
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
    r.put(2, cbxSetupLocked, 1, 0);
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

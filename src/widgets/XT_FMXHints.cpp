/*
 * Shows hint text in one callout widget timed by one QTimer, both held in a function-local module
 * and made on demand by created(). SetAHint stores the text as a property and hooks the control's
 * enter and leave through a MouseEvents filter. HintEnter moves the callout onto the control's
 * window, places it while it is hidden and starts the delay. The first timeout shows the callout
 * and restarts the timer with the display time, and the next timeout hides it. Leaving the
 * control, or that second timeout, detaches the callout and stops the timer.
 */
#include "XT_FMXHints.h"

#include "HintPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtMath>

namespace {

const char HintProperty[] = "Hint";
constexpr QRgb DefaultColour = 0xFFE0E0E0;

struct HintModule
{
    // The callout goes with the window it was last shown on, should that
    // window be destroyed first; it is made anew on the next use.
    QPointer<HintCallout> callout;
    // These turn null when their object is deleted, so created() makes it anew and HintTimer
    // returns early.
    QPointer<QTimer> timer;
    int delay = 800;
    int duration = 2000;
    bool lengthBonus = false;
    QRgb colour = DefaultColour;
};

HintModule &hints()
{
    static HintModule module;
    return module;
}

// Runs at aboutToQuit; deleting a null pointer does nothing, so either object may already be gone.
void destroyHintSupport()
{
    HintModule &m = hints();
    delete m.callout.data();
    delete m.timer.data();
}

HintModule &created()
{
    HintModule &m = hints();
    if (!m.timer) {
        m.timer = new QTimer;
        m.timer->setObjectName(QStringLiteral("HintTimer"));
        m.timer->setInterval(m.delay);
        QObject::connect(m.timer, &QTimer::timeout, m.timer, [t = m.timer.data()]() { HintTimer(t); });
        // Connected only when the timer is first made, so at most once per timer; a timer made
        // before a QCoreApplication exists is not deleted at quit.
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &destroyHintSupport);
    }
    if (!m.callout) {
        m.callout = new HintCallout;
        // A callout made anew takes the module's colour, so a colour set earlier outlives the
        // window that destroyed the old callout.
        m.callout->setFill(QColor::fromRgba(m.colour));
    }
    return m;
}

void rest(HintModule &m)
{
    if (m.callout) {
        m.callout->hide();
        // Without a parent the callout no longer dies with the window, and HintTimer will not show
        // it until the next entry gives it one.
        m.callout->setParent(nullptr);
    }
    if (m.timer)
        m.timer->stop();
}

} // namespace

// --- MouseEvents ---------------------------------------------------------------

MouseEvents::MouseEvents(QWidget *control) : QObject(control)
{
    setObjectName(QStringLiteral("MouseEvents"));
    control->installEventFilter(this);
}

MouseEvents *MouseEvents::of(QWidget *control)
{
    // Only a direct child counts, so a child widget's own MouseEvents is not taken for the
    // control's.
    auto *events = control->findChild<MouseEvents *>(QString(), Qt::FindDirectChildrenOnly);
    return events ? events : new MouseEvents(control);
}

bool MouseEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Enter && OnMouseEnter)
            OnMouseEnter(watched);
        else if (event->type() == QEvent::Leave && OnMouseLeave)
            OnMouseLeave(watched);
    }
    // Returning false lets the control handle its enter and leave as usual.
    return false;
}

// --- HintCallout ---------------------------------------------------------------

HintCallout::HintCallout(QWidget *parent) : QWidget(parent), m_fill(QColor::fromRgba(DefaultColour))
{
    setObjectName(QStringLiteral("HintCallout"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(600, 35);
    hide();

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, qRound(0.6 * 255)));
    shadow->setOffset(3 * qCos(qDegreesToRadians(45.0)), 3 * qSin(qDegreesToRadians(45.0)));
    shadow->setBlurRadius(6);
    setGraphicsEffect(shadow);

    // The label keeps its own font and colour, whatever the style says.
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("HintLabel"));
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(pal);
    m_label->setGeometry(rect().marginsRemoved(m_labelMargins));
}

void HintCallout::setCalloutOffset(int offset)
{
    m_offset = offset;
    update();
}

void HintCallout::setPointerAtBottom(bool atBottom)
{
    m_pointerAtBottom = atBottom;
    update();
}

void HintCallout::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void HintCallout::setLabelMargins(const QMargins &margins)
{
    m_labelMargins = margins;
    m_label->setGeometry(rect().marginsRemoved(m_labelMargins));
}

void HintCallout::resizeEvent(QResizeEvent *)
{
    m_label->setGeometry(rect().marginsRemoved(m_labelMargins));
}

void HintCallout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset puts the 1-pixel outline on pixel centres inside the widget.
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QRectF body = all;
    if (m_pointerAtBottom)
        body.setBottom(all.bottom() - PointerLength);
    else
        body.setTop(all.top() + PointerLength);
    const qreal radius = qMin<qreal>(4, body.height() / 2);

    // The pointer stays on the straight part of its edge.
    const qreal first = all.left() + radius;
    // qMax keeps last at or above first, so qBound stays valid on a narrow callout. For the
    // starting width of 600, first is 4.5 and last is 599.5 - 4 - 23 = 572.5; the default offset 8
    // puts the pointer's base from 8 to 31 and its tip at 19.5.
    const qreal last = qMax(first, all.right() - radius - PointerWidth);
    const qreal left = qBound(first, qreal(m_offset), last);
    const qreal base = m_pointerAtBottom ? body.bottom() : body.top();
    const qreal tip = m_pointerAtBottom ? all.bottom() : all.top();
    QPainterPath pointer;
    pointer.moveTo(left, base);
    pointer.lineTo(left + PointerWidth / 2.0, tip);
    pointer.lineTo(left + PointerWidth, base);
    pointer.closeSubpath();

    QPainterPath box;
    box.addRoundedRect(body, radius, radius);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_fill);
    // Drawing the union gives one outline round box and pointer, with no line across the pointer's
    // base.
    p.drawPath(box.united(pointer));
}

// --- the module ----------------------------------------------------------------

void InitHintSetting()
{
    HintModule &m = created();
    // Only delay and duration go back to their start values; the length bonus and the colour stay
    // as they were.
    m.delay = 800;
    m.duration = 2000;
    m.timer->setInterval(m.delay);
    rest(m);
}

void SetHintSetting(int delay, int duration, bool lengthBonus, QRgb colour)
{
    HintModule &m = created();
    m.delay = delay;
    m.duration = duration;
    m.lengthBonus = lengthBonus;
    m.colour = colour;
    m.callout->setFill(QColor::fromRgba(colour));
}

int HintDelay()
{
    return hints().delay;
}

int HintDuration()
{
    return hints().duration;
}

bool HintLengthBonus()
{
    return hints().lengthBonus;
}

QRgb HintColour()
{
    return hints().colour;
}

void SetAHint(QWidget *control, const QString &text)
{
    control->setProperty(HintProperty, text);
    MouseEvents *events = MouseEvents::of(control);
    if (!events->OnMouseEnter)
        events->OnMouseEnter = &HintEnter;
    if (!events->OnMouseLeave)
        events->OnMouseLeave = &HintExit;
}

QString Hint(const QObject *control)
{
    return control->property(HintProperty).toString();
}

QObject *GetFormParent(QObject *object)
{
    // Climbs until a window widget or an object without a parent; a null object gives null.
    while (object && !(object->isWidgetType() && static_cast<QWidget *>(object)->isWindow()) &&
           object->parent())
        object = object->parent();
    return object;
}

void HintEnter(QObject *sender)
{
    auto *control = qobject_cast<QWidget *>(sender);
    if (!control)
        return;
    // The search starts at the parent, so a control that is itself a window without a parent gets
    // no hint.
    auto *form = qobject_cast<QWidget *>(GetFormParent(control->parentWidget()));
    if (!form)
        return;

    HintModule &m = created();
    HintCallout *callout = m.callout;
    // setParent also hides the callout; the geometry set below is in this window's coordinates.
    if (callout->parentWidget() != form)
        callout->setParent(form);
    // Hidden here so that the first timeout shows the callout rather than hiding it.
    callout->hide();
    callout->label()->setText(Hint(control));

    const QRect controlRect(control->mapTo(form, QPoint(0, 0)), control->size());
    const QString text = callout->label()->text();
    // Measured without a width limit, so the size has one line per explicit line break, with tabs
    // expanded.
    const QSize textSize =
        QFontMetrics(callout->label()->font())
            .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::TextExpandTabs, text)
            .size();
    const HintPlacement place = PlaceHint(controlRect, form->size(), textSize);
    callout->setGeometry(place.geometry);
    callout->setCalloutOffset(place.calloutOffset);
    callout->setPointerAtBottom(place.pointerAtBottom);
    callout->setLabelMargins(place.labelMargins);

    // Read from the module on each entry; start also restarts a countdown still running from an
    // earlier entry.
    m.timer->setInterval(m.delay);
    m.timer->start();
}

void HintExit(QObject *)
{
    rest(hints());
}

void HintTimer(QObject *)
{
    HintModule &m = hints();
    // Stopped first, so the timer runs again only from the show branch below.
    if (m.timer)
        m.timer->stop();
    if (!m.callout || !m.timer)
        return;
    if (!m.callout->isHidden()) {
        rest(m);
        return;
    }
    if (!m.callout->parentWidget())
        return;
    m.callout->show();
    m.callout->raise();
    m.timer->setInterval(HintDisplayTime(m.duration, m.lengthBonus, m.callout->label()->text()));
    m.timer->start();
}

HintCallout *HintCalloutWidget()
{
    return hints().callout;
}

QTimer *HintTimerObject()
{
    return hints().timer;
}

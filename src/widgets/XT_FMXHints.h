#pragma once

#include <QColor>
#include <QLabel>
#include <QMargins>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// The hint support: one callout for the whole program that shows a control's
// hint a short delay after the mouse enters the control, and hides it after a
// display time or when the mouse leaves. Qt's own tooltips are not used.

// An event handler that belongs to no object; it gets the control as sender.
using TNotifyEvent = std::function<void(QObject *sender)>;

// A control's mouse-enter and mouse-leave events, each with at most one handler.
class MouseEvents : public QObject
{
    Q_OBJECT
public:
    // The control's events, hooked to the control on first use.
    static MouseEvents *of(QWidget *control);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MouseEvents(QWidget *control);
};

// The callout: a rounded box with a pointer on its top or bottom edge, a drop
// shadow and the hint label inside. It takes no mouse input, so it never
// steals the mouse from the control it points at.
class HintCallout : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PointerWidth = 23;
    static constexpr int PointerLength = 11;

    explicit HintCallout(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

    int calloutOffset() const { return m_offset; }
    void setCalloutOffset(int offset);
    bool pointerAtBottom() const { return m_pointerAtBottom; }
    void setPointerAtBottom(bool atBottom);
    QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);
    QMargins labelMargins() const { return m_labelMargins; }
    void setLabelMargins(const QMargins &margins);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label;
    int m_offset = 8;
    bool m_pointerAtBottom = false;
    QColor m_fill;
    QMargins m_labelMargins{5, 10, 5, 0};
};

// Sets the hint support up: the callout, the timer and the start settings
// (delay 800 ms, display time 2000 ms, no length bonus). Runs once at program
// start; the module also sets itself up on first use.
void InitHintSetting();

// Delay and display time in ms, the per-character extension of the display
// time, and the callout's fill (ARGB). The new delay counts from the next entry.
void SetHintSetting(int delay, int duration, bool lengthBonus, QRgb colour);

int HintDelay();
int HintDuration();
bool HintLengthBonus();
QRgb HintColour();

// Sets the control's hint text and, where the control has no handler of its
// own, hooks its mouse enter and leave to the hint support. A second call only
// changes the text.
void SetAHint(QWidget *control, const QString &text);

// The control's hint text; empty if it has none.
QString Hint(const QObject *control);

// Mouse enter: places the callout for the control and starts the delay.
void HintEnter(QObject *sender);
// Mouse leave: hides the callout and stops the timer.
void HintExit(QObject *sender);
// The timer: shows the callout after the delay, hides it after the display time.
void HintTimer(QObject *sender);

// The first window among the ancestors of object (object itself when it is a
// window); the topmost ancestor when there is none.
QObject *GetFormParent(QObject *object);

// The one callout and the one timer (for tests); null before set-up.
HintCallout *HintCalloutWidget();
QTimer *HintTimerObject();

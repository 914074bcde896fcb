#include "MainFrm.h"

#include "Clock.h"
#include "IntConv.h"
#include "MessageBoxes.h"
#include "OperationTime.h"
#include "Suntimes.h"
#include "TimeArith.h"
#include "TimeKeyFilter.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <cmath>
#include <optional>

namespace {
const QString NotAvailable = QStringLiteral("n/a");

// Positions of the five mode lists; any other position counts as Fixed.
constexpr int ModeSunset = 1;
constexpr int ModeSunrise = 2;

struct SunTimes
{
    TDateTime sunrise;
    TDateTime sunset;
};

// A time frame's two ends. A frame that cannot be worked out keeps both at the
// origin, so that it adds no recording hours and takes no part in the
// send-time test.
struct Frame
{
    TDateTime start = 0;
    TDateTime stop = 0;
};

// The moment today that a time field stands for, floored to its quarter hour;
// none for a fixed time outside the day.
std::optional<TDateTime> fieldMoment(const QString &text, int mode, const QDate &today, const SunTimes &sun)
{
    int hours = 0;
    int minutes = 0;
    TextToTime15(text, hours, minutes);
    const double offsetDays = (hours * 60 + minutes) * 60 / 86400.0;
    TDateTime moment;
    if (mode == ModeSunset) {
        moment = sun.sunset + offsetDays;
    } else if (mode == ModeSunrise) {
        moment = sun.sunrise + offsetDays;
    } else {
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
            return std::nullopt;
        moment = encodeDateTime(today, QTime(hours, minutes));
    }
    return TimeFloor15Min(moment);
}

qint64 wholeMsBetween(TDateTime a, TDateTime b)
{
    return std::llabs(std::llround(a * 86400000.0) - std::llround(b * 86400000.0));
}

QString shortTime(TDateTime moment)
{
    return QLocale().toString(timeOf(moment), QLocale::ShortFormat);
}

QString shortDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// Works out one time frame and shows it; a frame that cannot be worked out
// shows "n/a" and leaves its header as it was.
Frame showFrame(QLineEdit *startField, ComboBox *startMode, QLineEdit *stopField, ComboBox *stopMode,
                QLabel *text, QLabel *header, const QString &name, const QDate &today, const SunTimes &sun)
{
    const std::optional<TDateTime> start =
        fieldMoment(startField->text(), startMode->currentIndex(), today, sun);
    const std::optional<TDateTime> stop =
        start ? fieldMoment(stopField->text(), stopMode->currentIndex(), today, sun) : std::nullopt;
    if (!start || !stop) {
        text->setText(NotAvailable);
        return Frame();
    }
    Frame frame{*start, *stop};
    if (frame.stop < frame.start)
        frame.stop += 1;
    text->setText(frame.start != frame.stop
                      ? QStringLiteral("%1 - %2").arg(shortTime(frame.start), shortTime(frame.stop))
                      : NotAvailable);
    if (startMode->currentIndex() != 0 || stopMode->currentIndex() != 0)
        header->setText(QStringLiteral("%1: (@%2)").arg(name, shortDate(today)));
    else
        header->setText(name + QLatin1Char(':'));
    return frame;
}

// The time zone as whole hours, read from the field's text as the user sees it.
std::optional<int> timeZoneOf(const QString &text)
{
    if (const std::optional<int> hours = ParseInteger(text))
        return hours;
    bool ok = false;
    const int hours = QLocale().toInt(text, &ok);
    return ok ? std::optional<int>(hours) : std::nullopt;
}

// The separator of hours and minutes in the user's short time format.
QChar localeTimeSeparator()
{
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hour >= 0) {
        qsizetype i = hour;
        while (i < format.size() && (format.at(i) == QLatin1Char('h') || format.at(i) == QLatin1Char('H')))
            ++i;
        if (i < format.size() && !format.at(i).isLetter())
            return format.at(i);
    }
    return QLatin1Char(':');
}

// A time of day as typed: hours below 24, optionally minutes below 60, then
// optionally seconds below 60. The colon of the time text is always taken,
// the separator of the user's locale as well.
bool isTimeOfDay(const QString &text)
{
    const QString separator =
        QStringLiteral("(?::|%1)").arg(QRegularExpression::escape(localeTimeSeparator()));
    const QRegularExpression form(
        QStringLiteral("^([0-9]{1,4})(?:%1([0-9]{1,4})(?:%1([0-9]{1,4}))?)?$").arg(separator));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    const int limits[] = {24, 60, 60};
    for (int part = 1; part <= 3; ++part) {
        if (match.capturedLength(part) > 0 && match.captured(part).toInt() >= limits[part - 1])
            return false;
    }
    return true;
}
} // namespace

void TForm1::OnScheduleChange(QObject *Sender)
{
    const double days = edtDelayDays->value();
    const double interval = edtDelayInterval->value();

    if (days <= 0) {
        lblT1->setText(QStringLiteral("n/a (schedule days = 0)"));
        lblT2->setText(QStringLiteral("n/a (schedule days = 0)"));
        lblGSMSendTime->setText(QStringLiteral("Status message not enabled"));
        lblOperationtime->setText(GetOperationTime(0));
    } else if (const std::optional<int> timeZone = timeZoneOf(edtTimezone->text())) {
        const QDateTime now = Clock::now();
        const QDate today = now.date();
        SunTimes sun{};
        SunShine(*timeZone, sun.sunrise, sun.sunset, FLat, FLon, encodeDateTime(today, now.time()));

        const Frame t1 = showFrame(edtT1Start, cbxT1startMode, edtT1Stop, cbxT1stopMode, lblT1, lblT1h,
                                   QStringLiteral("T1"), today, sun);
        const Frame t2 = showFrame(edtT2Start, cbxT2startMode, edtT2Stop, cbxT2stopMode, lblT2, lblT2h,
                                   QStringLiteral("T2"), today, sun);

        if (FCurrentDevType == dtNYKTOR_C) {
            if (!cbxSMSStatus->getIsChecked() && !cbxEmailStatus->getIsChecked()) {
                lblGSMSendTime->setText(QStringLiteral("Status message not enabled"));
            } else if (const std::optional<TDateTime> send =
                           fieldMoment(edtGSMSendTime->text(), cbGSMSendMode->currentIndex(), today, sun)) {
                // The send slot must not lie in a frame: from its start slot up to, not
                // including, its stop slot, round the day.
                const int q1 = (Time2QTime(*send) + 1) % 96;
                const int s1 = Time2QTime(t1.start);
                const int e1 = Time2QTime(t1.stop);
                const int s2 = Time2QTime(t2.start);
                const int e2 = Time2QTime(t2.stop);
                if ((s1 != e1 && QTimeDiff(s1, q1) > QTimeDiff(e1, q1)) ||
                    (s2 != e2 && QTimeDiff(s2, q1) > QTimeDiff(e2, q1))) {
                    lblGSMSendTime->setText(
                        QStringLiteral("WARNING: Status message will be sent after recoding time frame"));
                } else {
                    const bool sameDay = wholeMsBetween(t1.start, t1.stop) < 86400000 && *send > t1.start;
                    lblGSMSendTime->setText(
                        QStringLiteral("Send status message (@%1) on: %2 ")
                            .arg(shortDate(sameDay ? today : today.addDays(1)), shortTime(*send)));
                }
            } else {
                lblGSMSendTime->setText(QStringLiteral("Status message n/a"));
            }
        }

        const double hours = (wholeMsBetween(t1.start, t1.stop) / 60000) / 60.0 +
                             (wholeMsBetween(t2.start, t2.stop) / 60000) / 60.0;
        lblOperationtime->setText(GetOperationTime(hours));
    } else {
        // A time zone that is no whole number leaves no sun times to work with.
        lblT1->setText(NotAvailable);
        lblT2->setText(NotAvailable);
        lblOperationtime->setText(NotAvailable);
        OnValuesChange(Sender);
        return;
    }

    const bool shown = interval > 0 && days > 0;
    lblIntervallModeC->setVisible(shown);
    lblIntervallMode->setVisible(shown);
    lblIntervallMode->setText(
        QStringLiteral("1min recording -> %1min blocked").arg(QString::number(interval, 'f', 0)));

    OnValuesChange(Sender);
}

QString TForm1::GetOperationTime(double Hours)
{
    OperationTimeInputs in;
    in.devType = FCurrentDevType;
    in.interval = edtDelayInterval->value();
    in.backlight = edtBacklight->value();
    in.gpsPosition = cbGPSMode->currentIndex();
    in.monitoringPosition = cbMonitoring->currentIndex();
    in.smsStatus = cbxSMSStatus->getIsChecked();
    in.emailStatus = cbxEmailStatus->getIsChecked();
    in.days = edtDelayDays->value();
    in.hours = Hours;
    return OperationTimeText(in);
}

bool TForm1::isSignedTimeField(QObject *Field) const
{
    const auto *mode = qobject_cast<ComboBox *>(TagObject(Field));
    return mode && mode->currentIndex() > 0;
}

// A time put into a field by the program leaves the caret at the start, so a
// "-" can be typed in front of a stepped time at once.
void TForm1::setTimeFieldText(QLineEdit *Field, const QString &Text)
{
    Field->setText(Text);
    Field->setCursorPosition(0);
}

void TForm1::stepTimeField(QObject *Field, int Step)
{
    if (auto *field = qobject_cast<QLineEdit *>(Field))
        setTimeFieldText(field, IncTime15(field->text(), Step, isSignedTimeField(field)));
}

void TForm1::cbxTModeChange(QObject *Sender)
{
    if (auto *field = qobject_cast<QLineEdit *>(TagObject(Sender)))
        setTimeFieldText(field, QStringLiteral("00:00"));
    OnScheduleChange(Sender);
}

void TForm1::btnTDownClick(QObject *Sender)
{
    stepTimeField(TagObject(Sender), -1);
}

void TForm1::btnTUpClick(QObject *Sender)
{
    stepTimeField(TagObject(Sender), +1);
}

bool TForm1::edtTKeyUpDown(QObject *Sender, QKeyEvent *Event)
{
    // One step per release, so a key held down steps once.
    if (Event->key() != Qt::Key_Down && Event->key() != Qt::Key_Up)
        return false;
    if (!Event->isAutoRepeat())
        stepTimeField(Sender, Event->key() == Qt::Key_Down ? -1 : +1);
    Event->accept();
    return true;
}

bool TForm1::edtTMouseWheel(QObject *Sender, QWheelEvent *Event)
{
    // A disabled field (the window without a file) takes no turn of the wheel,
    // as it takes no click; the event filter sees it all the same. A field
    // without the focus leaves the wheel to the parameter area, which scrolls
    // past it, so that a time never changes in passing.
    if (const auto *field = qobject_cast<QWidget *>(Sender);
        !field || !field->isEnabled() || !field->hasFocus())
        return false;
    // Every turn of the wheel is one step; the event is taken so that the
    // parameter area does not scroll under the mouse. Events that carry no
    // vertical turn (the start and end of a touchpad gesture) step nothing.
    const int delta = Event->angleDelta().y();
    if (delta != 0)
        stepTimeField(Sender, delta > 0 ? +1 : -1);
    Event->accept();
    return true;
}

void TForm1::edtTStartOnExit(QObject *Sender)
{
    auto *field = qobject_cast<QLineEdit *>(Sender);
    if (!field || m_checkingTimeField)
        return;
    const QScopedValueRollback<bool> checking(m_checkingTimeField, true);
    checkTimeField(field);
}

bool TForm1::timeFieldsValid()
{
    const QScopedValueRollback<bool> checking(m_checkingTimeField, true);
    for (QLineEdit *field : {edtT1Start, edtT1Stop, edtT2Start, edtT2Stop, edtGSMSendTime}) {
        // A section the device type hides is not written.
        Expander *section = sectionOf(field);
        if (!field->isEnabled() || (section && section->isHidden()))
            continue;
        if (!checkTimeField(field)) {
            if (section)
                section->setExpanded(true);
            VertScrollBox1->ensureWidgetVisible(field);
            field->setFocus();
            return false;
        }
    }
    return true;
}

Expander *TForm1::sectionOf(QWidget *Control)
{
    for (QWidget *parent = Control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *section = qobject_cast<Expander *>(parent))
            return section;
    }
    return nullptr;
}

bool TForm1::checkTimeField(QLineEdit *Field)
{
    if (Field->text().isEmpty())
        setTimeFieldText(Field, QStringLiteral("00:00"));
    QString time = Field->text();
    if (time.startsWith(QLatin1Char('-')))
        time.remove(0, 1);
    if (!isTimeOfDay(time)) {
        MessageBoxes::error(this, QStringLiteral("Invalid time format."));
        Field->setFocus();
        return false;
    }
    const QString normalised = IncTime15(Field->text(), 0, isSignedTimeField(Field));
    if (normalised != Field->text())
        setTimeFieldText(Field, normalised);
    return true;
}

bool TForm1::edtTStartOnKeyDown(QObject *Sender, QKeyEvent *Event)
{
    auto *field = qobject_cast<QLineEdit *>(Sender);
    if (!field)
        return false;
    // Up and Down step on release; taken here so the parameter area does not scroll.
    if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
        Event->accept();
        return true;
    }
    // Keys that delete or move, and shortcuts, type no character.
    const QString typed = Event->text();
    if (typed.isEmpty() || Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete)
        return false;
    const char16_t first = typed.at(0).unicode();
    if (first < 32 || first == 127)
        return false;
    if (typed.size() > 1) {
        Event->accept();
        return true;
    }

    const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const int selection = int(field->selectedText().size());
    const QChar accepted = TimeFieldKeyFilter(field->text(), caret, selection, typed.at(0));
    if (accepted.isNull()) {
        Event->accept();
        return true;
    }
    if (accepted != typed.at(0)) {
        field->insert(QString(accepted));
        Event->accept();
        return true;
    }
    return false;
}

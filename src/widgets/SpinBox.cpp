/*
 * Holds the spin box's value as a float and emits changed() only when that float changes. User
 * edits arrive through the base valueChanged signal; setValue and setRange set m_setting around
 * their base calls to mute that path, then choose the held value themselves.
 */
#include "SpinBox.h"

#include "NumberText.h"

#include <QWheelEvent>

#include <algorithm>

SpinBox::SpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // A spin box without an explicit range goes from 0 to 100 in steps of 1.
    QDoubleSpinBox::setRange(0, 100);
    setDecimals(0);
    setSingleStep(1);
    setKeyboardTracking(true);
    m_value = float(QDoubleSpinBox::value());
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_setting)
            takeValue(v);
    });
}

void SpinBox::setValue(double v)
{
    // Clamped here because a box with decimals holds v itself, not the base's clamped value: with
    // range 0 to 100, setValue(150.25) holds 100.
    v = std::clamp(v, minimum(), maximum());
    m_setting = true;
    QDoubleSpinBox::setValue(v);
    m_setting = false;
    // A whole-number box holds what it shows; a decimal box holds the value
    // itself (as a float), whatever number of decimals it shows.
    takeValue(decimals() == 0 ? QDoubleSpinBox::value() : v);
}

void SpinBox::setRange(double min, double max)
{
    m_setting = true;
    QDoubleSpinBox::setRange(min, max);
    m_setting = false;
    // value() is the held float, which the base setRange leaves alone, so it is brought into the
    // new range here.
    const double clamped = std::clamp(value(), min, max);
    if (clamped != value())
        setValue(clamped);
}

QString SpinBox::textFromValue(double value) const
{
    return FixedNumberText(value, decimals(), locale());
}

QValidator::State SpinBox::validate(QString &input, int &pos) const
{
    input = withLocalePoint(input, &pos);
    return QDoubleSpinBox::validate(input, pos);
}

double SpinBox::valueFromText(const QString &text) const
{
    return QDoubleSpinBox::valueFromText(withLocalePoint(text));
}

QString SpinBox::withLocalePoint(const QString &text, int *pos) const
{
    if (decimals() == 0)
        return text;
    const QString point = locale().decimalPoint();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('.') && c != QLatin1Char(',')) {
            result += c;
            continue;
        }
        result += point;
        if (pos && i < *pos)
            *pos += int(point.size()) - 1;
    }
    return result;
}

void SpinBox::takeValue(double v)
{
    const float f = float(v);
    // Values that are equal as floats emit nothing.
    if (f == m_value)
        return;
    m_value = f;
    emit changed();
}

void SpinBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent widget.
    if (hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}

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
    const double clamped = std::clamp(value(), min, max);
    if (clamped != value())
        setValue(clamped);
}

QString SpinBox::textFromValue(double value) const
{
    return FixedNumberText(value, decimals(), locale());
}

void SpinBox::takeValue(double v)
{
    const float f = float(v);
    if (f == m_value)
        return;
    m_value = f;
    emit changed();
}

void SpinBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}

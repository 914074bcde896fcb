#pragma once

#include <QDoubleSpinBox>

// A spin box whose value is held as a 32-bit float, like the recorder's own
// parameter store. Code and user changes are brought into the range (a box
// without decimals holds whole numbers) and reported by changed() only when
// the held value really changes.
class SpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit SpinBox(QWidget *parent = nullptr);

    // The held value (a float widened to double).
    double value() const { return double(m_value); }
    // Brings v into the range (and to a whole number in a box without
    // decimals), holds it as a float and reports a change.
    void setValue(double v);

    // Changes the range (and with it, perhaps, the value).
    void setRange(double min, double max);

    // ASCII digits with the locale's decimal separator, as every number in
    // the window is written, whatever digits the locale has.
    QString textFromValue(double value) const override;

    // A box with decimals takes "." and "," as its decimal point, whatever
    // separator the locale writes (U+066B, "," or "."): the box shows no
    // digit grouping, so either key means the decimal point, never a group
    // separator. It shows as the locale's separator.
    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;

signals:
    void changed();

protected:
    // The wheel changes the value only while the box has the focus; otherwise
    // it scrolls the parameter area, so a setting never changes in passing.
    void wheelEvent(QWheelEvent *event) override;

private:
    void takeValue(double v);
    // The text with every "." and "," as the locale's decimal point, in a box with decimals.
    QString withLocalePoint(const QString &text, int *pos = nullptr) const;

    float m_value = 0.0f;
    bool m_setting = false;
};

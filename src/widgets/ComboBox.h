#pragma once

#include <QComboBox>

// A list whose position may be negative or lie beyond its entries: then no
// entry is shown; a position beyond is reported back as it was set, any
// negative one as -1. Every change of the position, by the user or by code,
// is reported by changed().
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);

signals:
    void changed();

protected:
    // The wheel changes the value only while the box has the focus; otherwise
    // it scrolls the parameter area, so a setting never changes in passing.
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_index = -1;
    bool m_setting = false;
};

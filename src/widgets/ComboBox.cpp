#include "ComboBox.h"

#include <QWheelEvent>

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Positions set in code are reported by setCurrentIndex. Here come the
        // user's picks, and the loss of the shown entry (a cleared list, say),
        // after which the list has no position.
        if (m_setting || index == m_index)
            return;
        m_index = index;
        emit changed();
    });
}

void ComboBox::setCurrentIndex(int index)
{
    // Any negative position selects nothing and reads back as -1.
    index = qMax(index, -1);
    m_setting = true;
    QComboBox::setCurrentIndex(index >= 0 && index < count() ? index : -1);
    m_setting = false;
    if (index == m_index)
        return;
    m_index = index;
    emit changed();
}

void ComboBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

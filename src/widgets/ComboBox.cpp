#include "ComboBox.h"

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_setting || index == m_index)
            return;
        // A position beyond the entries shows nothing; keep it while nothing is shown.
        if (index == -1 && m_index >= count())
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

/*
 * Sets a caption's text and copies it to its buddy's accessible name.
 */
#include "Caption.h"

#include <QLabel>

void setCaption(QLabel *caption, const QString &text)
{
    caption->setText(text);
    if (QWidget *control = caption->buddy())
        control->setAccessibleName(text);
}

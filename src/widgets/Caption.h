#pragma once

class QLabel;
class QString;

// Gives a row's caption a new text. Assistive tools announce the control the
// caption names (its buddy) by the control's own name, so that name takes the
// new text too.
void setCaption(QLabel *caption, const QString &text);

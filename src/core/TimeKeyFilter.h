#pragma once

#include <QChar>
#include <QString>

// The character a time field accepts when `typed` is typed into `text` with the
// selection starting at `caret` and `selectionLength` characters long: the
// typed character itself, a ":" for a "." at the colon's place, or a null
// character when the field refuses it.
QChar TimeFieldKeyFilter(const QString &text, int caret, int selectionLength, QChar typed);

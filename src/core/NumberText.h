#pragma once

#include <QLocale>
#include <QString>

// Numbers shown to the user are written with ASCII digits and no grouping, as
// the recorder and its parameter file write them; only the decimal separator
// follows the user's locale.

// The number text with its decimal point replaced by the locale's separator.
QString WithLocaleSeparator(QString text, const QLocale &locale = QLocale());

// The value rounded to the given number of decimals.
QString FixedNumberText(double value, int decimals, const QLocale &locale = QLocale());

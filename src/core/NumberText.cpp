/*
 * Only the '.' is replaced, so "-3.5" under a comma locale becomes "-3,5".
 */
#include "NumberText.h"

QString WithLocaleSeparator(QString text, const QLocale &locale)
{
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

QString FixedNumberText(double value, int decimals, const QLocale &locale)
{
    return WithLocaleSeparator(QString::number(value, 'f', decimals), locale);
}

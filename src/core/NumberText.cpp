#include "NumberText.h"

#include <QLocale>

QString WithLocaleSeparator(QString text)
{
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString FixedNumberText(double value, int decimals)
{
    return WithLocaleSeparator(QString::number(value, 'f', decimals));
}

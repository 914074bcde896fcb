/*
 * Estimates how long a recorder runs on its standard and its extended power source from the
 * window's settings and the device's row of power figures. It also writes numbers the way a
 * general number format would. OperationTimeText picks the row and sums the current drawn while
 * recording. It then divides each capacity by that current, or by a daily charge when recording
 * hours are given.
 */
#include "OperationTime.h"

#include "Helper.h"
#include "NumberText.h"

#include <cmath>

namespace {
// The rows stay in the enum's order, since operationTimeRow indexes them by type.
const OperationTimeRow kRows[] = {
    {4600, 46450, 188, 7, 35, 0.28, 8, "Strongbox"},   // dtNYKTOR
    {6900, 13800, 105, 2, 23, 0.05, 2, "2 Batteries"}, // dtNYKTOR_C
    {2450, 4427.5, 71, 1, 0, 0, 0, "A+"},              // dtNYKTOR_A
};

QString trimFraction(QString text)
{
    // Only a text with a fraction is trimmed, so "100" keeps its zeros, while "2.50" becomes "2.5"
    // and "3.0" becomes "3".
    if (!text.contains(QLatin1Char('.')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
} // namespace

const OperationTimeRow &operationTimeRow(TDevType type)
{
    return kRows[type <= dtNYKTOR_A ? type : dtNYKTOR];
}

QString GeneralNumberText(double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude == 0)
        return QStringLiteral("0");
    // Traced: 1e-6 is below 0.00001, so it goes scientific as "1.00000000000000e-06", trimmed to
    // "1E-6". 8 has one integer digit and gets 14 decimals, trimmed to "8".
    const int intDigits = int(std::floor(std::log10(magnitude))) + 1;
    if (magnitude >= 0.00001 && intDigits <= 15)
        return WithLocaleSeparator(trimFraction(QString::number(value, 'f', qMax(0, 15 - intDigits))));
    // Scientific: up to 15 significant digits, then E and the exponent without padding.
    const QString scientific = QString::number(value, 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    return WithLocaleSeparator(trimFraction(scientific.left(e))) + QLatin1Char('E') +
           QString::number(scientific.mid(e + 1).toInt());
}

QString OperationTimeText(const OperationTimeInputs &in)
{
    const OperationTimeRow &row = operationTimeRow(in.devType);
    // Recording is blocked for interval minutes after each minute of recording, so an interval of
    // 1 halves the active hours.
    const double activeHours = in.hours / (in.interval + 1);

    double current = in.backlight * row.backlightCurrentPerPercent + row.activeCurrent;
    if (in.gpsPosition == 1 || in.gpsPosition == 2)
        current += row.gpsCurrent;
    if (in.monitoringPosition > 0)
        current += row.monitoringCurrent;

    double statusCharge = 0;
    if (in.smsStatus)
        statusCharge += 2;
    if (in.emailStatus)
        statusCharge += 5;

    double standard;
    double extended;
    QString unit;
    if (in.hours <= 0) {
        // Traced: a NYKTOR with no extras gives 4600 / 188 ≈ 24.5 hours.
        standard = row.standardCapacity / current;
        extended = row.extendedCapacity / current;
        unit = QStringLiteral("hours");
    } else {
        // Traced for a NYKTOR at 8 hours, interval 0 and no extras: 8 × 188 + 16 × 7 = 1616 a day.
        // That gives 4600 / 1616 ≈ 2.8 nights, and 28.7 with the strongbox unless days is smaller.
        const double daily = activeHours * current + (24 - activeHours) * row.sleepCurrent + statusCharge;
        standard = row.standardCapacity / daily;
        extended = row.extendedCapacity / daily;
        unit = QStringLiteral("nights \u00E0 %1 hours").arg(GeneralNumberText(in.hours));
        if (in.days < standard)
            standard = in.days;
        if (in.days < extended)
            extended = in.days;
    }

    return QStringLiteral("\u2248%1 %2%3(\u2248%4 %5 with %6)")
        .arg(FixedNumberText(standard, 1), unit, PlatformLineBreak(), FixedNumberText(extended, 1), unit,
             QString::fromLatin1(row.extendedSource));
}

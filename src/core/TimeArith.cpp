/*
 * Moments are kept as a double count of days since 30 December 1899 and converted to and from
 * QDate and QTime through whole milliseconds, rounded once in toMs so that every decoder agrees.
 * Time texts are handled in quarter hours: TextToTime15 splits a text, IncTime15 turns the parts
 * into a slot count, steps it and formats it back with twoDigitTime.
 */
#include "TimeArith.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kMsPerQuarter = 900000;
const QDate kEpoch(1899, 12, 30);

// A time-text piece: optional sign, then decimal digits, nothing else.
int pieceValue(const QString &piece)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < piece.size() && (piece.at(i) == QLatin1Char('+') || piece.at(i) == QLatin1Char('-'))) {
        negative = piece.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= piece.size())
        return 0;
    int value = 0;
    for (; i < piece.size(); ++i) {
        const char16_t u = piece.at(i).unicode();
        if (u < '0' || u > '9')
            return 0;
        value = value * 10 + (u - '0');
    }
    return negative ? -value : value;
}

// The moment in whole milliseconds, rounded as the calendar decodes it.
qint64 toMs(TDateTime moment)
{
    // Rounding rather than truncating lets 0.25 days decode to 21600000 ms (06:00) even when the
    // double lies a hair below it.
    return std::llround(moment * double(kMsPerDay));
}

QString twoDigitTime(int quarters)
{
    return QStringLiteral("%1:%2")
        .arg(quarters / 4, 2, 10, QLatin1Char('0'))
        .arg((quarters % 4) * 15, 2, 10, QLatin1Char('0'));
}
} // namespace

void TextToTime15(const QString &text, int &hours, int &minutes)
{
    // A colon at index 2 means HH:MM. Any other text is read as -HH:MM, where "-01:30" gives hours
    // -1, since the sign is in the three-character piece, and minutes -30.
    if (text.indexOf(QLatin1Char(':')) == 2) {
        hours = pieceValue(text.mid(0, 2));
        minutes = pieceValue(text.mid(3, 2));
    } else {
        hours = pieceValue(text.mid(0, 3));
        minutes = -pieceValue(text.mid(4, 2));
    }
}

QString IncTime15(const QString &text, int step, bool signedTime)
{
    int h = 0;
    int m = 0;
    TextToTime15(text, h, m);
    // Only magnitudes count, wrapped into 0..95. "-01:30" gives 6, or -6 with signedTime, so a
    // step of +1 gives -5, "-01:15". Unsigned, "00:00" stepped by -1 gives 95, "23:45".
    int q = (4 * std::abs(h) + std::abs(m) / 15) % 96;
    if (signedTime) {
        if (h < 0 || m < 0)
            q = -q;
        q += step;
    } else {
        q += step;
        if (q < 0)
            q += 96;
    }
    // Stepping "23:45" by +1 reaches 96 and wraps to "00:00".
    if (q >= 96)
        q = 0;
    if (q >= 0)
        return twoDigitTime(q);
    return QLatin1Char('-') + twoDigitTime(-q);
}

int Time2QTime(TDateTime moment)
{
    const QTime t = timeOf(moment);
    return 4 * t.hour() + t.minute() / 15;
}

int QTimeDiff(int a, int b)
{
    // With both slots in 0..95 the sum is never negative: a = 2, b = 94 gives 4.
    return (a - b + 96) % 96;
}

TDateTime TimeFloor15Min(TDateTime moment)
{
    // The extra millisecond moves 14:59:59.999 onto 15:00. Dividing the quarter count by 96 turns
    // it back into days.
    const qint64 ms = toMs(moment) + 1;
    return double(ms / kMsPerQuarter) / 96.0;
}

TDateTime encodeDateTime(const QDate &date, const QTime &time)
{
    const qint64 days = kEpoch.daysTo(date);
    const qint64 msOfDay = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    // Before the epoch the time of day is subtracted, so the fraction keeps the day count's sign:
    // 29 December 1899 at 06:00 is -1.25.
    return double(days * kMsPerDay + (days >= 0 ? msOfDay : -msOfDay)) / double(kMsPerDay);
}

QDate dateOf(TDateTime moment)
{
    // Division truncates toward zero, which undoes that encoding: -1.25 gives -108000000 ms, which
    // is day -1. timeOf takes the absolute remainder, 21600000 ms, which is 06:00.
    return kEpoch.addDays(toMs(moment) / kMsPerDay);
}

QTime timeOf(TDateTime moment)
{
    return QTime::fromMSecsSinceStartOfDay(int(std::llabs(toMs(moment)) % kMsPerDay));
}

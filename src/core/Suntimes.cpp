#include "Suntimes.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kRad = 0.017453292519943295; // degrees to radians
constexpr double kDeg = 57.29577951308232;    // radians to degrees

enum class SunEvent { Rise, Set };

// Hour of the event counted from local midnight, or 0 when the sun does not
// rise or set that day.
double eventHour(SunEvent event, int dayOfYear, double sinLat, double cosLat, double lngHour, int offset)
{
    const double baseHour = event == SunEvent::Rise ? 6 : 18;
    const double t = (baseHour - lngHour) / 24 + dayOfYear;
    const double m = 0.9856 * t - 3.289;
    const double l = RMod(m + 1.916 * std::sin(m * kRad) + 0.020 * std::sin(2 * m * kRad) + 282.634, 360);
    // 0.91746 is cos of the obliquity, sqrt(1 - 0.39782^2); the angle from ATan2
    // already lies in the quadrant of l.
    const double ra = ATan2(0.91746 * std::sin(l * kRad), std::cos(l * kRad)) * kDeg / 15;
    const double sinDec = 0.39782 * std::sin(l * kRad);
    const double cosDec = std::sqrt(1 - sinDec * sinDec);
    const double cosH = (-0.01454 - sinDec * sinLat) / (cosDec * cosLat);
    if (!(std::fabs(cosH) <= 1)) // also catches the division by zero
        return 0;
    const double h =
        event == SunEvent::Rise ? (360 - std::acos(cosH) * kDeg) / 15 : std::acos(cosH) * kDeg / 15;
    const double ut = h + ra - 0.06571 * t - 6.622 - lngHour;
    return event == SunEvent::Rise ? RMod(ut, 24) + offset : RMod(ut + 24, 24) + offset;
}
} // namespace

double ATan2(double y, double x)
{
    double a;
    if (x != 0) {
        a = std::atan(y / x);
        if (x < 0)
            a += kPi;
    } else {
        a = y > 0 ? kPi / 2 : 3 * kPi / 2;
    }
    if (a < 0)
        a += 2 * kPi;
    return a;
}

double RMod(double x, double y)
{
    return x - y * std::trunc(x / y);
}

void SunShine(int timeZoneOffset, TDateTime &sunrise, TDateTime &sunset, double latitude, double longitude,
              TDateTime date)
{
    const QDate day = dateOf(date);
    const int dayOfYear = day.dayOfYear();
    const double sinLat = std::sin(latitude * kRad);
    const double cosLat = std::cos(latitude * kRad);
    const double lngHour = longitude / 15;

    const double riseHour = eventHour(SunEvent::Rise, dayOfYear, sinLat, cosLat, lngHour, timeZoneOffset);
    double setHour = eventHour(SunEvent::Set, dayOfYear, sinLat, cosLat, lngHour, timeZoneOffset);
    // Only the sunset is brought into the day; a sunrise hour below 0 or of 24
    // and more moves the sunrise to the neighbouring day with the right time.
    if (setHour < 0)
        setHour += 24;

    const TDateTime midnight = encodeDateTime(day);
    sunrise = midnight + riseHour / 24;
    sunset = midnight + setHour / 24;
}

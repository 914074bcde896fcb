#pragma once

#include "TimeArith.h"

// Local sunrise and sunset of the calendar day of date at latitude/longitude
// (degrees, north and east positive) for a whole-hour offset from universal time.
// The sunrise may fall on the day before or after. An event that does not
// happen that day (polar day or night) is given as midnight at the start of the day.
void SunShine(int timeZoneOffset, TDateTime &sunrise, TDateTime &sunset, double latitude, double longitude,
              TDateTime date);

// Angle of the point (x, y) in radians, 0 up to but not including 2 pi.
double ATan2(double y, double x);

// x - y * Int(x / y) with Int cutting toward zero: the result has the sign of x.
double RMod(double x, double y);

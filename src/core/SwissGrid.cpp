#include "SwissGrid.h"

#include <cmath>
#include <limits>

namespace {
// Nearest integer, a half to the even neighbour. A value beyond the 32-bit
// range (a place far off the grid) is held at the nearest end instead of
// overflowing.
int roundHalfEven(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode: to nearest, ties to even
    if (std::isnan(r))
        return 0;
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}
} // namespace

void ConvWGS84toCH1903(int &x, int &y, double latitude, double longitude)
{
    const double phi = (latitude * 3600 - 169028.66) / 10000;
    const double lambda = (longitude * 3600 - 26782.5) / 10000;
    const double fx = 200147.07 + 308807.95 * phi + 3745.25 * lambda * lambda + 76.63 * phi * phi -
                      194.56 * lambda * lambda * phi + 119.79 * phi * phi * phi;
    const double fy = 600072.37 + 211455.93 * lambda - 10938.51 * lambda * phi - 0.36 * lambda * phi * phi -
                      44.54 * lambda * lambda * lambda;
    x = roundHalfEven(fx);
    y = roundHalfEven(fy);
}

void ConvCH1903toWGS84(int x, int y, double &latitude, double &longitude)
{
    const double yp = (double(y) - 600000) / 1000000;
    const double xp = (double(x) - 200000) / 1000000;
    const double lambda =
        2.6779094 + 4.728982 * yp + 0.791484 * yp * xp + 0.1306 * yp * xp * xp - 0.0436 * yp * yp * yp;
    const double phi = 16.9023892 + 3.238272 * xp - 0.270978 * yp * yp - 0.002528 * xp * xp -
                       0.0447 * yp * yp * xp - 0.0140 * xp * xp * xp;
    longitude = lambda * 100 / 36;
    latitude = phi * 100 / 36;
}

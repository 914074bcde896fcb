#pragma once

// Approximate conversions between WGS84 degrees and the Swiss grid CH1903 in
// whole metres: x is the north coordinate, y the east coordinate.
void ConvWGS84toCH1903(int &x, int &y, double latitude, double longitude);
void ConvCH1903toWGS84(int x, int y, double &latitude, double &longitude);

#pragma once

#include "DevType.h"

#include <QString>

// Power figures of one device type. A capacity divided by a current gives hours.
struct OperationTimeRow
{
    double standardCapacity;
    double extendedCapacity;
    double activeCurrent;
    double sleepCurrent;
    double gpsCurrent;
    double backlightCurrentPerPercent;
    double monitoringCurrent;
    const char *extendedSource; // name of the extended power source
};

const OperationTimeRow &operationTimeRow(TDevType type);

// What the estimate depends on, as the window's controls hold it.
struct OperationTimeInputs
{
    TDevType devType = dtNYKTOR;
    double interval = 0;        // minutes blocked after each minute of recording
    double backlight = 0;       // percent
    int gpsPosition = 0;        // 1 and 2 run the GPS
    int monitoringPosition = 0; // above 0 runs the monitoring
    bool smsStatus = false;
    bool emailStatus = false;
    double days = 0;  // limits the figures when they count nights
    double hours = 0; // recording hours per day; 0 or less gives hours of operation
};

// The two-line estimate for the standard and the extended power source, in the
// user's locale.
QString OperationTimeText(const OperationTimeInputs &in);

// A number in the general format: up to 15 significant digits, trailing zeros
// and a bare decimal separator dropped, scientific only for very small or large values.
QString GeneralNumberText(double value);

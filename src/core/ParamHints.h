#pragma once

#include <QList>
#include <QString>

// One control's hint: the control's name and the hint text. The text's first
// line is the parameter key where the control edits one.
struct ParamHint
{
    QString control;
    QString text;
};

// The hints the main window attaches when it is created, in that order.
const QList<ParamHint> &CreationHints();

// The hint of the number-of-days field, attached each time the window is shown.
const ParamHint &DelayDaysHint();

// The two location fields: the latitude row and the longitude row.
enum class LocationRow { Latitude, Longitude };

// A location field's hint in a coordinate format. On the Swiss grid the
// latitude row holds y (east) and the longitude row x (north).
QString LocationHint(LocationRow row, bool swissGrid);

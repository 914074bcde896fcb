#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// A moment as the device's schedule arithmetic counts it: days since
// 30 December 1899, the time of day as the fraction. Whole numbers are midnights.
using TDateTime = double;

// Splits a time text (HH:MM, -HH:MM or anything typed) into hours and minutes.
// A piece that is no whole number counts as 0; -HH:MM gives both parts negative.
void TextToTime15(const QString &text, int &hours, int &minutes);

// Steps the time text by whole quarter hours and normalises it. With signedTime
// the result may be an offset before the event (-00:15 .. -24:00).
QString IncTime15(const QString &text, int step, bool signedTime);

// Quarter-hour slot 0..95 of the moment's time of day.
int Time2QTime(TDateTime moment);

// Quarter hours from slot b forward to slot a, round the day.
int QTimeDiff(int a, int b);

// The moment cut down to its quarter hour; up to one millisecond below a
// boundary counts as the boundary.
TDateTime TimeFloor15Min(TDateTime moment);

// Conversions between the day count and the calendar, to the millisecond.
TDateTime encodeDateTime(const QDate &date, const QTime &time = QTime(0, 0));
QDate dateOf(TDateTime moment);
QTime timeOf(TDateTime moment);

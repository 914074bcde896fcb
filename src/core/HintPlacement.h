#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

// Where and how large the hint callout opens for one control.
struct HintPlacement
{
    QRect geometry;        // the callout, in the form's client coordinates
    int calloutOffset = 8; // where the pointer's base begins, from the callout's left edge
    bool pointerAtBottom = false;
    QMargins labelMargins; // of the hint label inside the callout
};

// Places the callout under the control (its rectangle in the form's client
// coordinates), sized to the measured text, kept inside the client area on the
// right and flipped above the control near the bottom edge.
HintPlacement PlaceHint(const QRect &control, const QSize &clientSize, const QSize &textSize);

// How long a shown hint stays: the duration, plus 45 ms per character of the
// text (line breaks and tabs included) when the length bonus is on.
int HintDisplayTime(int duration, bool lengthBonus, const QString &text);

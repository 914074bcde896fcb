/*
 * Computes the callout's rectangle, pointer side and label margins from the control's rectangle
 * and the measured text, and how long a hint stays shown; it only does arithmetic and touches no
 * widget.
 */
#include "HintPlacement.h"

#include <cmath>

namespace {
constexpr int MaxWidth = 700;
constexpr int ExtraHeightPerMaxWidth = 45;
constexpr int PointerInset = 8;
constexpr int RightInset = 5;
constexpr int GapBelow = 2;
} // namespace

HintPlacement PlaceHint(const QRect &control, const QSize &clientSize, const QSize &textSize)
{
    HintPlacement p;
    int x = control.left();
    int y = control.top() + control.height() + GapBelow;

    int w = qMax(20, textSize.width() + 20);
    const int h = textSize.height() + 20;
    int height = h;
    if (w > MaxWidth) {
        // The label wraps the text; give the extra lines room in proportion to
        // the unwrapped width. Halves round to even.
        height = int(std::nearbyint(double(w) / MaxWidth * ExtraHeightPerMaxWidth)) + h;
        w = MaxWidth;
    }

    if (w + x > clientSize.width()) {
        // Traced: with control left 600, client width 800 and w 300, 900 overflows, so the pointer
        // starts 108 in and the callout moves to x 495.
        p.calloutOffset = x - (clientSize.width() - w) + PointerInset;
        x = clientSize.width() - w - RightInset;
    } else {
        p.calloutOffset = PointerInset;
    }

    if (height + y > clientSize.height()) {
        // The callout's bottom now lands two pixels below the control's top edge, and the 10-pixel
        // label margin moves to the pointer's side below.
        y = y - height - control.height();
        p.pointerAtBottom = true;
        p.labelMargins = QMargins(5, 0, 5, 10);
    } else {
        p.pointerAtBottom = false;
        p.labelMargins = QMargins(5, 10, 5, 0);
    }

    p.geometry = QRect(x, y, w, height);
    return p;
}

int HintDisplayTime(int duration, bool lengthBonus, const QString &text)
{
    // Traced: a duration of 2000 with a 10-character text and the bonus on gives 2450.
    return lengthBonus ? duration + 45 * int(text.size()) : duration;
}

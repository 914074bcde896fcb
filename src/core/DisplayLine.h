#pragma once

#include <QString>

// The sample the preview shows for a display field code; empty for an unknown code.
QString Field2Text(int code);

// A custom display line as the device would show it: each pair of digits
// replaced by its field's sample, cut to the display's 16 characters.
QString CustomLinePreview(const QString &line);

// Whether a typed character may enter a custom display line.
bool CustomLineCharAllowed(QChar typed);

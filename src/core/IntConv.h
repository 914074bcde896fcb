#pragma once

#include <QString>
#include <optional>

// Reads a text as one integer as a whole: leading blanks (U+0020 only), an
// optional sign, then decimal digits within the signed 32-bit range, or up to
// eight significant hexadecimal digits after "$", "x", "X", "0x" or "0X",
// taken as a 32-bit two's-complement pattern. Anything else is no integer.
std::optional<int> ParseInteger(const QString &text);

// The integer the text holds, or defaultValue when it holds none.
int StrToIntDef(const QString &text, int defaultValue);

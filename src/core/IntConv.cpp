/*
 * Parses integers with a fixed grammar that depends on neither the locale nor QString's own
 * parsers. ParseInteger gives no value for anything outside that grammar, and StrToIntDef turns
 * that absence into the caller's default. Hexadecimal text is read as a raw 32-bit pattern,
 * decimal text by its value.
 */
#include "IntConv.h"

#include <cstdint>

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

std::optional<int> ParseInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only U+0020 is skipped and only before the number, so a trailing blank makes the text no
    // integer.
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return std::nullopt;

    bool hex = false;
    if (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X')) {
        hex = true;
        ++i;
    } else if (text.at(i) == QLatin1Char('0') && i + 1 < n &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;

    if (hex) {
        uint32_t pattern = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text.at(i));
            if (d < 0)
                return std::nullopt;
            // Leading zeros do not count toward the eight digits, so "$000000001" is taken and
            // "$100000000" is refused.
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            pattern = (pattern << 4) | uint32_t(d);
        }
        if (negative)
            pattern = 0u - pattern;
        return int(int32_t(pattern));
    }

    int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        value = value * 10 + (u - '0');
        // Stopping at INT32_MAX + 1 keeps the int64 from overflowing on long inputs and still lets
        // "-2147483648" through; "2147483648" passes here but fails the range check below.
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return int(value);
}

int StrToIntDef(const QString &text, int defaultValue)
{
    return ParseInteger(text).value_or(defaultValue);
}

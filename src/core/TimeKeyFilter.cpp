/*
 * Decides keystroke by keystroke what a time field takes. Only backspace (code 8), minus, dot,
 * colon and digits pass the first test. Once the text starts with a minus, the colon's place and
 * the length limit move one to the right.
 */
#include "TimeKeyFilter.h"

QChar TimeFieldKeyFilter(const QString &text, int caret, int selectionLength, QChar typed)
{
    const char16_t u = typed.unicode();
    const bool digit = u >= '0' && u <= '9';
    if (!(u == 8 || u == '-' || u == '.' || u == ':' || digit))
        return QChar();

    // The colon belongs after the hours: at 2 in HH:MM, at 3 in -HH:MM.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int colonPlace = negative ? 3 : 2;
    const qsizetype maxLength = negative ? 5 : 4;

    if (!negative && u == '-')
        return caret == 0 ? typed : QChar();
    if (u == ':' && caret != colonPlace)
        return QChar();
    if (u == '.')
        return caret == colonPlace ? QChar(u':') : QChar();
    if (digit && caret == colonPlace)
        return QChar();
    if (text.size() > maxLength && selectionLength == 0)
        return QChar();
    return typed;
}

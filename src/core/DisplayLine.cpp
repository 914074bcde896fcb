/*
 * Turns a custom display line into the text the device would show, pairing digits into field codes
 * and replacing each code with a fixed sample. The date and time samples come from Clock, so tests
 * get fixed texts. CustomLineCharAllowed filters keystrokes for the same line.
 */
#include "DisplayLine.h"

#include "Clock.h"
#include "IntConv.h"

namespace {
constexpr int kDisplayWidth = 16;

bool isDecimalDigit(QChar c)
{
    // Only ASCII digits open a code; QChar::isDigit would also accept the digits of other scripts.
    return c.unicode() >= '0' && c.unicode() <= '9';
}
} // namespace

QString Field2Text(int code)
{
    switch (code) {
    case 1:
        return Clock::now().date().toString(QStringLiteral("dd.MM.yyyy"));
    case 2:
        return Clock::now().time().toString(QStringLiteral("HH:mm"));
    case 3:
    case 10:
        return QStringLiteral("123");
    case 4:
    case 5:
    case 6:
        return QStringLiteral("\u26A1\u275A");
    case 11:
        return QStringLiteral("1234");
    case 12:
        return QStringLiteral("20001234");
    case 13:
        return QStringLiteral("0123");
    case 14:
        return QStringLiteral("12.3");
    case 15:
        return QStringLiteral("12");
    case 20:
        return QStringLiteral("3D");
    case 21:
        return QStringLiteral("NF 12SV");
    case 22:
        return QStringLiteral("+12.123,+13.123");
    case 23:
        return QStringLiteral("NW 2.5km/h 453m");
    default:
        return QString();
    }
}

QString CustomLinePreview(const QString &line)
{
    QString preview;
    qsizetype start = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!isDecimalDigit(c)) {
            preview += c;
            continue;
        }
        // A first digit opens a code and adds nothing yet; a digit left without a partner at the
        // end of the line is dropped.
        if (start < 0) {
            start = i;
            continue;
        }
        // The span between two digits is read as a whole; characters between
        // them have already gone into the preview and usually spoil the number.
        const int code = StrToIntDef(line.mid(start, i - start + 1), 0);
        start = -1;
        // Traced: "T01" reads code 1 and so gives "T" followed by the date. In "0a1" the "a" goes
        // into the preview, and "0a1" is no integer, so the code is 0 and nothing more is added.
        // "00" or an unknown code such as "07" also adds nothing.
        if (code > 0)
            preview += Field2Text(code);
    }
    return preview.left(kDisplayWidth);
}

bool CustomLineCharAllowed(QChar typed)
{
    const char16_t u = typed.unicode();
    // 8 is the backspace character and 0x00B0 the degree sign; both lie outside the printable
    // range checked below.
    if (u == 8 || u == 0x00B0)
        return true;
    return u >= 32 && u <= 127 && u != '<' && u != '>';
}

/*
 * Small shared helpers: the line break for multi-line messages, the version text built from the
 * NYK_VERSION_* macros, the names QCoreApplication holds for the program, and an e-mail check.
 * ValidEmail reads the text once, left to right, through a state machine with no backtracking. It
 * decides only from the state reached at the end and from the count of domain labels.
 */
#include "Helper.h"

#include <QCoreApplication>

QString PlatformLineBreak()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString GetAppVersionStr()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(NYK_VERSION_MAJOR)
        .arg(NYK_VERSION_MINOR)
        .arg(NYK_VERSION_PATCH)
        .arg(NYK_VERSION_TWEAK);
}

void SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Korvath AG"));
    QCoreApplication::setApplicationName(QStringLiteral("NYKCONFEditor"));
}

namespace {
bool isWordChar(char16_t c)
{
    // Apart from the specials below, any character from 33 to 255 may form a word, so Latin-1
    // letters such as é pass in the local part.
    if (c < 33 || c > 255)
        return false;
    switch (c) {
    case '"':
    case '(':
    case ')':
    case ',':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '>':
    case '@':
    case '[':
    case '\\':
    case ']':
    case 127:
        return false;
    default:
        return true;
    }
}

bool isQuotedChar(char16_t c)
{
    // Inside quotes a blank or a line feed is allowed, but not CR, an unescaped quote or
    // backslash, or anything above Latin-1.
    return c <= 255 && c != '\r' && c != '"' && c != '\\';
}

bool isLetter(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLetterOrDigit(char16_t c)
{
    return isLetter(c) || (c >= '0' && c <= '9');
}
} // namespace

bool ValidEmail(const QString &text)
{
    enum State {
        LocalStart,
        InWord,
        InQuotedText,
        AfterBackslash,
        AfterClosingQuote,
        AfterLocalPoint,
        LabelExpected,
        InLabel,
        AfterHyphen
    };
    State state = LocalStart;
    // Counts the domain's labels with the first one included, so each point in the domain raises
    // it by one.
    int labels = 1;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (state) {
        case LocalStart:
        case AfterLocalPoint:
            if (isWordChar(c))
                state = InWord;
            else if (c == '"')
                state = InQuotedText;
            else
                return false;
            break;
        case InWord:
            if (c == '@')
                state = LabelExpected;
            else if (c == '.')
                state = AfterLocalPoint;
            else if (!isWordChar(c))
                return false;
            break;
        case InQuotedText:
            if (c == '\\')
                state = AfterBackslash;
            else if (c == '"')
                state = AfterClosingQuote;
            else if (!isQuotedChar(c))
                return false;
            break;
        case AfterBackslash:
            // Any single character is taken after a backslash, even one outside Latin-1.
            state = InQuotedText;
            break;
        case AfterClosingQuote:
            if (c == '@')
                state = LabelExpected;
            else if (c == '.')
                state = AfterLocalPoint;
            else
                return false;
            break;
        case LabelExpected:
            if (isLetter(c))
                state = InLabel;
            else
                return false;
            break;
        case InLabel:
            if (c == '.') {
                state = LabelExpected;
                ++labels;
            } else if (c == '-') {
                state = AfterHyphen;
            } else if (!isLetterOrDigit(c)) {
                return false;
            }
            break;
        case AfterHyphen:
            if (isLetterOrDigit(c))
                state = InLabel;
            else if (c != '-')
                return false;
            break;
        }
    }
    return state == InLabel && labels >= 2;
}

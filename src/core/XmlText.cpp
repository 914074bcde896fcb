#include "XmlText.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QXmlStreamReader>
#include <algorithm>

namespace {
// The longest encoding names run to about thirty characters.
constexpr qsizetype MaxEncodingNameChars = 40;
constexpr qsizetype MaxMessageChars = 200;
} // namespace

std::optional<QString> decodeXmlText(const QByteArray &bytes, QString *error)
{
    QStringDecoder decoder;
    if (const auto marked = QStringConverter::encodingForData(bytes, u'<')) {
        decoder = QStringDecoder(*marked);
    } else {
        // The first token is the declaration; nothing further is parsed yet.
        QXmlStreamReader declaration(bytes);
        declaration.readNext();
        if (declaration.hasError()) {
            // The reader quotes the file, an encoding's name, say: a long one would hold the
            // box that tells of it.
            *error = elidedText(declaration.errorString(), MaxMessageChars);
            return std::nullopt;
        }
        const QByteArray name = declaration.documentEncoding().toLatin1();
        decoder = name.isEmpty() ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder(name.constData());
        if (!decoder.isValid()) {
            // The name is the file's own: a long one would hold the box that tells of it.
            *error = QStringLiteral("Encoding %1 is unsupported")
                         .arg(elidedText(QString::fromLatin1(name), MaxEncodingNameChars));
            return std::nullopt;
        }
    }
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("The document holds bytes that are no text in its encoding.");
        return std::nullopt;
    }
    return text;
}

QString elidedText(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.toString();
    // Whether a grapheme ends before a character depends on it and on the ones before.
    const QStringView head = text.left(limit);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    graphemes.setPosition(limit - 1);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return head.left(graphemes.position()).toString() + QChar(0x2026);
}

QString xmlPositionText(QStringView text, qsizetype position)
{
    const QStringView before = text.left(position);
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return QStringLiteral("line %1, column %2").arg(before.count(u'\n') + 1).arg(position - lineStart + 1);
}

namespace {
// Reads the markup of a document: where each tag, comment, instruction and
// declaration ends, the quoted values in tags and in attribute-list
// declarations, and the nesting of the elements. Every quoted value of a tag
// is counted as an attribute, so a tag the parser would refuse can only be
// counted higher, never lower.
class ShapeScanner
{
public:
    ShapeScanner(QStringView text, const XmlShapeLimits &limits) : m_text(text), m_limits(limits) {}

    QString error()
    {
        while (m_error.isEmpty() && (m_at = m_text.indexOf(u'<', m_at)) >= 0) {
            if (at(u"<!--"))
                skipPast(4, u"-->");
            else if (at(u"<![CDATA["))
                skipPast(9, u"]]>");
            else if (at(u"<?"))
                skipPast(2, u"?>");
            else if (at(u"<!"))
                declaration();
            else if (at(u"</"))
                endTag();
            else
                startTag();
        }
        return m_error;
    }

private:
    bool at(QStringView what) const { return m_text.sliced(m_at).startsWith(what); }

    // Steps over an opener of the given length and on past the end that closes it.
    void skipPast(qsizetype opener, QStringView end)
    {
        const qsizetype found = m_text.indexOf(end, m_at + opener);
        m_at = found < 0 ? m_text.size() : found + end.size();
    }

    // Steps over the quoted value at m_at; false when the text ends inside it.
    bool skipQuoted()
    {
        const qsizetype close = m_text.indexOf(m_text.at(m_at), m_at + 1);
        m_at = close < 0 ? m_text.size() : close + 1;
        return close >= 0;
    }

    static bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

    void fail(const QString &what, qsizetype position)
    {
        m_error = QStringLiteral("%1 (%2).").arg(what, xmlPositionText(m_text, position));
    }

    void startTag()
    {
        const qsizetype tag = m_at++;
        int attributes = 0;
        while (m_at < m_text.size() && m_text.at(m_at) != u'>') {
            if (!isQuote(m_text.at(m_at))) {
                ++m_at;
                continue;
            }
            if (++attributes > m_limits.attributes) {
                fail(QStringLiteral("Element %1 carries more than %2 attributes")
                         .arg(nameAt(tag + 1))
                         .arg(m_limits.attributes),
                     tag);
                return;
            }
            if (!skipQuoted())
                return;
        }
        if (++m_depth > m_limits.depth) {
            fail(QStringLiteral("Elements nest more than %1 deep").arg(m_limits.depth), tag);
            return;
        }
        if (m_at < m_text.size() && m_text.at(m_at - 1) == u'/')
            --m_depth; // an empty element
        ++m_at;
    }

    void endTag()
    {
        --m_depth;
        skipPast(2, u">");
    }

    // A document type declaration with its internal subset, or any other
    // declaration (which the parser refuses outside a document type, but
    // which is counted all the same). Every quoted value of an attribute-list
    // declaration and every # but that of #FIXED ends the declaration of one
    // attribute, so no attribute the parser would take is missed.
    void declaration()
    {
        const qsizetype start = m_at;
        m_declaration = start;
        if (!at(u"<!DOCTYPE"))
            countDeclaration(start);
        bool inAttributeList = at(u"<!ATTLIST");
        int listAttributes = 0;
        int brackets = 0;      // open: of the subset, and of any section inside it
        bool inMarkup = false; // inside one declaration of the subset
        m_at += 2;
        while (m_at < m_text.size() && m_error.isEmpty()) {
            const QChar c = m_text.at(m_at);
            if (isQuote(c)) {
                if (inAttributeList)
                    countAttribute(listAttributes++);
                skipQuoted();
            } else if (c == u'#' && inAttributeList) {
                if (!at(u"#FIXED"))
                    countAttribute(listAttributes++);
                ++m_at;
            } else if (c == u'<' && brackets > 0) {
                m_declaration = m_at;
                countDeclaration(m_at);
                inAttributeList = at(u"<!ATTLIST");
                listAttributes = 0;
                inMarkup = !at(u"<!--") && !at(u"<?");
                if (at(u"<!--"))
                    skipPast(4, u"-->");
                else if (at(u"<?"))
                    skipPast(2, u"?>");
                else
                    ++m_at;
            } else if (c == u'%' && brackets > 0 && !inMarkup) {
                countDeclaration(m_at);
                ++m_at;
            } else if (c == u'[') {
                ++brackets;
                ++m_at;
            } else if (c == u']') {
                brackets = std::max(0, brackets - 1);
                ++m_at;
            } else if (c == u'>') {
                ++m_at;
                if (brackets == 0)
                    break;
                inMarkup = false;
                inAttributeList = false;
            } else {
                ++m_at;
            }
        }
        m_documentTypeSize += m_at - start;
        if (m_error.isEmpty() && m_documentTypeSize > m_limits.documentTypeSize)
            fail(QStringLiteral("The document type is longer than %1 characters")
                     .arg(m_limits.documentTypeSize),
                 start);
    }

    void countDeclaration(qsizetype position)
    {
        if (++m_declarations > m_limits.declarations)
            fail(QStringLiteral("The document type holds more than %1 declarations")
                     .arg(m_limits.declarations),
                 position);
    }

    // One attribute declared in the current attribute-list declaration, which
    // counts as a declaration of its own from its second attribute on.
    void countAttribute(int earlierInList)
    {
        if (earlierInList > 0)
            countDeclaration(m_declaration);
        if (m_error.isEmpty() && ++m_declaredAttributes > m_limits.attributes)
            fail(
                QStringLiteral("The document type declares more than %1 attributes").arg(m_limits.attributes),
                m_declaration);
    }

    // The element name that starts at a position, cut short where it is long.
    QString nameAt(qsizetype position) const
    {
        qsizetype end = position;
        while (end < m_text.size() && end - position <= 40 && !m_text.at(end).isSpace() &&
               m_text.at(end) != u'/' && m_text.at(end) != u'>')
            ++end;
        const QStringView name = m_text.sliced(position, end - position);
        return name.size() > 40 ? name.left(40).toString() + QStringLiteral("...") : name.toString();
    }

    QStringView m_text;
    XmlShapeLimits m_limits;
    qsizetype m_at = 0;
    int m_depth = 0;
    qsizetype m_documentTypeSize = 0; // of all declarations so far
    int m_declarations = 0;
    int m_declaredAttributes = 0;
    qsizetype m_declaration = 0; // where the current declaration starts
    QString m_error;
};
} // namespace

QString xmlShapeError(QStringView text, const XmlShapeLimits &limits)
{
    return ShapeScanner(text, limits).error();
}

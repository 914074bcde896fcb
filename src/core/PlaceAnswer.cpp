#include "PlaceAnswer.h"

#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {
// The service's display names run to a few hundred characters. Every repaint of
// the hit list and of the search field lays a name out whole, so a longer one is
// cut here: a name of 2 MB held the dialog for seconds at each repaint.
constexpr qsizetype NameLimit = 1000;
// A number quoted in an error; the service's have about ten characters.
constexpr qsizetype QuotedNumberLimit = 40;
// A message of the reader or of the decoder, which may quote a name of the answer.
constexpr qsizetype MessageLimit = 1000;

// A number as the service writes it: decimal point, no group separators; a coordinate
// (what) at most limit degrees from 0.
bool readCoordinate(const QXmlStreamAttributes &place, QLatin1String attribute, const QString &what,
                    double limit, double &value, QString &error)
{
    const QStringView text = place.value(attribute);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) {
        error = QStringLiteral("'%1' is not a valid floating point value")
                    .arg(elidedText(text, QuotedNumberLimit));
        return false;
    }
    if (qAbs(value) > limit) {
        error = QStringLiteral("'%1' is not a valid %2").arg(elidedText(text, QuotedNumberLimit), what);
        return false;
    }
    return true;
}

// Appends the hit that a child element named place describes, if it has a name;
// a number of it that cannot be read drops the hit and sets error.
void readPlace(const QXmlStreamAttributes &place, QList<TPlace> &places, QString &error)
{
    if (!place.hasAttribute(QLatin1String("display_name")))
        return;
    TPlace hit;
    hit.name = elidedText(place.value(QLatin1String("display_name")), NameLimit);
    if (readCoordinate(place, QLatin1String("lat"), QStringLiteral("latitude"), 90.0, hit.lat, error) &&
        readCoordinate(place, QLatin1String("lon"), QStringLiteral("longitude"), 180.0, hit.lon, error))
        places << hit;
}

QString readerError(const QXmlStreamReader &xml)
{
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(elidedText(xml.errorString(), MessageLimit))
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}
} // namespace

PlaceAnswer parsePlaceAnswer(const QByteArray &body, const QByteArray &charset)
{
    PlaceAnswer answer;
    // The charset of the header wins over the document's own encoding declaration.
    QStringDecoder decoder(charset.constData());
    QString decodeError;
    const std::optional<QString> text =
        decoder.isValid() ? std::optional<QString>(decoder.decode(body)) : decodeXmlText(body, &decodeError);
    if (!text) {
        // A fault of the first token, such as the declaration's, is told where it is.
        QXmlStreamReader first(body);
        first.readNext();
        answer.error = first.hasError() ? readerError(first) : elidedText(decodeError, MessageLimit);
        return answer;
    }
    // The reader takes a document type not only before the root element, where XML
    // allows one, but also inside and after it, and parses all of it before it tells
    // of it: a few hundred kB of attribute declarations hold it for seconds. The
    // service sends none, and the reader knows one by these characters alone, so any
    // of them refuses the answer, wherever they stand.
    if (const qsizetype doctype = text->indexOf(u"<!DOCTYPE"); doctype >= 0) {
        answer.error = QStringLiteral("The answer of the place search is not read. It declares a document "
                                      "type (%1).")
                           .arg(xmlPositionText(*text, doctype));
        return answer;
    }
    const QString shapeError = xmlShapeError(*text, placeAnswerShape);
    if (!shapeError.isEmpty()) {
        answer.error = QStringLiteral("The answer of the place search is not read. %1").arg(shapeError);
        return answer;
    }

    // From text, the reader takes the characters as they are and ignores the declared encoding.
    QXmlStreamReader xml(*text);
    xml.setNamespaceProcessing(false);
    int depth = 0;
    bool rootHasChildren = false;
    QString numberError; // stops the hits; the rest of the answer must still be well-formed
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth == 2) {
                rootHasChildren = true;
                if (numberError.isEmpty() && xml.qualifiedName() == QLatin1String("place"))
                    readPlace(xml.attributes(), answer.places, numberError);
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text of blanks alone is no child node; a CDATA section always is.
            if (depth == 1 && (xml.isCDATA() || !xml.text().trimmed().isEmpty()))
                rootHasChildren = true;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (depth == 1)
                rootHasChildren = true;
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        answer.places.clear();
        answer.error = readerError(xml);
        return answer;
    }
    answer.error = numberError;
    answer.noResults = !rootHasChildren;
    return answer;
}

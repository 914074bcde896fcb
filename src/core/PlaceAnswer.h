#pragma once

#include "XmlText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// One hit of the place search.
struct TPlace
{
    QString name;
    double lat = 0.0;
    double lon = 0.0;
};

// What the body of a place-search answer held.
struct PlaceAnswer
{
    QList<TPlace> places;   // the hits read, in answer order (before an error, if any)
    bool noResults = false; // the root element has no child nodes
    QString error;          // empty when the whole answer was read
};

// An answer of the service nests four deep (the root, a place, its extra tags,
// one tag) and carries about fifteen attributes on an element at most. One
// that nests or carries far more is refused before the stream reader meets it,
// which compares each attribute of an element with all the earlier ones.
constexpr XmlShapeLimits placeAnswerShape = {16, 64};

// Reads the hits of an XML answer, decoded by the charset that the answer's
// header declares, if any and known, else by the document's own byte order
// mark or declaration. Latitude and longitude are read with a decimal point
// whatever the user's locale. A name longer than 1,000 characters is cut to
// that many, its last one "\u2026". An answer beyond placeAnswerShape is refused, and
// so is one with a document type anywhere: the reader parses all of that before
// it can be refused, and its entities could expand a small answer to gigabytes.
PlaceAnswer parsePlaceAnswer(const QByteArray &body, const QByteArray &charset = QByteArray());

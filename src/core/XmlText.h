#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// XML that comes from outside (parameter files, answers of the place search)
// is decoded once, and the shape of its markup is bounded before a parser
// meets it.

// A document's characters: decoded by the byte order mark, else by the
// encoding the declaration names, else as UTF-8. nullopt, with the reason in
// *error, for an encoding that is unknown or bytes that are no text in it.
std::optional<QString> decodeXmlText(const QByteArray &bytes, QString *error);

// "line L, column C" of a position in a text, both counted from 1.
QString xmlPositionText(QStringView text, qsizetype position);

// How deep a document's elements may nest, and how many attributes one
// element may carry.
struct XmlShapeLimits
{
    int depth;
    int attributes;
};

// Empty when no element of the text nests deeper than the limits allow and
// none carries more attributes, nor does the document type declare more
// attribute defaults; else what is wrong, with its line and column.
//
// The stream reader compares each attribute of an element with all the
// earlier ones, so a document of a few megabytes whose root carries 200,000
// attributes holds it for many minutes. This check reads the markup once and
// nothing else: it does not tell whether the document is well-formed.
QString xmlShapeError(QStringView text, const XmlShapeLimits &limits);

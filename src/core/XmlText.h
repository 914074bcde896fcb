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

// How deep a document's elements may nest, how many attributes one element
// may carry, and how far its document type may go: all document type
// declarations of the text together, in characters, and in the declarations
// they hold (markup declarations, comments, instructions and parameter-entity
// references alike; an attribute-list declaration once for each attribute).
// The attributes a document type declares count against the attributes of
// one element.
struct XmlShapeLimits
{
    int depth;
    int attributes;
    int documentTypeSize = 64 * 1024;
    int declarations = 1024;
};

// Empty when no element of the text nests deeper than the limits allow and
// none carries more attributes, nor does the document type go beyond them;
// else what is wrong, with its line and column.
//
// The stream reader compares each attribute of an element with all the
// earlier ones, so a document of a few megabytes whose root carries 200,000
// attributes holds it for many minutes. It keeps each attribute a document
// type declares, compares it with all those declared before, and every tag
// and attribute of the document with all of them: 40,000 declared attributes
// hold it for seconds, a few megabytes of them for many minutes. This check
// reads the markup once and nothing else: it does not tell whether the
// document is well-formed.
QString xmlShapeError(QStringView text, const XmlShapeLimits &limits);

// Outside text as a box or a list shows it: the text itself if it has at most
// limit characters, else its head and "\u2026", limit characters in all. Each
// repaint lays a text out whole, so a long one would hold the window. The cut
// falls between two graphemes: it splits neither a surrogate pair nor a letter
// and its combining marks.
QString elidedText(QStringView text, qsizetype limit);

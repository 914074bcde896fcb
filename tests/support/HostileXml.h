#pragma once

// Markup whose cost to an XML parser grows with its structure rather than its
// size: many attributes on one element, elements nested deep, a document type
// that declares many attributes.
#include <QByteArray>
#include <QList>

namespace hostile {

// The i-th of the shortest distinct attribute names.
inline QByteArray attributeName(int i)
{
    static const char first[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    static const char rest[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789-.";
    QByteArray name(1, first[i % 53]);
    for (i /= 53; i > 0; i /= 64)
        name += rest[--i % 64];
    return name;
}

// That many attributes with empty values, each after a blank.
inline QByteArray attributes(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += ' ' + attributeName(i) + "=\"\"";
    return list;
}

// Elements <a> nested that deep.
inline QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

// The types and the kinds of default of an attribute a document type declares.
inline QList<QByteArray> attributeTypes()
{
    return {"CDATA",    "ID",      "IDREF",    "IDREFS", "ENTITY",
            "ENTITIES", "NMTOKEN", "NMTOKENS", "(u|v)",  "NOTATION (u|v)"};
}

inline QList<QByteArray> attributeDefaults()
{
    return {"#IMPLIED", "#REQUIRED", "#FIXED \"u\"", "'u'"};
}

// Every kind of attribute a document type can declare: each type with each
// kind of default.
inline QList<QByteArray> attributeKinds()
{
    QList<QByteArray> kinds;
    for (const QByteArray &type : attributeTypes()) {
        for (const QByteArray &byDefault : attributeDefaults())
            kinds << type + ' ' + byDefault;
    }
    return kinds;
}

// The kinds of attribute that are declared without a default value.
inline QList<QByteArray> attributeKindsWithoutDefault()
{
    QList<QByteArray> kinds;
    for (const QByteArray &kind : attributeKinds()) {
        if (kind.endsWith("#IMPLIED") || kind.endsWith("#REQUIRED"))
            kinds << kind;
    }
    return kinds;
}

// An attribute-list declaration of the element with that many attributes, of
// the given kinds in turn.
inline QByteArray attributeList(const QByteArray &element, int count, const QList<QByteArray> &kinds)
{
    QByteArray list = "<!ATTLIST " + element;
    for (int i = 0; i < count; ++i)
        list += ' ' + attributeName(i) + ' ' + kinds.at(i % kinds.size());
    return list + '>';
}

// One declaration of each other kind a document type can hold, those the
// parser stops at included.
inline QList<QByteArray> declarationKinds()
{
    return {"<!ELEMENT e EMPTY>",
            "<!ELEMENT e ANY>",
            "<!ELEMENT e (#PCDATA)>",
            "<!ELEMENT e (#PCDATA|b|c)*>",
            "<!ELEMENT e (b,(c|d)*,e?)+>",
            "<!ATTLIST e>",
            "<!NOTATION n SYSTEM \"n\">",
            "<!NOTATION n PUBLIC 'n' \"n\">",
            "<!-- c -->",
            "<?p x?>",
            "%p;",
            "<![INCLUDE[]]>",
            "<![IGNORE[]]>"};
}

} // namespace hostile

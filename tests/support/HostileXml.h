#pragma once

// Markup whose cost to an XML parser grows with its structure rather than its
// size: many attributes on one element, elements nested deep.
#include <QByteArray>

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

} // namespace hostile

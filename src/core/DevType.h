#pragma once

#include <QString>
#include <cstdint>

// The device type of a parameter set.
enum TDevType : uint8_t { dtNYKTOR = 0, dtNYKTOR_C = 1, dtNYKTOR_A = 2 };

struct DevTypeInfo
{
    TDevType type;
    const char *models;          // the models it covers
    const char *fileName;        // default file name
    const char *rootElement;     // root element of its parameter file
    const char *picture;         // picture resource name
    const char *locationCaption; // header caption
};

const DevTypeInfo &devTypeInfo(TDevType type);

// The device type whose root element is exactly rootName; false for none.
bool devTypeFromRoot(const QString &rootName, TDevType *type);

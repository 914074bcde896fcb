#pragma once

#include <QString>
#include <QStringList>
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

// The display field codes a custom display line can use on this device type,
// one line each after a header line: code, description, example and length,
// in columns made of tab runs.
QStringList fieldCodeLines(TDevType type);

// The entries of the profile list for this device type; entry 0 is the
// list's title, each further entry names a preset.
QStringList profileItems(TDevType type);

#pragma once

#include "DevType.h"
#include "XmlText.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <optional>

// The parameter file: one XML document per device, a root element named
// after the device type and one text element per parameter key.

// Sets of device types: bit (1 << TDevType).
enum : uint8_t {
    forN = 1u << dtNYKTOR,
    forC = 1u << dtNYKTOR_C,
    forA = 1u << dtNYKTOR_A,
    forAll = forN | forC | forA,
};

inline bool devTypeIn(uint8_t types, TDevType type)
{
    return (types >> type) & 1u;
}

// How the writer turns a control's state into an element's text.
enum class ParamEncoding : uint8_t {
    Index,         // list position, "-1" for none
    Flag,          // "1" or "0"
    BitSet,        // sum of the weights 1, 2, 4 of the switches that are on
    Number,        // the spin box's text as shown
    TrimmedNumber, // the spin box's text, trimmed
    Trimmed,       // edit text without leading and trailing characters <= 32
    Verbatim,      // edit text as it stands
    Time,          // time field text as it stands
    Coordinate,    // degrees times 10000, toward zero
    Credential,    // Base64 of the trimmed text's UTF-8 bytes
};

// One key of the writer, in the order of the file. A key with two meanings
// (the backlight) has one row per device type, so each file holds it once.
struct ParamKey
{
    const char *key;
    ParamEncoding encoding;
    uint8_t devTypes;
    // The control (or window field) holding the value; for a bit set the
    // switches of the weights 1, 2 and 4, nullptr where a weight has none.
    const char *controls[3];
};

// Every writer row, in writer order.
const QList<ParamKey> &paramKeys();
// The rows written for one device type, in writer order.
QList<ParamKey> paramKeysFor(TDevType type);

// The generation markers: keys whose presence tells that a file carries a
// later group of keys.
enum ParamMarker : uint8_t {
    mkTrigPar6 = 1,       // TRIG_PAR6
    mkT1StartMode = 2,    // RECDLY_T1STARTMODE
    mkMicTest = 4,        // MICTEST_MODE
    mkPostTrigIgnore = 8, // POSTTRIG_IGNORE_S
};

// How the reader turns an element's text into a control's state.
enum class ParamDecoding : uint8_t {
    Number,        // integer or the default; into a spin box
    Index,         // integer or the default; a list position, unchecked
    StrictIndex,   // as Index, but a text that is no integer stops the read
    TrigMode,      // as Index; without TRIG_PAR6 the position is raised by one
    Flag,          // on exactly for "1"
    BitSet,        // integer or 0; each switch follows the bit of its weight
    Coordinate,    // integer or the default, divided by 10000
    Text,          // the text unchanged
    Credential,    // Base64 skipping foreign characters, then UTF-8
    BacklightMode, // integer or the default, 0/1/2 mapped to 0/10/100
};

// One step of the reader, in reading order.
struct ReadStep
{
    int step;
    const char *key;
    const char *controls[3]; // as in ParamKey
    uint8_t devTypes;        // read only for these types
    uint8_t markers;         // ... when all these markers are present
    uint8_t absentMarkers;   // ... and all these are absent
    ParamDecoding decoding;
    int defaultValue;
    // When the step is not read: set the control to the fallback (a number,
    // a scaled coordinate, 1/0 for a flag), or leave it as it is.
    bool hasFallback;
    int fallback;
};

const QList<ReadStep> &readSteps();
// The step after which the Swiss grid pair and the location fields are recomputed.
constexpr int locationDoneStep = 39;

bool stepApplies(const ReadStep &step, TDevType type, uint8_t markers);

// Value encodings.
QString trimmedText(const QString &text);
QString flagText(bool on);
// "1" + "2" + "4" for the switches that are on.
QString bitSetText(bool weight1, bool weight2, bool weight4);
// Base64 of the UTF-8 bytes of the trimmed text, with lineBreak after every
// complete 76-character line, the last one included.
QString encodeCredential(const QString &text, const QString &lineBreak);
// Base64 decoding that skips characters outside the alphabet; a last group
// of two or three characters gives its whole bytes. Bytes that are not
// valid UTF-8 give nullopt and the reason in *error.
std::optional<QString> decodeCredential(const QString &text, QString *error = nullptr);
// Degrees times 10000, truncated toward zero. A product that lies within a
// rounding error of a whole number counts as that number, so that a value
// read from a file is written back as it was read; so does a float that is
// the nearest float to a 4-decimal value, so that a value typed into a
// location field is written as the field shows it.
qint64 scaledCoordinate(double degrees);
double unscaledCoordinate(int value);

// The file's bytes for the root and the (key, text) pairs in order, or
// nullopt with the reason in *error when a text holds a character XML
// cannot carry.
std::optional<QByteArray> buildParamDocument(const QString &root,
                                             const QList<QPair<QString, QString>> &values,
                                             QString *error = nullptr);

// Writes the bytes to the file, replacing it as a whole; false with the
// reason in *error when the file could not be written.
bool writeParamFile(const QString &fileName, const QByteArray &bytes, QString *error);

// Far above any real parameter file (a few kilobytes) and any text the
// window can hold: a larger file, or a longer element text, is refused.
constexpr qint64 maxParamFileSize = 4 * 1024 * 1024;
constexpr qsizetype maxParamElementText = 1024 * 1024;
// A parameter file nests two deep and carries no attributes; the room above
// that is for what other tools add, such as a namespace on the root.
constexpr XmlShapeLimits paramFileShape = {8, 8};

// The first element of one key in a read file.
struct ParamElement
{
    QString text;
    // Not empty when the element holds anything but nothing or one text.
    QString error;
};

// A parameter file parsed into its root name and the first element of
// each name under the root.
class ParamDocument
{
public:
    static ParamDocument parse(const QByteArray &bytes);
    // The file's document; a file that cannot be read gives the reason as the error.
    static ParamDocument read(const QString &fileName);

    // Empty for a well-formed document, else the parser's message.
    QString error() const { return m_error; }
    QString rootName() const { return m_root; }
    bool has(const QString &key) const { return m_elements.contains(key); }
    // The first element of the key; a missing key reads as an empty text.
    ParamElement element(const QString &key) const { return m_elements.value(key); }
    uint8_t markers() const;

private:
    static ParamDocument failed(const QString &error);

    QString m_error;
    QString m_root;
    QHash<QString, ParamElement> m_elements;
};

// The value of one read step, decoded from the document.
struct DecodedValue
{
    QString error;     // not empty: the read stops at this step
    bool apply = true; // false: the control keeps its value
    int number = 0;    // Number, Index, StrictIndex, TrigMode, BacklightMode; the bits of BitSet
    bool flag = false;
    double coordinate = 0.0;
    QString text;
};

DecodedValue decodeStep(const ParamDocument &doc, const ReadStep &step);
// The value a step that is not read leaves (only for hasFallback).
DecodedValue fallbackValue(const ReadStep &step);

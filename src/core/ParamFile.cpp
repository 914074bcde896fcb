/*
 * Maps the editor's controls to the XML elements of the parameter file in both directions, and
 * reads and writes that file. Saving goes from writerKeys (listed per device type by paramKeysFor)
 * through the value encoders to buildParamDocument, whose bytes writeParamFile hands to
 * replaceFileContents. Loading goes from read, which bounds the bytes, to parse, which keeps the
 * first element of each key a read step uses. markers reports which marker keys the file holds,
 * and stepApplies picks the steps for the device type and markers. Each picked step becomes a
 * value through decodeStep, or through fallbackValue.
 */
#include "ParamFile.h"

#include "FileReplace.h"
#include "IntConv.h"
#include "XmlText.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using E = ParamEncoding;
using D = ParamDecoding;

// Each entry ties one element to its encoding, the device types that write it and its control
// names. BACKLIGHT_VAL appears twice: once a number from a field, once an index from a list, for
// different types. The bit-set keys name two or three controls.
const QList<ParamKey> writerKeys = {
    {"SETUP_DISABLED", E::Flag, forAll, {"cbxSetupLocked"}},
    {"TIMEZONE", E::Number, forAll, {"edtTimezone"}},
    {"TIMEMODE", E::Index, forAll, {"cbTimeMode"}},
    {"BACKLIGHT_VAL", E::Number, forN, {"edtBacklight"}},
    {"BACKLIGHT_VAL", E::Index, forC, {"cbBacklight"}},
    {"DISPLAY_MODE", E::Index, forN | forC, {"cbxDisplayMode"}},
    {"CHARGER_MODE", E::BitSet, forN | forC, {"cbxPowerRelais", "cbxSolarMPPOff"}},
    {"FOLDER_MODE", E::Index, forAll, {"cbFolders"}},
    {"STATUS_MODE", E::Flag, forAll, {"cbxStatusFile"}},
    {"GPS_FORMAT", E::Index, forAll, {"cbGPSFormat"}},
    {"LOC_LAT", E::Coordinate, forAll, {"FLat"}},
    {"LOC_LON", E::Coordinate, forAll, {"FLon"}},
    {"GPS_MODE", E::Index, forN | forC, {"cbGPSMode"}},
    {"GPS_INTERVAL", E::Number, forN | forC, {"edtGPSInterval"}},
    {"GSM_SMSMODE", E::BitSet, forC, {"cbxSMSStatus", "cbxSMSAlert", "cbxSMSTheft"}},
    {"GSM_EMAILMODE", E::BitSet, forC, {"cbxEmailStatus", "cbxEmailAlert", "cbxEmailTheft"}},
    {"GSM_NUMBER_CODE", E::Trimmed, forC, {"edtGSMNumberCode"}},
    {"GSM_NUMBER", E::Trimmed, forC, {"edtGSMNumber"}},
    {"GSM_SENDMODE", E::Index, forC, {"cbGSMSendMode"}},
    {"GSM_SENDTIME", E::Time, forC, {"edtGSMSendTime"}},
    {"PLAYBACK_SPEED", E::Number, forN | forC, {"edtPlaybackSpeed"}},
    {"PLAYBACK_VOL", E::Number, forN | forC, {"edtPlaybackVol"}},
    {"PLAYBACK_MODE", E::Index, forN | forC, {"cbPBMode"}},
    {"MONITORING", E::Index, forN | forC, {"cbMonitoring"}},
    {"SQUELCH", E::Number, forN | forC, {"edtSquelch"}},
    {"MICTEST_MODE", E::Index, forAll, {"cbMicTestMode"}},
    {"PRETRIG_TIME_MS", E::Number, forAll, {"edtPreTrigger"}},
    {"POSTTRIG_TIME_MS", E::Number, forAll, {"edtPostTrigger"}},
    {"AUTOTRIG_MAXTIME_MS", E::Number, forAll, {"edtAutoTriggerMax"}},
    {"MANTRIG_MAXTIME_MS", E::Number, forAll, {"edtManTriggerMax"}},
    {"POSTTRIG_IGNORE_S", E::Number, forAll, {"edtPostTrigIgnore"}},
    {"TRIG_MODE", E::Index, forAll, {"cbTriggerMode"}},
    {"TRIG_NRBLOCKS", E::Number, forAll, {"edtTrigNrBlocks"}},
    {"TRIG_AUTOREC", E::Flag, forAll, {"cbxAutorec"}},
    {"TRIG_PAR0", E::Number, forAll, {"edtTrigPar0"}},
    {"TRIG_PAR1", E::Number, forAll, {"edtTrigPar1"}},
    {"TRIG_PAR2", E::Number, forAll, {"edtTrigPar2"}},
    {"TRIG_PAR3", E::Number, forAll, {"edtTrigPar3"}},
    {"TRIG_PAR4", E::Number, forAll, {"edtTrigPar4"}},
    {"TRIG_PAR5", E::Number, forAll, {"edtTrigPar5"}},
    {"TRIG_PAR6", E::Number, forAll, {"edtTrigPar6"}},
    {"TRIG_PAR7", E::Number, forAll, {"edtTrigPar7"}},
    {"TRIG_PAR8", E::Number, forAll, {"edtTrigPar8"}},
    {"TRIG_PAR9", E::Number, forAll, {"edtTrigPar9"}},
    {"RECDLY_NRDAYS", E::Number, forAll, {"edtDelayDays"}},
    {"RECINTVL_MIN", E::Number, forAll, {"edtDelayInterval"}},
    {"RECDLY_T1STARTMODE", E::Index, forAll, {"cbxT1startMode"}},
    {"RECDLY_T1STOPMODE", E::Index, forAll, {"cbxT1stopMode"}},
    {"RECDLY_T2STARTMODE", E::Index, forAll, {"cbxT2startMode"}},
    {"RECDLY_T2STOPMODE", E::Index, forAll, {"cbxT2stopMode"}},
    {"RECDLY_T1START", E::Time, forAll, {"edtT1Start"}},
    {"RECDLY_T1STOP", E::Time, forAll, {"edtT1Stop"}},
    {"RECDLY_T2START", E::Time, forAll, {"edtT2Start"}},
    {"RECDLY_T2STOP", E::Time, forAll, {"edtT2Stop"}},
    {"GPRS_APN", E::Trimmed, forC, {"edtAPNServer"}},
    {"GPRS_UN", E::Credential, forC, {"edtAPNUN"}},
    {"GPRS_PW", E::Credential, forC, {"edtAPNPW"}},
    {"SMTP_SRV", E::Trimmed, forC, {"edtSMTPServer"}},
    {"SMTP_PORT", E::TrimmedNumber, forC, {"edtSMTPPort"}},
    {"SMTP_MODE", E::Index, forC, {"cbSMTPMode"}},
    {"SMTP_UN", E::Credential, forC, {"edtSMTPUN"}},
    {"SMTP_PW", E::Credential, forC, {"edtSMTPPW"}},
    {"SMTP_FROM", E::Trimmed, forC, {"edtEmailFrom"}},
    {"SMTP_TO", E::Trimmed, forC, {"edtEmailTo"}},
    {"DMCUSTOM_L1", E::Verbatim, forN | forC, {"edtDMCustom_L1"}},
    {"DMCUSTOM_L2", E::Verbatim, forN | forC, {"edtDMCustom_L2"}},
};

// Shorthand for forN | forC, used by the read steps below.
constexpr uint8_t forNC = forN | forC;
// Short names for marker bits in the step table below. A step lists the markers a document must
// hold and those it must lack, and stepApplies tests both against what markers() found. A step's
// default is what unreadable number text decodes to; its fallback, when enabled, is what
// fallbackValue gives.
constexpr uint8_t T6 = mkTrigPar6, T1 = mkT1StartMode, MT = mkMicTest, PI = mkPostTrigIgnore;

// step, key, controls, types, markers, absent markers, decoding, default, fallback
const QList<ReadStep> readerSteps = {
    {1, "RECDLY_NRDAYS", {"edtDelayDays"}, forAll, 0, 0, D::Number, 0, false, 0},
    {2, "RECINTVL_MIN", {"edtDelayInterval"}, forAll, 0, 0, D::Number, 0, false, 0},
    {3, "RECDLY_T1STARTMODE", {"cbxT1startMode"}, forAll, T1, 0, D::StrictIndex, 0, true, 0},
    {4, "RECDLY_T1STOPMODE", {"cbxT1stopMode"}, forAll, T1, 0, D::Index, 0, true, 0},
    {5, "RECDLY_T2STARTMODE", {"cbxT2startMode"}, forAll, T1, 0, D::Index, 0, true, 0},
    {6, "RECDLY_T2STOPMODE", {"cbxT2stopMode"}, forAll, T1, 0, D::Index, 0, true, 0},
    {7, "RECDLY_T1START", {"edtT1Start"}, forAll, 0, 0, D::Text, 0, false, 0},
    {8, "RECDLY_T1STOP", {"edtT1Stop"}, forAll, 0, 0, D::Text, 0, false, 0},
    {9, "RECDLY_T2START", {"edtT2Start"}, forAll, 0, 0, D::Text, 0, false, 0},
    {10, "RECDLY_T2STOP", {"edtT2Stop"}, forAll, 0, 0, D::Text, 0, false, 0},
    {11, "TRIG_MODE", {"cbTriggerMode"}, forAll, 0, 0, D::TrigMode, 2, false, 0},
    {12, "TRIG_AUTOREC", {"cbxAutorec"}, forAll, T6, 0, D::Flag, 0, true, 1},
    {13, "TRIG_NRBLOCKS", {"edtTrigNrBlocks"}, forAll, 0, 0, D::Number, 2, false, 0},
    {14, "TRIG_PAR0", {"edtTrigPar0"}, forAll, 0, 0, D::Number, 6, false, 0},
    {15, "TRIG_PAR1", {"edtTrigPar1"}, forAll, 0, 0, D::Number, 2, false, 0},
    {16, "TRIG_PAR2", {"edtTrigPar2"}, forAll, 0, 0, D::Number, 2, false, 0},
    {17, "TRIG_PAR3", {"edtTrigPar3"}, forAll, 0, 0, D::Number, 6, false, 0},
    {18, "TRIG_PAR4", {"edtTrigPar4"}, forAll, 0, 0, D::Number, 8, false, 0},
    {19, "TRIG_PAR5", {"edtTrigPar5"}, forAll, 0, 0, D::Number, 20, false, 0},
    {20, "TRIG_PAR6", {"edtTrigPar6"}, forAll, T6, 0, D::Number, 7, true, 7},
    {21, "TRIG_PAR7", {"edtTrigPar7"}, forAll, T6, 0, D::Number, 15, true, 15},
    {22, "TRIG_PAR8", {"edtTrigPar8"}, forAll, T6, 0, D::Number, 155, true, 155},
    {23, "TRIG_PAR9", {"edtTrigPar9"}, forAll, PI, 0, D::Number, 5, true, 5},
    {24, "PRETRIG_TIME_MS", {"edtPreTrigger"}, forAll, 0, 0, D::Number, 500, false, 0},
    {25, "POSTTRIG_TIME_MS", {"edtPostTrigger"}, forAll, 0, 0, D::Number, 1000, false, 0},
    {26, "AUTOTRIG_MAXTIME_MS", {"edtAutoTriggerMax"}, forAll, 0, 0, D::Number, 20000, false, 0},
    {27, "MANTRIG_MAXTIME_MS", {"edtManTriggerMax"}, forAll, 0, 0, D::Number, 10000, false, 0},
    {28, "POSTTRIG_IGNORE_S", {"edtPostTrigIgnore"}, forAll, PI, 0, D::Number, 10000, false, 0},
    {29, "MICTEST_MODE", {"cbMicTestMode"}, forAll, MT, 0, D::Index, 0, false, 0},
    {30, "PLAYBACK_SPEED", {"edtPlaybackSpeed"}, forNC, 0, 0, D::Number, 10, false, 0},
    {31, "PLAYBACK_VOL", {"edtPlaybackVol"}, forNC, 0, 0, D::Number, 2, false, 0},
    {32, "PLAYBACK_MODE", {"cbPBMode"}, forNC, T6, 0, D::Index, 1, false, 0},
    {33, "MONITORING", {"cbMonitoring"}, forNC, T6, 0, D::Index, 0, false, 0},
    {34, "SQUELCH", {"edtSquelch"}, forNC, PI, 0, D::Number, 0, false, 0},
    {35, "GPS_FORMAT", {"cbGPSFormat"}, forAll, 0, 0, D::Index, 0, false, 0},
    {36, "LOC_LAT", {"FLat"}, forAll, T1, 0, D::Coordinate, 472000, true, 472000},
    {37, "LOC_LON", {"FLon"}, forAll, T1, 0, D::Coordinate, 74000, true, 74000},
    {38, "FOLDER_MODE", {"cbFolders"}, forAll, T1, 0, D::Index, 0, true, 0},
    {39, "STATUS_MODE", {"cbxStatusFile"}, forAll, T1, 0, D::Flag, 0, true, 0},
    {40, "GPS_MODE", {"cbGPSMode"}, forNC, 0, 0, D::Index, 1, false, 0},
    {41, "GPS_INTERVAL", {"edtGPSInterval"}, forNC, T6, 0, D::Number, 10, true, 10},
    {42, "TIMEZONE", {"edtTimezone"}, forAll, 0, 0, D::Number, 2, false, 0},
    {43, "TIMEMODE", {"cbTimeMode"}, forAll, T1, 0, D::Index, 1, false, 0},
    {44, "BACKLIGHT_VAL", {"edtBacklight"}, forN, MT, 0, D::Number, 10, false, 0},
    {45, "BACKLIGHT_VAL", {"cbBacklight"}, forC, MT, 0, D::Index, 1, false, 0},
    {46, "BACKLIGHT_MODE", {"edtBacklight"}, forAll, 0, MT, D::BacklightMode, 1, false, 0},
    {47, "DISPLAY_MODE", {"cbxDisplayMode"}, forNC, PI, 0, D::Index, 0, false, 0},
    {48, "DMCUSTOM_L1", {"edtDMCustom_L1"}, forNC, PI, 0, D::Text, 0, false, 0},
    {49, "DMCUSTOM_L2", {"edtDMCustom_L2"}, forNC, PI, 0, D::Text, 0, false, 0},
    {50, "SETUP_DISABLED", {"cbxSetupLocked"}, forAll, 0, 0, D::Flag, 0, false, 0},
    {51, "CHARGER_MODE", {"cbxPowerRelais", nullptr, nullptr}, forNC, MT, 0, D::BitSet, 0, false, 0},
    {52, "CHARGER_MODE", {nullptr, "cbxSolarMPPOff", nullptr}, forC, 0, 0, D::BitSet, 0, false, 0},
    {53, "GSM_SMSMODE", {"cbxSMSStatus", "cbxSMSAlert", "cbxSMSTheft"}, forC, 0, 0, D::BitSet, 0, false, 0},
    {54,
     "GSM_EMAILMODE",
     {"cbxEmailStatus", "cbxEmailAlert", "cbxEmailTheft"},
     forC,
     0,
     0,
     D::BitSet,
     0,
     false,
     0},
    {55, "GSM_NUMBER_CODE", {"edtGSMNumberCode"}, forC, 0, 0, D::Text, 0, false, 0},
    {56, "GSM_NUMBER", {"edtGSMNumber"}, forC, 0, 0, D::Text, 0, false, 0},
    {57, "GSM_SENDMODE", {"cbGSMSendMode"}, forC, 0, 0, D::Index, 0, false, 0},
    {58, "GSM_SENDTIME", {"edtGSMSendTime"}, forC, 0, 0, D::Text, 0, false, 0},
    {59, "GPRS_APN", {"edtAPNServer"}, forC, 0, 0, D::Text, 0, false, 0},
    {60, "GPRS_UN", {"edtAPNUN"}, forC, 0, 0, D::Credential, 0, false, 0},
    {61, "GPRS_PW", {"edtAPNPW"}, forC, 0, 0, D::Credential, 0, false, 0},
    {62, "SMTP_SRV", {"edtSMTPServer"}, forC, 0, 0, D::Text, 0, false, 0},
    {63, "SMTP_PORT", {"edtSMTPPort"}, forC, 0, 0, D::Number, 25, false, 0},
    {64, "SMTP_MODE", {"cbSMTPMode"}, forC, 0, 0, D::Index, 0, false, 0},
    {65, "SMTP_UN", {"edtSMTPUN"}, forC, 0, 0, D::Credential, 0, false, 0},
    {66, "SMTP_PW", {"edtSMTPPW"}, forC, 0, 0, D::Credential, 0, false, 0},
    {67, "SMTP_FROM", {"edtEmailFrom"}, forC, 0, 0, D::Text, 0, false, 0},
    {68, "SMTP_TO", {"edtEmailTo"}, forC, 0, 0, D::Text, 0, false, 0},
};

// Bit i of markers() stands for entry i, so this order fixes the meaning of each marker bit.
const char *const markerKeys[] = {"TRIG_PAR6", "RECDLY_T1STARTMODE", "MICTEST_MODE", "POSTTRIG_IGNORE_S"};

// The standard alphabet; anything else, padding '=' and line breaks included, gives -1 and is
// skipped by decodeCredential.
int base64Value(char16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The position of the first character an XML 1.0 document cannot carry, or -1.
qsizetype firstNonXmlCharacter(const QString &text)
{
    // Traced: "a\x01" gives 1, and a tab or line feed passes. A high surrogate at the end, or one
    // followed by anything but a low surrogate, gives its own position.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
            return i;
        if (c == 0xFFFE || c == 0xFFFF)
            return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return i;
            // Skips the low half of a valid pair, so a pair counts as one character.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return i;
        }
    }
    return -1;
}

const QSet<QString> &readerKeys()
{
    // Built once on first use, as a function-local static; the repeated keys BACKLIGHT_VAL and
    // CHARGER_MODE collapse into one entry each.
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const ReadStep &step : readerSteps)
            set.insert(QLatin1String(step.key));
        return set;
    }();
    return keys;
}

bool isXmlText(const QString &text)
{
    return firstNonXmlCharacter(text) < 0;
}

QString tooLargeText()
{
    // The limit in whole megabytes, rounded down by the integer division.
    return QStringLiteral("The file is too large for a parameter file (more than %1 MB).")
        .arg(maxParamFileSize / (1024 * 1024));
}

} // namespace

const QList<ParamKey> &paramKeys()
{
    // Every writer key for all device types, in table order.
    return writerKeys;
}

QList<ParamKey> paramKeysFor(TDevType type)
{
    // A fresh list that keeps the order of writerKeys, holding only the entries whose types
    // include this one.
    QList<ParamKey> keys;
    for (const ParamKey &k : writerKeys) {
        if (devTypeIn(k.devTypes, type))
            keys.append(k);
    }
    return keys;
}

const QList<ReadStep> &readSteps()
{
    return readerSteps;
}

bool stepApplies(const ReadStep &step, TDevType type, uint8_t markers)
{
    // All required markers must be set and none of the absent ones. A step with both masks 0
    // depends only on the device type, and step 46 applies only when the MT bit is clear.
    return devTypeIn(step.devTypes, type) && (markers & step.markers) == step.markers &&
           (markers & step.absentMarkers) == 0;
}

QString trimmedText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit up to U+0020 counts as blank, control characters included, while a
    // non-breaking space or any other Unicode blank stays.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString bitSetText(bool weight1, bool weight2, bool weight4)
{
    // Traced: true, false, true gives 1 + 4, the text "5".
    return QString::number((weight1 ? 1 : 0) + (weight2 ? 2 : 0) + (weight4 ? 4 : 0));
}

QString encodeCredential(const QString &text, const QString &lineBreak)
{
    // The credential is trimmed before its UTF-8 bytes are Base64-encoded, so blanks at either end
    // are never stored.
    const QByteArray base64 = trimmedText(text).toUtf8().toBase64();
    constexpr qsizetype lineLength = 76;
    QString out;
    for (qsizetype i = 0; i < base64.size(); i += lineLength) {
        const QByteArray line = base64.mid(i, lineLength);
        out += QString::fromLatin1(line);
        // Lines are 76 characters long and a break follows each full line. So 100 characters give
        // 76, a break and 24, and exactly 76 end with a break.
        if (line.size() == lineLength)
            out += lineBreak;
    }
    return out;
}

std::optional<QString> decodeCredential(const QString &text, QString *error)
{
    QByteArray bytes;
    // Four Base64 characters make three bytes; the +3 covers a partial group.
    bytes.reserve(text.size() * 3 / 4 + 3);
    quint32 group = 0;
    int count = 0;
    for (const QChar c : text) {
        // Characters outside the alphabet are skipped, so line breaks and '=' padding do not shift
        // the groups.
        const int v = base64Value(c.unicode());
        if (v < 0)
            continue;
        group = (group << 6) | quint32(v);
        if (++count == 4) {
            bytes.append(char(group >> 16));
            bytes.append(char(group >> 8));
            bytes.append(char(group));
            group = 0;
            count = 0;
        }
    }
    // A partial group of two characters carries 12 bits: one byte, with 4 padding bits dropped by
    // the shift. A group of three carries 18: two bytes plus 2 bits. Traced: "QQ==" gives group 16
    // × 64 + 16 = 1040, which shifted by 4 is 65, the byte "A". A single leftover character holds
    // less than a byte and is dropped.
    if (count == 2) {
        bytes.append(char(group >> 4));
    } else if (count == 3) {
        bytes.append(char(group >> 10));
        bytes.append(char(group >> 2));
    }

    // Keep a leading U+FEFF: it belongs to the credential.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(bytes);
    // Invalid UTF-8 fails the whole credential instead of being replaced character by character.
    if (decoder.hasError()) {
        if (error)
            *error = QStringLiteral("The decoded bytes are not valid UTF-8 text.");
        return std::nullopt;
    }
    return decoded;
}

qint64 scaledCoordinate(double degrees)
{
    const double product = degrees * 10000.0;
    // NaN gives 0; infinities reach the clamps below.
    if (std::isnan(product))
        return 0;
    // v / 10000 * 10000 may land a few units in the last place below v.
    const double whole = std::round(product);
    // Traced: 7.4 × 10000 may come out as 73999.99999999999. The relative tolerance finds it
    // within 1e-12 of 74000, so 74000 is kept instead of being truncated to 73999.
    bool onStep = std::fabs(product - whole) <= std::fabs(whole) * 1e-12;
    // A location field holds what the user typed as the nearest float, which
    // may lie below the step the field shows (8.5678 is held as 8.5677996).
    // A float that is the nearest one to a step stands for that step. (A
    // product too large to hold a fraction is whole and never gets here, so
    // the degrees fit a float.)
    if (!onStep) {
        const float held = float(degrees);
        onStep = double(held) == degrees && float(whole / 10000.0) == held;
    }
    // Values between steps are cut toward zero, not rounded, so 8.56789 gives 85678 and -8.56789
    // gives -85678.
    const double scaled = onStep ? whole : std::trunc(product);
    // Kept inside qint64's range, since a double at or beyond 2^63 cannot convert; infinities land
    // here too.
    constexpr double limit = 9.0e18;
    if (scaled >= limit)
        return qint64(limit);
    if (scaled <= -limit)
        return -qint64(limit);
    return qint64(scaled);
}

double unscaledCoordinate(int value)
{
    // Traced: 472000 gives 47.2 and 74000 gives 7.4.
    return value / 10000.0;
}

std::optional<QByteArray> buildParamDocument(const QString &root,
                                             const QList<QPair<QString, QString>> &values, QString *error)
{
    // Every value is checked before writing starts, so a bad value returns with no partial
    // document built.
    for (const auto &kv : values) {
        if (!isXmlText(kv.second)) {
            if (error)
                *error =
                    QStringLiteral("The value of %1 holds a character that XML cannot carry.").arg(kv.first);
            return std::nullopt;
        }
    }
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(root);
    for (const auto &kv : values) {
        if (!kv.second.contains(QLatin1Char('\r'))) {
            xml.writeTextElement(kv.first, kv.second);
            continue;
        }
        // XML reads a raw CR back as LF; a character reference comes back as CR.
        xml.writeStartElement(kv.first);
        // Traced: "a\r\nb" splits into "a" and "\nb" and is written as a, &#13;, a raw line feed
        // and b. Empty parts between CRs write nothing but their references.
        const QStringList parts = kv.second.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                xml.writeEntityReference(QStringLiteral("#13"));
            if (!parts.at(i).isEmpty())
                xml.writeCharacters(parts.at(i));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool writeParamFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    // Only the file replacement; the bytes come from buildParamDocument.
    return replaceFileContents(fileName, bytes, error);
}

ParamDocument ParamDocument::failed(const QString &error)
{
    // A document with its error set and neither root nor elements.
    ParamDocument doc;
    doc.m_error = error;
    return doc;
}

ParamDocument ParamDocument::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // Refused before reading: a huge file would hold the program for minutes.
    if (file.size() > maxParamFileSize)
        return failed(tooLargeText());
    // Read in pieces up to one byte past the limit: a single read of that
    // size would set aside megabytes for a file of a few kilobytes.
    constexpr qint64 pieceSize = 64 * 1024;
    QByteArray bytes;
    // The loop ends at the first empty read (end of file or an error) or once it holds one byte
    // past the limit. parse then refuses that byte too, so a file that grew after the size check,
    // or reported a smaller size, is still held to the limit.
    while (bytes.size() <= maxParamFileSize) {
        const QByteArray piece = file.read(std::min(pieceSize, maxParamFileSize + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return parse(bytes);
}

ParamDocument ParamDocument::parse(const QByteArray &bytes)
{
    // Checked here as well, since parse can be called directly with bytes.
    if (bytes.size() > maxParamFileSize)
        return failed(tooLargeText());
    QString error;
    // The document is parsed from these characters, so what is checked here is exactly what is read.
    const std::optional<QString> text = decodeXmlText(bytes, &error);
    if (!text)
        return failed(error);
    // The XML reader bounds each entity but not how often one is used: a few
    // hundred kilobytes could expand to gigabytes. No parameter file declares
    // entities, so none is expanded at all.
    if (text->contains(QLatin1String("<!ENTITY")))
        return failed(QStringLiteral("The file declares entities, which no parameter file holds."));
    // The shape is checked on the same text before any element is read.
    error = xmlShapeError(*text, paramFileShape);
    if (!error.isEmpty())
        return failed(error);
    // A lone surrogate (through an encoding such as UTF-7) would be read, but
    // could never be saved again.
    const qsizetype bad = firstNonXmlCharacter(*text);
    if (bad >= 0)
        return failed(QStringLiteral("The file holds a character that XML cannot carry (%1).")
                          .arg(xmlPositionText(*text, bad)));

    ParamDocument doc;
    // From text, the reader takes the characters as they are and ignores the declared encoding.
    QXmlStreamReader xml(*text);
    // Names are taken as written, prefix included, so an element named x:TIMEZONE is not TIMEZONE.
    xml.setNamespaceProcessing(false);

    enum class Node { None, Text, CData };
    // 1 is the root, 2 a parameter element, and 3 or more anything nested inside one.
    int depth = 0;
    bool keep = false; // the current child is the first of a key the reader reads
    QString key;
    ParamElement current;
    Node last = Node::None;
    int nodes = 0;
    qsizetype textSize = 0; // of the current child, its descendants included

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                // The root's name is kept for the caller; it is not compared here.
                doc.m_root = xml.qualifiedName().toString();
            } else if (depth == 2) {
                // Into the same buffer, element after element: a file of half a
                // million elements makes no allocation for each.
                const QStringView name = xml.qualifiedName();
                key.setUnicode(name.data(), name.size());
                // Other elements are never looked at; not keeping them bounds the
                // work for a file of many thousand elements of other names.
                keep = readerKeys().contains(key) && !doc.m_elements.contains(key);
                current = ParamElement();
                last = Node::None;
                nodes = 0;
                textSize = 0;
            } else if (depth == 3 && keep) {
                current.error =
                    QStringLiteral("Element %1 holds a child element instead of a single text.").arg(key);
            }
            break;
        case QXmlStreamReader::EndElement:
            // Tested before the decrement, so only the end tag of a depth-2 element stores it,
            // never the end tag of a nested one.
            if (depth == 2 && keep)
                doc.m_elements.insert(key, current);
            --depth;
            break;
        case QXmlStreamReader::Characters:
            textSize += xml.text().size();
            // textSize sums every text inside the current parameter element, nested text and
            // whitespace included. After raiseError, atEnd is true, so the loop stops.
            if (depth >= 2 && textSize > maxParamElementText) {
                xml.raiseError(QStringLiteral("Element %1 holds more than %2 characters.")
                                   .arg(key)
                                   .arg(maxParamElementText));
                break;
            }
            if (depth == 2 && keep) {
                // Adjacent character data is one text node; each CDATA section is one of its own.
                const Node node = xml.isCDATA() ? Node::CData : Node::Text;
                // The reader may split one text, such as a&amp;b, into several Characters tokens;
                // they follow each other with last still Text and count once. A CDATA section, or
                // text after a comment, starts a new node: "a<![CDATA[b]]>" counts 2 and gets the
                // error.
                if (node == Node::CData || last != Node::Text)
                    ++nodes;
                last = node;
                if (nodes > 1 && current.error.isEmpty())
                    current.error = QStringLiteral("Element %1 holds more than a single text.").arg(key);
                current.text += xml.text();
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (depth == 2 && keep && current.error.isEmpty())
                current.error =
                    QStringLiteral("Element %1 holds markup beside or instead of its text.").arg(key);
            // Reset so that text after the markup counts as a new node.
            last = Node::None;
            break;
        default:
            break;
        }
    }
    // A failed document keeps nothing read before the error, neither root nor elements, only the
    // message with its position.
    if (xml.hasError()) {
        doc.m_error = QStringLiteral("%1 (line %2, column %3)")
                          .arg(xml.errorString())
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber());
        doc.m_root.clear();
        doc.m_elements.clear();
    }
    return doc;
}

uint8_t ParamDocument::markers() const
{
    uint8_t found = 0;
    // Traced: a document holding TRIG_PAR6 and MICTEST_MODE gives bits 0 and 2, the value 5.
    for (int i = 0; i < 4; ++i) {
        if (has(QLatin1String(markerKeys[i])))
            found |= uint8_t(1u << i);
    }
    return found;
}

DecodedValue decodeStep(const ParamDocument &doc, const ReadStep &step)
{
    DecodedValue value;
    const ParamElement element = doc.element(QLatin1String(step.key));
    // An element stored with an error (a nested element, more than one text, or markup) fails
    // every decoding.
    if (!element.error.isEmpty()) {
        value.error = element.error;
        return value;
    }
    const QString &text = element.text;
    switch (step.decoding) {
    case D::Number:
    case D::Index:
    case D::TrigMode:
        // Text that is no integer gives the step's default, so a TRIG_MODE of "abc" reads as 2.
        value.number = StrToIntDef(text, step.defaultValue);
        break;
    // Refuses a non-integer instead of defaulting, quoting the text elided to 40 characters in the
    // message.
    case D::StrictIndex: {
        const std::optional<int> n = ParseInteger(text);
        if (!n)
            value.error = QStringLiteral("'%1' is not a valid integer value").arg(elidedText(text, 40));
        else
            value.number = *n;
        break;
    }
    case D::Flag:
        // Only exactly "1" is true; " 1", "01" or "true" read as false.
        value.flag = text == QLatin1String("1");
        break;
    case D::BitSet:
        value.number = StrToIntDef(text, 0);
        break;
    case D::Coordinate:
        // A LOC_LAT that is no integer gives the default 472000, so 47.2 degrees.
        value.coordinate = unscaledCoordinate(StrToIntDef(text, step.defaultValue));
        break;
    case D::Text:
        value.text = text;
        break;
    case D::Credential: {
        QString why;
        const std::optional<QString> decoded = decodeCredential(text, &why);
        if (decoded)
            value.text = *decoded;
        else
            value.error = why;
        break;
    }
    case D::BacklightMode:
        // The mode's 0, 1 and 2 become the backlight values 0, 10 and 100; any other value sets
        // apply to false.
        switch (StrToIntDef(text, step.defaultValue)) {
        case 0:
            value.number = 0;
            break;
        case 1:
            value.number = 10;
            break;
        case 2:
            value.number = 100;
            break;
        default:
            value.apply = false;
            break;
        }
        break;
    }
    return value;
}

DecodedValue fallbackValue(const ReadStep &step)
{
    // Fills every field from the one fallback number, so each decoding finds its value there.
    // LOC_LAT's 472000 gives number 472000, flag true and coordinate 47.2. apply is false for a
    // step without a fallback.
    DecodedValue value;
    value.apply = step.hasFallback;
    value.number = step.fallback;
    value.flag = step.fallback != 0;
    value.coordinate = unscaledCoordinate(step.fallback);
    return value;
}

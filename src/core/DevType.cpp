/*
 * Holds the fixed facts of each device type in a table indexed by its enum value, and derives the
 * lines of the field-code pop-up and the entries of the profile list from the device type.
 * devTypeInfo and devTypeFromRoot look up the same table: one by type, the other by the root
 * element of the parameter file. The two list builders filter or cut constant tables, so each call
 * builds a fresh list in table order.
 */
#include "DevType.h"

namespace {
// Indexed directly by TDevType, so the entries must stay in the enum's order 0, 1, 2.
const DevTypeInfo devTypes[] = {
    {dtNYKTOR, "NYKTOR and NYKTOR M", "NYKCONF.xml", "NykConf", "imgNKM", "NYKTOR M NYKCONF.xml Location:"},
    {dtNYKTOR_C, "NYKTOR C", "NYKCCONF.xml", "NykCConf", "imgNKC", "NYKTOR C NYKCCONF.xml Location:"},
    {dtNYKTOR_A, "NYKTOR A and NYKTOR A+", "NYKACONF.xml", "NykAConf", "imgNKAP",
     "NYKTOR A NYKACONF.xml Location:"},
};
} // namespace

const DevTypeInfo &devTypeInfo(TDevType type)
{
    // A value past dtNYKTOR_A gets the dtNYKTOR entry instead of reading past the end of the
    // table.
    return devTypes[type <= dtNYKTOR_A ? type : dtNYKTOR];
}

bool devTypeFromRoot(const QString &rootName, TDevType *type)
{
    for (const DevTypeInfo &info : devTypes) {
        // The comparison is exact and case-sensitive; *type is written only on a match, so it
        // keeps its value when false is returned.
        if (rootName == QLatin1String(info.rootElement)) {
            *type = info.type;
            return true;
        }
    }
    return false;
}

namespace {
struct FieldCodeLine
{
    const char16_t *text;
    // Set on the lines the plain NYKTOR leaves out (codes 05 and 06); leftOutForC marks code 04,
    // the only line a NYKTOR C leaves out.
    bool leftOutForPlain;
    bool leftOutForC;
};

// The tab runs line the columns up in the pop-up's list.
const FieldCodeLine fieldCodes[] = {
    {u"FieldCode\tDescription\t\tFormat\t\tLength", false, false},
    {u"01\t\tDate\t\t\tDD.MM.YYYY\t10", false, false},
    {u"02\t\tTime\t\t\tHH:MM\t\t5", false, false},
    {u"03\t\tTemperature [\u00B0C]\t\t123\t\t3", false, false},
    {u"04\t\tBattery status\t\tCB\t\t2", false, true},
    {u"05\t\tBattery 1 status\t\tCB\t\t2", true, false},
    {u"06\t\tBattery 2 status\t\tCB\t\t2", true, false},
    {u"10\t\tLast trigger freq [kHz]\t123\t\t3", false, false},
    {u"11\t\tRec count since start\t1234\t\t4", false, false},
    {u"12\t\tLast recording file\t\t20001234\t8", false, false},
    {u"13\t\tLast recording nbr\t0123\t\t4", false, false},
    {u"14\t\tSD card free space [GB]\t12.3\t\t4", false, false},
    {u"15\t\tSD card % used\t\t 12\t\t3", false, false},
    {u"20\t\tGPS status short\t\t3D\t\t2", false, false},
    {u"21\t\tGPS status long\t\tNF 10SV\t\t7", false, false},
    {u"22\t\tLocation WGS84/CH1903\t+12.123,+12.123\t15", false, false},
    {u"23\t\tGPS speed/heading/alti\tNE 1.2km/h 123m\t15", false, false},
};

const char *const profileNames[] = {
    "Load from profile:", "Factory Defaults", "Active Monitoring", "Passive Monitoring",
    "Measurement Mast",   "Wind Turbine",     "Ultrasonic Player", "Passive Monitoring with SMS notification",
};
} // namespace

QStringList fieldCodeLines(TDevType type)
{
    // Any type other than C and A counts as plain. Traced: NYKTOR drops 05 and 06, NYKTOR C drops
    // 04, and NYKTOR A keeps all 17 lines, the header included.
    const bool plain = type != dtNYKTOR_C && type != dtNYKTOR_A;
    QStringList lines;
    for (const FieldCodeLine &line : fieldCodes) {
        if ((plain && line.leftOutForPlain) || (type == dtNYKTOR_C && line.leftOutForC))
            continue;
        lines << QString::fromUtf16(line.text);
    }
    return lines;
}

QStringList profileItems(TDevType type)
{
    // The SMS preset needs the GSM model.
    const int count = type == dtNYKTOR_C ? 8 : 7;
    QStringList items;
    // Entry 7 is the SMS preset, so the NYKTOR C gets all 8 entries and any other type stops after
    // entry 6.
    for (int i = 0; i < count; ++i)
        items << QLatin1String(profileNames[i]);
    return items;
}

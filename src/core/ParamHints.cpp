/*
 * Builds the tooltip texts of the parameter window's controls, each a control name paired with
 * lines joined by the platform line break, the first line usually being the parameter file key the
 * control feeds. Small helpers produce the layouts that repeat for many keys (time mode, time
 * field, crest factor, message switches, custom display lines), and buildCreationHints assembles
 * the full list from them. CreationHints and DelayDaysHint each build their value once, on first
 * call, and hand out a reference to the same object afterwards. LocationHint chooses the location
 * fields' texts by row and by coordinate format, so the window can swap them when the format list
 * changes.
 */
#include "ParamHints.h"

#include "Helper.h"

#include <QStringList>

namespace {

// Every multi-line hint goes through here, so each one uses the line break of the platform the
// window runs on rather than a fixed "\n".
QString joined(const QStringList &lines)
{
    return lines.join(PlatformLineBreak());
}

// Shared by the recording windows' start and stop mode lists and the GSM send mode list, so all of
// them describe Fixed, Sunset and Sunrise with the same wording. The tab after each label lines up
// the descriptions.
QString timeModeHint(const QString &key)
{
    return joined(
        {key, QStringLiteral("Fixed:\tFixed time"),
         QStringLiteral("Sunset:\tTime of sunset at manual location (LOC_LAT/LOC_LON) of the respective day"),
         QStringLiteral(
             "Sunrise:\tTime of sunrise at manual location (LOC_LAT/LOC_LON) of the respective day")});
}

// Pairs with timeModeHint: the same time field holds a clock time in Fixed mode and an offset in
// the sun-based modes. The two tabs after "Fixed:" make up for the label being shorter than
// "Sunset/Sunrise:", so both descriptions start in the same column.
QString timeFieldHint(const QString &key)
{
    return joined({key, QStringLiteral("Fixed:\t\tTime"), QStringLiteral("Sunset/Sunrise:\tOffset")});
}

// Used for both TRIG_PAR0 and TRIG_PAR6, which differ only in the key shown on the first line.
QString crestFactorHint(const QString &key)
{
    return joined({key, QStringLiteral("Minimal Crest factor as trigger condition"),
                   QStringLiteral("Lower values trigger easier")});
}

// Each of the three message helpers is called once for the SMS mode and once for the email mode,
// with the same wording and a different key.
QString statusMessageHint(const QString &key)
{
    return joined(
        {key, QStringLiteral("Everyday at the configured time a message is sent with status information")});
}

QString alertMessageHint(const QString &key)
{
    return joined({key, QStringLiteral("A message is sent when the device raises an alert")});
}

QString theftMessageHint(const QString &key)
{
    return joined(
        {key, QStringLiteral("A message is sent when the device detects that it is being moved (theft)")});
}

// The line number is inserted through QString::arg, so "%1" in the second line becomes 1 or 2. The
// arrow character in the third line is written as an escape so that it does not depend on the
// source file's encoding.
QString customLineHint(const QString &key, int line)
{
    return joined(
        {key, QStringLiteral("Custom display configuration:"),
         QStringLiteral("Enter field codes for LCD line %1.").arg(line),
         QStringLiteral("Click \"\u2195\" button to add a new field code from the list. Custom delimiter "
                        "characters are allowed.")});
}

// Entries that start with a key describe one parameter. The operation time labels, the map button
// and the GSM send time label carry explanatory text only, with no key line.
QList<ParamHint> buildCreationHints()
{
    // The dash is inserted into the folder mode lines through arg, so each range reads, for
    // example, "12:00 – 12:00".
    const QString en = QStringLiteral("\u2013");
    // Several controls can name the same key. BACKLIGHT_VAL appears twice (a spin box and a list),
    // CHARGER_MODE twice, and GSM_SMSMODE and GSM_EMAILMODE three times each, one for every
    // switch. Lines that begin with tabs and no label continue the line before them and stay
    // indented under its description.
    return {
        {QStringLiteral("edtDelayInterval"),
         joined({QStringLiteral("RECINTVL_MIN"),
                 QStringLiteral("Interval time between single recordings (in one minute steps)")})},
        {QStringLiteral("cbxT1startMode"), timeModeHint(QStringLiteral("RECDLY_T1STARTMODE"))},
        {QStringLiteral("edtT1Start"), timeFieldHint(QStringLiteral("RECDLY_T1START"))},
        {QStringLiteral("cbxT1stopMode"), timeModeHint(QStringLiteral("RECDLY_T1STOPMODE"))},
        {QStringLiteral("edtT1Stop"), timeFieldHint(QStringLiteral("RECDLY_T1STOP"))},
        {QStringLiteral("cbxT2startMode"), timeModeHint(QStringLiteral("RECDLY_T2STARTMODE"))},
        {QStringLiteral("edtT2Start"), timeFieldHint(QStringLiteral("RECDLY_T2START"))},
        {QStringLiteral("cbxT2stopMode"), timeModeHint(QStringLiteral("RECDLY_T2STOPMODE"))},
        {QStringLiteral("edtT2Stop"), timeFieldHint(QStringLiteral("RECDLY_T2STOP"))},
        {QStringLiteral("lblOperationtimeC"),
         QStringLiteral("Estimated operation time on battery with current settings.")},
        {QStringLiteral("lblOperationtime"),
         joined({QStringLiteral("Rough estimation only."),
                 QStringLiteral(
                     "Real operation time depends on temperature, nbr of recordings, battery condition, "
                     "etc."),
                 QStringLiteral("Indicated values apply to 25\u00B0C, no recordings, new battery.")})},
        {QStringLiteral("edtPreTrigger"),
         joined({QStringLiteral("PRETRIG_TIME_MS"),
                 QStringLiteral("Time recorded before the trigger event (in milliseconds)")})},
        {QStringLiteral("edtPostTrigger"),
         joined({QStringLiteral("POSTTRIG_TIME_MS"),
                 QStringLiteral("Time recorded after the end of the trigger event (in milliseconds)")})},
        {QStringLiteral("edtAutoTriggerMax"),
         joined(
             {QStringLiteral("AUTOTRIG_MAXTIME_MS"),
              QStringLiteral("Maximal length of a recording started by a trigger event (in milliseconds)")})},
        {QStringLiteral("edtManTriggerMax"),
         joined({QStringLiteral("MANTRIG_MAXTIME_MS"),
                 QStringLiteral("Maximal length of a recording started by key press (in milliseconds)")})},
        {QStringLiteral("edtPostTrigIgnore"),
         joined({QStringLiteral("POSTTRIG_IGNORE_S"),
                 QStringLiteral(
                     "After a recording was made, for the next n seconds trigger events with the same "
                     "frequency (+/- 5 kHz) are ignored and no new recording is started. Other "
                     "frequencies trigger as usual.")})},
        {QStringLiteral("cbxAutorec"),
         joined({QStringLiteral("TRIG_AUTOREC"),
                 QStringLiteral("Manual:\tA trigger event does not start recording"),
                 QStringLiteral("Auto:\tA trigger event automatically starts and stops the recording")})},
        {QStringLiteral("edtTrigNrBlocks"),
         joined({QStringLiteral("TRIG_NRBLOCKS"),
                 QStringLiteral("Number of FFT blocks evaluated for one trigger decision")})},
        {QStringLiteral("edtTrigPar0"), crestFactorHint(QStringLiteral("TRIG_PAR0"))},
        {QStringLiteral("edtTrigPar1"),
         joined({QStringLiteral("TRIG_PAR1"),
                 QStringLiteral("Minimal effective value (RMS) as trigger condition"),
                 QStringLiteral("Lower values trigger easier")})},
        {QStringLiteral("edtTrigPar2"),
         joined({QStringLiteral("TRIG_PAR2"), QStringLiteral("Minimal amplitude as trigger condition"),
                 QStringLiteral("Lower values trigger easier")})},
        {QStringLiteral("edtTrigPar3"),
         joined(
             {QStringLiteral("TRIG_PAR3"),
              QStringLiteral("Factor for the lowest frequency, that still may elicit a trigger event (Factor "
                             "times 1,22 kHz)")})},
        {QStringLiteral("edtTrigPar4"),
         joined(
             {QStringLiteral("TRIG_PAR4"),
              QStringLiteral("Multiplier (ProdVal) of the continuity period condition of the Period trigger"),
              QStringLiteral("The condition uses the ratio ProdVal/DivVal (TRIG_PAR4/TRIG_PAR5)")})},
        {QStringLiteral("edtTrigPar5"),
         joined({QStringLiteral("TRIG_PAR5"),
                 QStringLiteral("Divisor (DivVal) of the continuity period condition of the Period trigger"),
                 QStringLiteral("The condition uses the ratio ProdVal/DivVal (TRIG_PAR4/TRIG_PAR5)")})},
        {QStringLiteral("edtTrigPar6"), crestFactorHint(QStringLiteral("TRIG_PAR6"))},
        {QStringLiteral("edtTrigPar7"),
         joined({QStringLiteral("TRIG_PAR7"),
                 QStringLiteral("Lowest frequency that may elicit a trigger event (in kHz)")})},
        {QStringLiteral("edtTrigPar8"),
         joined({QStringLiteral("TRIG_PAR8"),
                 QStringLiteral("Highest frequency that may elicit a trigger event (in kHz)")})},
        {QStringLiteral("edtTrigPar9"),
         joined({QStringLiteral("TRIG_PAR9"), QStringLiteral("Sensitivity of the SD trigger (1..10)")})},
        {QStringLiteral("edtTrigPar10"),
         joined({QStringLiteral("TRIG_PAR10"),
                 QStringLiteral("Sound level that elicits a trigger event in the Threshold mode (in dB)")})},
        {QStringLiteral("cbTriggerMode"),
         joined(
             {QStringLiteral("TRIG_MODE"), QStringLiteral("Manual:\t\tStart/Stop recording via key press."),
              QStringLiteral(
                  "Continuous:\tContinuous recording until SD card is full. In chunks of length of "
                  "the manual trigger max."),
              QStringLiteral("\t\ttime setting."),
              QStringLiteral("CrestAdv:\tResponds to all loud, narrow noises like bat calls, sensitivity to "
                             "disturbing noise minimized."),
              QStringLiteral(
                  "Crest:\t\tResponds to all loud, narrow noises like bat calls, but also technical "
                  "noise and insects."),
              QStringLiteral(
                  "Period:\t\tThe difference in sound production of bats (vocal cords) and insects "
                  "(stridulation) affects"),
              QStringLiteral("\t\tthe continuity period. The trigger period takes advantage of this."),
              QStringLiteral("SD:\t\tResponds to harmonic (sinusoid) signals (bats) only.")})},
        {QStringLiteral("edtPlaybackVol"),
         joined({QStringLiteral("PLAYBACK_VOL"), QStringLiteral("Headphones/Speaker-Volume"),
                 QStringLiteral("0 = mute"), QStringLiteral("9 = very loud")})},
        {QStringLiteral("cbPBMode"),
         joined({QStringLiteral("PLAYBACK_MODE"),
                 QStringLiteral("Pitch:\tPlayback at reduced speed (PLAYBACK_SPEED)"),
                 QStringLiteral("Mixer:\tPlayback through the frequency mixer")})},
        {QStringLiteral("cbMonitoring"),
         joined({QStringLiteral("MONITORING"), QStringLiteral("Live monitoring (mixer output)"),
                 QStringLiteral("Off:\t\tLive monitoring disabled"),
                 QStringLiteral("On Auto:\t\tLive monitoring enabled, frequency is set automatically"),
                 QStringLiteral("On Manual:\tLive monitoring enabled, frequency must be set manually")})},
        {QStringLiteral("edtPlaybackSpeed"),
         joined({QStringLiteral("PLAYBACK_SPEED"), QStringLiteral("1: real-time"),
                 QStringLiteral("2: half speed"), QStringLiteral("etc.")})},
        {QStringLiteral("edtSquelch"),
         joined({QStringLiteral("SQUELCH"),
                 QStringLiteral("Squelch (noise limiter) time of the monitoring output (in seconds)")})},
        {QStringLiteral("cbMicTestMode"),
         joined({QStringLiteral("MICTEST_MODE"),
                 QStringLiteral("Manual:\tThe microphone test is started by key press"),
                 QStringLiteral("Auto:\tThe microphone is tested automatically")})},
        {QStringLiteral("cbGPSMode"),
         joined(
             {QStringLiteral("GPS_MODE"), QStringLiteral("Off:\t\tposition determination disabled"),
              QStringLiteral("On:\t\tposition determination enabled"),
              QStringLiteral("On w/GPX track:\tposition determination and track recording (GPX) enabled"),
              QStringLiteral("Off w/ManLoc:\tposition determination disabled, position of LOC_LAT/LOC_LON is "
                             "stored as recording"),
              QStringLiteral("\t\tposition into the XML file"),
              QStringLiteral(
                  "Off w/StartLoc:\tposition determination disabled, position of LOC_LAT/LOC_LON is "
                  "updated when start"),
              QStringLiteral("\t\trecording mode and stored as recording position into the XML file")})},
        {QStringLiteral("edtGPSInterval"),
         joined({QStringLiteral("GPS_INTERVAL"),
                 QStringLiteral("Interval between position updates (in seconds)")})},
        // The fields start in WGS84; the format list changes these two hints.
        {QStringLiteral("edtLocLat"), LocationHint(LocationRow::Latitude, false)},
        {QStringLiteral("edtLocLon"), LocationHint(LocationRow::Longitude, false)},
        {QStringLiteral("cbGPSFormat"),
         joined({QStringLiteral("GPS_FORMAT"),
                 QStringLiteral("Coordinate format in which positions are shown (WGS84 or CH1903)")})},
        {QStringLiteral("cbTimeMode"),
         joined({QStringLiteral("TIMEMODE"), QStringLiteral("Manual:\tThe clock is set manually"),
                 QStringLiteral("Auto:\tThe clock is updated automatically via GPS (or GSM)")})},
        {QStringLiteral("edtTimezone"),
         joined({QStringLiteral("TIMEZONE"), QStringLiteral("Time zone as offset to UTC (GMT) in hours")})},
        {QStringLiteral("btnMap"), QStringLiteral("Choose manual location from a map")},
        {QStringLiteral("cbFolders"),
         joined(
             {QStringLiteral("FOLDER_MODE"), QStringLiteral("Store recording in folders"),
              QStringLiteral("None:\tNo folders used, all data is stored in the root folder of the SD card"),
              QStringLiteral("Daily:\tUse a new folder daily (12:00 %1 12:00): NKyyyymmdd").arg(en),
              QStringLiteral("Weekly:\tUse a new folder weekly (Mo 12:00 %1 Mo 12:00): NKyyyWww").arg(en),
              QStringLiteral("Monthly:\tUse a new folder monthly (1. 12:00 %1 1. 12:00): Nkyyyymm")
                  .arg(en)})},
        {QStringLiteral("cbxStatusFile"), joined({QStringLiteral("STATUS_MODE"), QStringLiteral("n/a")})},
        {QStringLiteral("edtBacklight"),
         joined({QStringLiteral("BACKLIGHT_VAL"),
                 QStringLiteral("Brightness of the display backlight (in percent)")})},
        {QStringLiteral("cbBacklight"), joined({QStringLiteral("BACKLIGHT_VAL"),
                                                QStringLiteral("Display backlight: Off, Dimmed or Bright")})},
        {QStringLiteral("cbxSetupLocked"),
         joined({QStringLiteral("SETUP_DISABLED"),
                 QStringLiteral("Locked: the setup menu cannot be opened on the device")})},
        {QStringLiteral("cbxPowerRelais"),
         joined(
             {QStringLiteral("CHARGER_MODE"), QStringLiteral("Charging is switched off during sampling")})},
        {QStringLiteral("cbxDisplayMode"),
         joined({QStringLiteral("DISPLAY_MODE"), QStringLiteral("LC display mode:"),
                 QStringLiteral("Auto All:\t\tCycle all information fields"),
                 QStringLiteral(
                     "Auto Rec:\tShow: recording information, time, battery; cycle: temperature, GPS, "
                     "SD card"),
                 QStringLiteral(
                     "Auto GPS:\tShow: location information time, battery; cycle: temperature, #recs, "
                     "SD card"),
                 QStringLiteral("Custom:\t\tSetup displayed fields yourself")})},
        {QStringLiteral("edtDMCustom_L1"), customLineHint(QStringLiteral("DMCUSTOM_L1"), 1)},
        {QStringLiteral("edtDMCustom_L2"), customLineHint(QStringLiteral("DMCUSTOM_L2"), 2)},
        {QStringLiteral("cbxSolarMPPOff"),
         joined({QStringLiteral("CHARGER_MODE"),
                 QStringLiteral("12V:\tThe charger is set for a 12 V supply instead of a solar panel")})},
        {QStringLiteral("cbxSMSStatus"), statusMessageHint(QStringLiteral("GSM_SMSMODE"))},
        {QStringLiteral("cbxSMSAlert"), alertMessageHint(QStringLiteral("GSM_SMSMODE"))},
        {QStringLiteral("cbxSMSTheft"), theftMessageHint(QStringLiteral("GSM_SMSMODE"))},
        {QStringLiteral("edtGSMNumberCode"),
         joined({QStringLiteral("GSM_NUMBER_CODE"),
                 QStringLiteral("Telephone number prefix (International format) without the leading +"),
                 QStringLiteral("e.g. 4179")})},
        {QStringLiteral("edtGSMNumber"),
         joined({QStringLiteral("GSM_NUMBER"), QStringLiteral("Telephone number without prefix"),
                 QStringLiteral("e.g. 1234567")})},
        {QStringLiteral("cbxEmailStatus"), statusMessageHint(QStringLiteral("GSM_EMAILMODE"))},
        {QStringLiteral("cbxEmailAlert"), alertMessageHint(QStringLiteral("GSM_EMAILMODE"))},
        {QStringLiteral("cbxEmailTheft"), theftMessageHint(QStringLiteral("GSM_EMAILMODE"))},
        {QStringLiteral("edtAPNServer"),
         joined({QStringLiteral("GPRS_APN"),
                 QStringLiteral("GPRS (APN) server address e.g. internet.example.net")})},
        {QStringLiteral("edtAPNUN"),
         joined({QStringLiteral("GPRS_UN"),
                 QStringLiteral("Username for the GPRS access point (APN), if required")})},
        {QStringLiteral("edtAPNPW"),
         joined({QStringLiteral("GPRS_PW"),
                 QStringLiteral("Password for the GPRS access point (APN), if required")})},
        {QStringLiteral("edtSMTPServer"),
         joined({QStringLiteral("SMTP_SRV"),
                 QStringLiteral("SMTP (outgoing mail) server address e.g. smtp.example.com")})},
        {QStringLiteral("cbSMTPMode"),
         joined({QStringLiteral("SMTP_MODE"), QStringLiteral("Unencrypted:\tSend email unencrypted"),
                 QStringLiteral("SSL:\t\tUse SSL encryption while sending email")})},
        {QStringLiteral("edtSMTPPort"),
         joined({QStringLiteral("SMTP_PORT"),
                 QStringLiteral("Port of the SMTP server e.g. 25 (unencrypted) or 465 (SSL)")})},
        {QStringLiteral("edtSMTPUN"),
         joined({QStringLiteral("SMTP_UN"), QStringLiteral("Username for the SMTP server")})},
        {QStringLiteral("edtSMTPPW"),
         joined({QStringLiteral("SMTP_PW"), QStringLiteral("Password for the SMTP server")})},
        {QStringLiteral("edtEmailFrom"),
         joined({QStringLiteral("SMTP_FROM"),
                 QStringLiteral("Senders email address e.g. recorder@example.com")})},
        {QStringLiteral("edtEmailTo"),
         joined({QStringLiteral("SMTP_TO"),
                 QStringLiteral("Receivers email address e.g. observer@example.org")})},
        {QStringLiteral("cbGSMSendMode"), timeModeHint(QStringLiteral("GSM_SENDMODE"))},
        {QStringLiteral("edtGSMSendTime"), timeFieldHint(QStringLiteral("GSM_SENDTIME"))},
        {QStringLiteral("lblGSMSendTime"),
         joined(
             {QStringLiteral("The status message can only be sent during the sleep time (sleep mode) of the "
                             "device."),
              QStringLiteral(
                  "The first status message will be sent after the end of the first recording time "
                  "window.")})},
    };
}

} // namespace

// The list is built on the first call. Initialisation of a function-local static happens once,
// even with concurrent first calls, and the returned reference stays valid for the rest of the
// program.
const QList<ParamHint> &CreationHints()
{
    static const QList<ParamHint> hints = buildCreationHints();
    return hints;
}

// Kept apart from CreationHints, so callers get this one entry on its own and not by searching the
// list. It is built once, on first call, and every call returns the same object.
const ParamHint &DelayDaysHint()
{
    static const ParamHint hint{
        QStringLiteral("edtDelayDays"),
        joined(
            {QStringLiteral("RECDLY_NRDAYS"),
             QStringLiteral("Enter the number of days (0..999) on which the time windows (one or both) are "
                            "performed."),
             QStringLiteral("0 = time control (delay) disabled")})};
    return hint;
}

// Gives the hint for one of the two location fields: the file key followed by the WGS84 or the
// Swiss grid description. Note that the Latitude row describes the Swiss grid y (east) value and
// the Longitude row the Swiss grid x (north) value, because in Swiss grid mode the fields show
// grid values while the file still holds WGS84.
QString LocationHint(LocationRow row, bool swissGrid)
{
    // Plain char pointers let the table be a static constant array of string literals, turned into
    // QString only when a hint is asked for.
    struct Texts
    {
        const char *key;
        const char *wgs84;
        const char *swissGrid;
    };
    // Rows are in the order LOC_LAT, LOC_LON. The lookup below indexes this array with the row's
    // integer value, so the row must convert to 0 or 1, and the table's order must match the
    // enum's.
    static const Texts texts[] = {
        {"LOC_LAT", "Latitude of the manual location in WGS84 degrees (north positive)",
         "Swiss grid y (east) of the manual location in CH1903 metres; the file keeps the location in WGS84"},
        {"LOC_LON", "Longitude of the manual location in WGS84 degrees (east positive)",
         "Swiss grid x (north) of the manual location in CH1903 metres; the file keeps the location in "
         "WGS84"},
    };
    const Texts &t = texts[int(row)];
    // QLatin1String is enough because all of these texts are plain ASCII. The key line stays the
    // same in both formats, and only the description changes with swissGrid.
    return joined({QLatin1String(t.key), QLatin1String(swissGrid ? t.swissGrid : t.wgs84)});
}

#pragma once

// The parameter file's keys as the device reads them, written out here rather
// than taken from the writer's own table, so that a test compares against
// something the writer did not make.
#include <QStringList>

namespace keylists {

// Every key of a NYKTOR C file, in the order it is written.
inline QStringList allKeysOfC()
{
    return QStringLiteral("SETUP_DISABLED TIMEZONE TIMEMODE BACKLIGHT_VAL DISPLAY_MODE CHARGER_MODE "
                          "FOLDER_MODE STATUS_MODE GPS_FORMAT LOC_LAT LOC_LON GPS_MODE GPS_INTERVAL "
                          "GSM_SMSMODE GSM_EMAILMODE GSM_NUMBER_CODE GSM_NUMBER GSM_SENDMODE GSM_SENDTIME "
                          "PLAYBACK_SPEED PLAYBACK_VOL PLAYBACK_MODE MONITORING SQUELCH MICTEST_MODE "
                          "PRETRIG_TIME_MS POSTTRIG_TIME_MS AUTOTRIG_MAXTIME_MS MANTRIG_MAXTIME_MS "
                          "POSTTRIG_IGNORE_S TRIG_MODE TRIG_NRBLOCKS TRIG_AUTOREC TRIG_PAR0 TRIG_PAR1 "
                          "TRIG_PAR2 TRIG_PAR3 TRIG_PAR4 TRIG_PAR5 TRIG_PAR6 TRIG_PAR7 TRIG_PAR8 TRIG_PAR9 "
                          "RECDLY_NRDAYS RECINTVL_MIN RECDLY_T1STARTMODE RECDLY_T1STOPMODE "
                          "RECDLY_T2STARTMODE RECDLY_T2STOPMODE RECDLY_T1START RECDLY_T1STOP "
                          "RECDLY_T2START RECDLY_T2STOP GPRS_APN GPRS_UN GPRS_PW SMTP_SRV SMTP_PORT "
                          "SMTP_MODE SMTP_UN SMTP_PW SMTP_FROM SMTP_TO DMCUSTOM_L1 DMCUSTOM_L2")
        .split(QLatin1Char(' '));
}

// The keys only a NYKTOR C file has.
inline QStringList onlyC()
{
    return {"GSM_SMSMODE", "GSM_EMAILMODE", "GSM_NUMBER_CODE", "GSM_NUMBER", "GSM_SENDMODE", "GSM_SENDTIME",
            "GPRS_APN",    "GPRS_UN",       "GPRS_PW",         "SMTP_SRV",   "SMTP_PORT",    "SMTP_MODE",
            "SMTP_UN",     "SMTP_PW",       "SMTP_FROM",       "SMTP_TO"};
}

// The keys a NYKTOR A file leaves out besides those.
inline QStringList notA()
{
    return {"BACKLIGHT_VAL", "DISPLAY_MODE", "CHARGER_MODE", "GPS_MODE", "GPS_INTERVAL", "PLAYBACK_SPEED",
            "PLAYBACK_VOL",  "PLAYBACK_MODE", "MONITORING",  "SQUELCH",  "DMCUSTOM_L1",  "DMCUSTOM_L2"};
}

} // namespace keylists

/*
 * Checks the parameter hints that the window attaches to its controls against a fixed table and
 * against exact texts. CreationHints() supplies the ordered list, and DelayDaysHint() supplies one
 * extra hint that is kept out of that list. The helpers lf() and hintOf() turn each hint into a
 * form that can be compared on any platform: lf() swaps PlatformLineBreak() for "\n", and hintOf()
 * finds a hint by control name. The tests then check order, line counts, line-break discipline,
 * shared and distinct explanations, the example hosts in the hints, and the display time of the
 * longest hint.
 */
#include "Helper.h"
#include "HintPlacement.h"
#include "ParamHints.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// One expected hint: which control carries it, what its first line reads, and how many lines it
// splits into.
struct Row
{
    // Compared with ParamHint::control after conversion from Latin-1, so it must be plain ASCII
    // object-name text.
    const char *control;
    // Compared with the text before the first PlatformLineBreak(); for most rows this is the
    // parameter's name, and for a few it is a whole sentence.
    const char *firstLine;
    // The number of parts that splitting the hint on PlatformLineBreak() gives, so a hint with no
    // break counts as 1.
    int lines;
};

// The hinted controls in the order the window attaches them, with the first
// line and the number of lines of each hint.
const Row creationRows[] = {
    {"edtDelayInterval", "RECINTVL_MIN", 2},
    {"cbxT1startMode", "RECDLY_T1STARTMODE", 4},
    {"edtT1Start", "RECDLY_T1START", 3},
    {"cbxT1stopMode", "RECDLY_T1STOPMODE", 4},
    {"edtT1Stop", "RECDLY_T1STOP", 3},
    {"cbxT2startMode", "RECDLY_T2STARTMODE", 4},
    {"edtT2Start", "RECDLY_T2START", 3},
    {"cbxT2stopMode", "RECDLY_T2STOPMODE", 4},
    {"edtT2Stop", "RECDLY_T2STOP", 3},
    {"lblOperationtimeC", "Estimated operation time on battery with current settings.", 1},
    {"lblOperationtime", "Rough estimation only.", 3},
    {"edtPreTrigger", "PRETRIG_TIME_MS", 2},
    {"edtPostTrigger", "POSTTRIG_TIME_MS", 2},
    {"edtAutoTriggerMax", "AUTOTRIG_MAXTIME_MS", 2},
    {"edtManTriggerMax", "MANTRIG_MAXTIME_MS", 2},
    {"edtPostTrigIgnore", "POSTTRIG_IGNORE_S", 2},
    {"cbxAutorec", "TRIG_AUTOREC", 3},
    {"edtTrigNrBlocks", "TRIG_NRBLOCKS", 2},
    {"edtTrigPar0", "TRIG_PAR0", 3},
    {"edtTrigPar1", "TRIG_PAR1", 3},
    {"edtTrigPar2", "TRIG_PAR2", 3},
    {"edtTrigPar3", "TRIG_PAR3", 2},
    {"edtTrigPar4", "TRIG_PAR4", 3},
    {"edtTrigPar5", "TRIG_PAR5", 3},
    {"edtTrigPar6", "TRIG_PAR6", 3},
    {"edtTrigPar7", "TRIG_PAR7", 2},
    {"edtTrigPar8", "TRIG_PAR8", 2},
    {"edtTrigPar9", "TRIG_PAR9", 2},
    {"edtTrigPar10", "TRIG_PAR10", 2},
    {"cbTriggerMode", "TRIG_MODE", 9},
    {"edtPlaybackVol", "PLAYBACK_VOL", 4},
    {"cbPBMode", "PLAYBACK_MODE", 3},
    {"cbMonitoring", "MONITORING", 5},
    {"edtPlaybackSpeed", "PLAYBACK_SPEED", 4},
    {"edtSquelch", "SQUELCH", 2},
    {"cbMicTestMode", "MICTEST_MODE", 3},
    {"cbGPSMode", "GPS_MODE", 8},
    {"edtGPSInterval", "GPS_INTERVAL", 2},
    {"edtLocLat", "LOC_LAT", 2},
    {"edtLocLon", "LOC_LON", 2},
    {"cbGPSFormat", "GPS_FORMAT", 2},
    {"cbTimeMode", "TIMEMODE", 3},
    {"edtTimezone", "TIMEZONE", 2},
    {"btnMap", "Choose manual location from a map", 1},
    {"cbFolders", "FOLDER_MODE", 6},
    {"cbxStatusFile", "STATUS_MODE", 2},
    {"edtBacklight", "BACKLIGHT_VAL", 2},
    {"cbBacklight", "BACKLIGHT_VAL", 2},
    {"cbxSetupLocked", "SETUP_DISABLED", 2},
    {"cbxPowerRelais", "CHARGER_MODE", 2},
    {"cbxDisplayMode", "DISPLAY_MODE", 6},
    {"edtDMCustom_L1", "DMCUSTOM_L1", 4},
    {"edtDMCustom_L2", "DMCUSTOM_L2", 4},
    {"cbxSolarMPPOff", "CHARGER_MODE", 2},
    {"cbxSMSStatus", "GSM_SMSMODE", 2},
    {"cbxSMSAlert", "GSM_SMSMODE", 2},
    {"cbxSMSTheft", "GSM_SMSMODE", 2},
    {"edtGSMNumberCode", "GSM_NUMBER_CODE", 3},
    {"edtGSMNumber", "GSM_NUMBER", 3},
    {"cbxEmailStatus", "GSM_EMAILMODE", 2},
    {"cbxEmailAlert", "GSM_EMAILMODE", 2},
    {"cbxEmailTheft", "GSM_EMAILMODE", 2},
    {"edtAPNServer", "GPRS_APN", 2},
    {"edtAPNUN", "GPRS_UN", 2},
    {"edtAPNPW", "GPRS_PW", 2},
    {"edtSMTPServer", "SMTP_SRV", 2},
    {"cbSMTPMode", "SMTP_MODE", 3},
    {"edtSMTPPort", "SMTP_PORT", 2},
    {"edtSMTPUN", "SMTP_UN", 2},
    {"edtSMTPPW", "SMTP_PW", 2},
    {"edtEmailFrom", "SMTP_FROM", 2},
    {"edtEmailTo", "SMTP_TO", 2},
    {"cbGSMSendMode", "GSM_SENDMODE", 4},
    {"edtGSMSendTime", "GSM_SENDTIME", 3},
    {"lblGSMSendTime",
     "The status message can only be sent during the sleep time (sleep mode) of the device.", 2},
};

// Takes the text by value, so replace() changes only the local copy and never the caller's string.
// Every platform break becomes "\n", which lets the expected texts below be written once for all
// platforms.
QString lf(QString text)
{
    return text.replace(PlatformLineBreak(), QStringLiteral("\n"));
}

// Searches CreationHints() first, then the separate DelayDaysHint(); the first match wins. An
// unknown control gives an empty string, so the comparisons fail instead of crashing.
QString hintOf(const QString &control)
{
    for (const ParamHint &h : CreationHints())
        if (h.control == control)
            return h.text;
    if (DelayDaysHint().control == control)
        return DelayDaysHint().text;
    return {};
}
} // namespace

class TestParamHints : public QObject
{
    Q_OBJECT
private slots:
    // The position in the table must match the position in CreationHints(), so an insertion or
    // reordering on either side shows up as a mismatch at that index.
    void creationHintsFollowTheTableInOrder()
    {
        const QList<ParamHint> &hints = CreationHints();
        // Equal sizes mean no hint was added or dropped without the table being updated; the loop
        // below then checks only indices both sides have.
        QCOMPARE(hints.size(), int(std::size(creationRows)));
        for (int i = 0; i < hints.size(); ++i) {
            const Row &row = creationRows[i];
            QCOMPARE(hints[i].control, QString::fromLatin1(row.control));
            // split() always yields at least one element, so first() is defined even for a hint
            // without breaks.
            const QStringList lines = hints[i].text.split(PlatformLineBreak());
            QCOMPARE(lines.first(), QString::fromUtf8(row.firstLine));
            // The control name is passed as the failure message, because a bare count mismatch
            // would not say which row broke.
            QVERIFY2(lines.size() == row.lines, row.control);
        }
    }

    // edtDelayDays is served only through DelayDaysHint(), so its text is checked here in full and
    // the loop below makes sure it is not in the creation list as well.
    void delayDaysHintComesAlone()
    {
        QCOMPARE(DelayDaysHint().control, QStringLiteral("edtDelayDays"));
        QCOMPARE(
            lf(DelayDaysHint().text),
            QStringLiteral("RECDLY_NRDAYS\n"
                           "Enter the number of days (0..999) on which the time windows (one or both) are "
                           "performed.\n"
                           "0 = time control (delay) disabled"));
        for (const ParamHint &h : CreationHints())
            QVERIFY(h.control != DelayDaysHint().control);
    }

    // Applies to the creation hints and the delay-days hint together, hence the copy with
    // DelayDaysHint() appended.
    void everyHintBreaksLinesWithThePlatformBreakOnly()
    {
        QList<ParamHint> all = CreationHints();
        all.append(DelayDaysHint());
        for (const ParamHint &h : all) {
            QVERIFY2(!h.text.isEmpty(), qPrintable(h.control));
            // A trailing break would leave an empty last line and add one to the line counts in
            // creationRows.
            QVERIFY2(!h.text.endsWith(PlatformLineBreak()), qPrintable(h.control));
            QString rest = h.text;
            // Once every platform break is removed, any '\n' or '\r' that remains is a break of
            // another style mixed into the text.
            rest.remove(PlatformLineBreak());
            QVERIFY2(!rest.contains(QLatin1Char('\n')) && !rest.contains(QLatin1Char('\r')),
                     qPrintable(h.control));
            // Rejects blank lines and lines of only whitespace, such as two breaks in a row or a
            // line holding nothing but a tab.
            for (const QString &line : h.text.split(PlatformLineBreak()))
                QVERIFY2(!line.trimmed().isEmpty(), qPrintable(h.control));
        }
    }

    void exactTexts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("tabs") << "edtT1Start"
                              << "RECDLY_T1START\nFixed:\t\tTime\nSunset/Sunrise:\tOffset";
        QTest::newRow("degree sign")
            << "lblOperationtime"
            << QStringLiteral(
                   "Rough estimation only.\n"
                   "Real operation time depends on temperature, nbr of recordings, battery condition, "
                   "etc.\n"
                   "Indicated values apply to 25\u00B0C, no recordings, new battery.");
        QTest::newRow("en dash")
            << "cbFolders"
            << QStringLiteral("FOLDER_MODE\nStore recording in folders\n"
                              "None:\tNo folders used, all data is stored in the root folder of the SD card\n"
                              "Daily:\tUse a new folder daily (12:00 \u2013 12:00): NKyyyymmdd\n"
                              "Weekly:\tUse a new folder weekly (Mo 12:00 \u2013 Mo 12:00): NKyyyWww\n"
                              "Monthly:\tUse a new folder monthly (1. 12:00 \u2013 1. 12:00): Nkyyyymm");
        QTest::newRow("up-down arrow")
            << "edtDMCustom_L2"
            << QStringLiteral(
                   "DMCUSTOM_L2\nCustom display configuration:\nEnter field codes for LCD line 2.\n"
                   "Click \"\u2195\" button to add a new field code from the list. Custom delimiter "
                   "characters are allowed.");
        QTest::newRow("continued lines")
            << "cbGPSMode"
            << QStringLiteral(
                   "GPS_MODE\nOff:\t\tposition determination disabled\n"
                   "On:\t\tposition determination enabled\n"
                   "On w/GPX track:\tposition determination and track recording (GPX) enabled\n"
                   "Off w/ManLoc:\tposition determination disabled, position of LOC_LAT/LOC_LON is "
                   "stored as recording\n"
                   "\t\tposition into the XML file\n"
                   "Off w/StartLoc:\tposition determination disabled, position of LOC_LAT/LOC_LON is "
                   "updated when start\n"
                   "\t\trecording mode and stored as recording position into the XML file");
        QTest::newRow("one line") << "btnMap"
                                  << "Choose manual location from a map";
        QTest::newRow("interval") << "edtDelayInterval"
                                  << QStringLiteral(
                                         "RECINTVL_MIN\n"
                                         "Interval time between single recordings (in one minute steps)");
        QTest::newRow("time mode list")
            << "cbxT1startMode"
            << QStringLiteral(
                   "RECDLY_T1STARTMODE\n"
                   "Fixed:\tFixed time\n"
                   "Sunset:\tTime of sunset at manual location (LOC_LAT/LOC_LON) of the respective day\n"
                   "Sunrise:\tTime of sunrise at manual location (LOC_LAT/LOC_LON) of the respective day");
        QTest::newRow("long line") << "edtPostTrigIgnore"
                                   << QStringLiteral(
                                          "POSTTRIG_IGNORE_S\n"
                                          "After a recording was made, for the next n seconds trigger events "
                                          "with the same frequency (+/- 5 kHz) are ignored and no new "
                                          "recording is started. Other frequencies trigger as usual.");
        QTest::newRow("switch frame")
            << "cbxAutorec"
            << QStringLiteral("TRIG_AUTOREC\n"
                              "Manual:\tA trigger event does not start recording\n"
                              "Auto:\tA trigger event automatically starts and stops the recording");
        QTest::newRow("crest factor") << "edtTrigPar0"
                                      << QStringLiteral("TRIG_PAR0\n"
                                                        "Minimal Crest factor as trigger condition\n"
                                                        "Lower values trigger easier");
        QTest::newRow("decimal comma") << "edtTrigPar3"
                                       << QStringLiteral("TRIG_PAR3\n"
                                                         "Factor for the lowest frequency, that still may "
                                                         "elicit a trigger event (Factor times 1,22 kHz)");
        QTest::newRow("trigger modes")
            << "cbTriggerMode"
            << QStringLiteral("TRIG_MODE\n"
                              "Manual:\t\tStart/Stop recording via key press.\n"
                              "Continuous:\tContinuous recording until SD card is full. In chunks of length "
                              "of the manual trigger max.\n"
                              "\t\ttime setting.\n"
                              "CrestAdv:\tResponds to all loud, narrow noises like bat calls, sensitivity to "
                              "disturbing noise minimized.\n"
                              "Crest:\t\tResponds to all loud, narrow noises like bat calls, but also "
                              "technical noise and insects.\n"
                              "Period:\t\tThe difference in sound production of bats (vocal cords) and "
                              "insects (stridulation) affects\n"
                              "\t\tthe continuity period. The trigger period takes advantage of this.\n"
                              "SD:\t\tResponds to harmonic (sinusoid) signals (bats) only.");
        QTest::newRow("volume") << "edtPlaybackVol"
                                << QStringLiteral("PLAYBACK_VOL\n"
                                                  "Headphones/Speaker-Volume\n"
                                                  "0 = mute\n"
                                                  "9 = very loud");
        QTest::newRow("monitoring")
            << "cbMonitoring"
            << QStringLiteral("MONITORING\n"
                              "Live monitoring (mixer output)\n"
                              "Off:\t\tLive monitoring disabled\n"
                              "On Auto:\t\tLive monitoring enabled, frequency is set automatically\n"
                              "On Manual:\tLive monitoring enabled, frequency must be set manually");
        QTest::newRow("playback speed") << "edtPlaybackSpeed"
                                        << QStringLiteral("PLAYBACK_SPEED\n"
                                                          "1: real-time\n"
                                                          "2: half speed\n"
                                                          "etc.");
        // The explanation line here is the literal "n/a", which pins that exact content.
        QTest::newRow("wireless status") << "cbxStatusFile"
                                         << QStringLiteral("STATUS_MODE\n"
                                                           "n/a");
        QTest::newRow("display modes")
            << "cbxDisplayMode"
            << QStringLiteral(
                   "DISPLAY_MODE\n"
                   "LC display mode:\n"
                   "Auto All:\t\tCycle all information fields\n"
                   "Auto Rec:\tShow: recording information, time, battery; cycle: temperature, GPS, SD card\n"
                   "Auto GPS:\tShow: location information time, battery; cycle: temperature, #recs, SD card\n"
                   "Custom:\t\tSetup displayed fields yourself");
        QTest::newRow("status message")
            << "cbxSMSStatus"
            << QStringLiteral("GSM_SMSMODE\n"
                              "Everyday at the configured time a message is sent with status information");
        QTest::newRow("number prefix")
            << "edtGSMNumberCode"
            << QStringLiteral("GSM_NUMBER_CODE\n"
                              "Telephone number prefix (International format) without the leading +\n"
                              "e.g. 4179");
        QTest::newRow("number") << "edtGSMNumber"
                                << QStringLiteral("GSM_NUMBER\n"
                                                  "Telephone number without prefix\n"
                                                  "e.g. 1234567");
        QTest::newRow("SMTP mode") << "cbSMTPMode"
                                   << QStringLiteral("SMTP_MODE\n"
                                                     "Unencrypted:\tSend email unencrypted\n"
                                                     "SSL:\t\tUse SSL encryption while sending email");
        QTest::newRow("send time label")
            << "lblGSMSendTime"
            << QStringLiteral(
                   "The status message can only be sent during the sleep time (sleep mode) of the device.\n"
                   "The first status message will be sent after the end of the first recording time window.");
    }

    // The actual hint goes through lf() and the expected one does not, because the expected texts
    // are already written with "\n".
    void exactTexts()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QCOMPARE(lf(hintOf(control)), text);
    }

    // Rows that share their explanation differ in the first line only.
    void sharedExplanations_data()
    {
        // Each row lists controls whose hints must agree from the second line on, while their
        // first lines may differ.
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("mode lists") << QStringList{"cbxT1startMode", "cbxT1stopMode", "cbxT2startMode",
                                                   "cbxT2stopMode", "cbGSMSendMode"};
        QTest::newRow("time fields") << QStringList{"edtT1Start", "edtT1Stop", "edtT2Start", "edtT2Stop",
                                                    "edtGSMSendTime"};
        QTest::newRow("crest factor") << QStringList{"edtTrigPar0", "edtTrigPar6"};
        QTest::newRow("status message") << QStringList{"cbxSMSStatus", "cbxEmailStatus"};
        QTest::newRow("alert message") << QStringList{"cbxSMSAlert", "cbxEmailAlert"};
        QTest::newRow("theft message") << QStringList{"cbxSMSTheft", "cbxEmailTheft"};
    }

    // The first control of each row is the reference; comparing it with itself always passes, so
    // the loop does not need to skip it.
    void sharedExplanations()
    {
        QFETCH(QStringList, controls);
        // Drops the first line, which holds the parameter name. For an unknown control, the empty
        // hint splits into one empty line, so this gives an empty list.
        const auto explanation = [](const QString &control) {
            QStringList lines = hintOf(control).split(PlatformLineBreak());
            lines.removeFirst();
            return lines;
        };
        for (const QString &c : controls)
            QCOMPARE(explanation(c), explanation(controls.first()));
    }

    // The three SMS switches share GSM_SMSMODE as their first line, so their full texts can differ
    // only in the explanation.
    void messageSwitchesHaveTheirOwnExplanation()
    {
        QStringList sms{hintOf("cbxSMSStatus"), hintOf("cbxSMSAlert"), hintOf("cbxSMSTheft")};
        // removeDuplicates() returns how many entries it removed; 0 means all three texts are
        // pairwise different.
        QCOMPARE(sms.removeDuplicates(), 0);
    }

    void examplesUseReservedDomains_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("APN") << "edtAPNServer";
        QTest::newRow("SMTP server") << "edtSMTPServer";
        QTest::newRow("sender") << "edtEmailFrom";
        QTest::newRow("receiver") << "edtEmailTo";
    }

    // Only the last line of each listed hint is checked, and it must end in an "e.g. " example.
    void examplesUseReservedDomains()
    {
        QFETCH(QString, control);
        const QString line = hintOf(control).split(PlatformLineBreak()).last();
        const QRegularExpression host(QStringLiteral("e\\.g\\. (?:\\S+@)?(\\S+)$"));
        const QRegularExpressionMatch m = host.match(line);
        // Reports the whole line when it does not end in the "e.g." form at all.
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // Accepts a host that is example.com, example.net or example.org, or a subdomain of one of
        // them, or a host ending in ".example". "mail.example.org" passes through the "(^|\.)"
        // branch.
        QVERIFY2(QRegularExpression(QStringLiteral("(^|\\.)example\\.(com|net|org)$|\\.example$"))
                     .match(m.captured(1))
                     .hasMatch(),
                 qPrintable(line));
    }

    // The longest hint stays on screen for half a minute.
    void triggerModeHintLength()
    {
        const QString text = hintOf("cbTriggerMode");
        // Matches the 9 lines that creationRows gives cbTriggerMode, so it has 8 breaks.
        const int breaks = 8;
        // After lf() each break counts as one character, so 604 is the length with single "\n"
        // breaks.
        QCOMPARE(lf(text).size(), 604);
        // Each break adds its width minus one to the length. With a two-character break this is
        // 604 + 8 × 1 = 612; with "\n" it stays 604.
        QCOMPARE(text.size(), 604 + breaks * (PlatformLineBreak().size() - 1));
#ifndef Q_OS_WIN
        // The expected time is pinned separately for each platform, because the hint's length
        // depends on the width of PlatformLineBreak(), as the comparison above accounts for.
        QCOMPARE(HintDisplayTime(3000, true, text), 30180);
#else
        QCOMPARE(HintDisplayTime(3000, true, text), 30540);
#endif
    }
};

// Runs the tests under a QCoreApplication, so the hints are checked without creating any widgets.
QTEST_GUILESS_MAIN(TestParamHints)
#include "tst_paramhints.moc"

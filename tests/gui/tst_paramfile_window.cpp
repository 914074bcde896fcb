// Reading and writing parameter files through the main window.
#include "Helper.h"
#include "ParamFileTestKit.h"
#include "ParamKeyLists.h"
#include "SwissGrid.h"

#include <QLayout>
#include <QRegularExpression>

using namespace kit;

// Qt Test class whose private slots each run as one test; a slot ending in _data fills rows that
// QFETCH reads in the slot of the same name. Tests open parameter files into a TForm1 window, save
// them back and compare bytes, element texts or widget values, using the temporary folder m_dir
// and the file helpers alongside it.
class TestParamFileWindow : public QObject, protected WindowFileFixture
{
    Q_OBJECT

private slots:
    // Runs once before every test: it stops the run if the temporary folder could not be made, and
    // fixes the default locale to Swiss German so that every window built later parses and formats
    // under the same locale.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    }

    // A file the writer wrote opens and saves back byte for byte, whatever
    // its location: no value may drift on its way through the window.
    void writtenFilesRoundTrip_data()
    {
        // Each row pairs a fixture file with the device type its open must select; the type is
        // kept as int so that it can sit in a test column and be compared against the form's type
        // at the QCOMPARE below.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("NYKTOR") << "NYKCONF.xml" << int(dtNYKTOR);
        QTest::newRow("NYKTOR C") << "NYKCCONF.xml" << int(dtNYKTOR_C);
        QTest::newRow("NYKTOR A") << "NYKACONF.xml" << int(dtNYKTOR_A);
    }

    void writtenFilesRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        // Only the C and A rows go through NYK_NEEDS_DEVICE_TYPES; the plain NYKTOR row runs
        // without it.
        if (type != dtNYKTOR)
            NYK_NEEDS_DEVICE_TYPES();
        // An empty read here would let the byte comparisons below pass on nothing, so the fixture
        // must hold data; the copy in the temporary folder is what gets overwritten.
        const QByteArray original = readBytes(fixture(name));
        QVERIFY(!original.isEmpty());
        const QString path = writeTemp(original);

        TForm1 form;
        openQuietly(form, path);
        QCOMPARE(int(form.FCurrentDevType), type);
        // saveConfirmed returns the texts of the boxes shown during the save; a list holding only
        // the saved message proves that no warning came up.
        QCOMPARE(saveConfirmed(form, path),
                 QStringList({QStringLiteral("Parameters saved to %1.").arg(path)}));
        QCOMPARE(readBytes(path), original);
        QVERIFY(!form.FChanged);

        // And once more from a fresh window.
        TForm1 again;
        openQuietly(again, path);
        saveConfirmed(again, path);
        QCOMPARE(readBytes(path), original);
    }

    // Files of older generations read with their fixed fallbacks and the
    // factory values, and are written back in the latest form.
    void olderGenerationsAreWrittenInTheLatestForm_data()
    {
        // Each name stands for two fixtures, name.xml as read and name.expected.xml as the latest
        // form that saving must produce.
        QTest::addColumn<QString>("name");
        QTest::newRow("NYKTOR, no marker") << "gen_none";
        QTest::newRow("NYKTOR C, time-frame modes only") << "gen_t1start";
        QTest::newRow("NYKTOR A, microphone test and ignore time") << "gen_mictest_ignore";
    }

    void olderGenerationsAreWrittenInTheLatestForm()
    {
        NYK_NEEDS_DEVICE_TYPES(); // the factory values come with the device types
        QFETCH(QString, name);
        // The input is a copy opened from the temporary folder; the last comparison proves that
        // saving to a different path left that copy untouched.
        const QString input = writeTemp(readBytes(fixture(name + ".xml")));
        TForm1 form;
        openQuietly(form, input);
        const QString output = tempPath();
        saveConfirmed(form, output);
        // Compared as text rather than bytes so that a mismatch prints readable XML.
        QCOMPARE(QString::fromUtf8(readBytes(output)),
                 QString::fromUtf8(readBytes(fixture(name + ".expected.xml"))));
        QCOMPARE(readBytes(input), readBytes(fixture(name + ".xml")));
    }

    void emptyRootReadsTheFixedDefaults()
    {
        TForm1 form;
        // The answerer records every box shown while it lives; an empty list afterwards proves the
        // open raised none.
        ModalAnswerer answerer;
        const QString path = openSnippet(form, "");
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(form.lblLocation->text(), path);
        for (ComboBox *mode :
             {form.cbxT1startMode, form.cbxT1stopMode, form.cbxT2startMode, form.cbxT2stopMode})
            QCOMPARE(mode->currentIndex(), 0);
        for (QLineEdit *time : {form.edtT1Start, form.edtT1Stop, form.edtT2Start, form.edtT2Stop})
            QCOMPARE(time->text(), QString());
        // These are the values the window falls back to when no key is present; index 3 for the
        // trigger mode is also what an unreadable trigger mode gives in triggerModeOfOlderFiles.
        QCOMPARE(form.cbTriggerMode->currentIndex(), 3);
        QVERIFY(form.cbxAutorec->getIsChecked());
        QCOMPARE(form.edtTrigPar6->value(), 7.0);
        QCOMPARE(form.edtTrigPar7->value(), 15.0);
        QCOMPARE(form.edtTrigPar8->value(), 155.0);
        QCOMPARE(form.edtTrigPar9->value(), 5.0);
        QCOMPARE(form.edtManTriggerMax->value(), 10000.0);
        QCOMPARE(form.FLat, 47.2);
        QCOMPARE(form.FLon, 7.4);
        QCOMPARE(form.cbFolders->currentIndex(), 0);
        QVERIFY(!form.cbxStatusFile->isChecked());
        QCOMPARE(form.edtBacklight->value(), 10.0);
        QVERIFY(!form.cbxSetupLocked->getIsChecked());
        QCOMPARE(form.edtTimezone->value(), 2.0);
        QCOMPARE(form.edtTrigNrBlocks->value(), 2.0);
        QVERIFY(!form.FChanged);
    }

    void triggerModeOfOlderFiles_data()
    {
        QTest::addColumn<QByteArray>("inner");
        QTest::addColumn<int>("position");
        // With the TRIG_PAR6 marker the stored number is the list position itself; without it the
        // position is one higher, so 2 gives 3 and 5 gives 6, a negative value gives 0, a word
        // gives the default 3, and the largest int leaves no entry selected (-1).
        QTest::newRow("2 with marker") << QByteArray("<TRIG_PAR6/><TRIG_MODE>2</TRIG_MODE>") << 2;
        QTest::newRow("2 without marker") << QByteArray("<TRIG_MODE>2</TRIG_MODE>") << 3;
        QTest::newRow("5 without marker") << QByteArray("<TRIG_MODE>5</TRIG_MODE>") << 6;
        QTest::newRow("negative without marker") << QByteArray("<TRIG_MODE>-4</TRIG_MODE>") << 0;
        QTest::newRow("word without marker") << QByteArray("<TRIG_MODE>Crest</TRIG_MODE>") << 3;
        QTest::newRow("largest without marker") << QByteArray("<TRIG_MODE>2147483647</TRIG_MODE>") << -1;
    }

    void triggerModeOfOlderFiles()
    {
        QFETCH(QByteArray, inner);
        QFETCH(int, position);
        TForm1 form;
        const QString path = openSnippet(form, inner);
        QCOMPARE(form.cbTriggerMode->currentIndex(), position);
        saveConfirmed(form, path);
        // The save writes the current index unchanged, so each older value comes back in the file
        // as its new position, -1 included.
        QCOMPARE(elementText(path, "TRIG_MODE"), QString::number(position));
    }

    // The location read is shown in the file's coordinate format, with the
    // Swiss grid pair computed from it.
    void locationIsShownAsRead()
    {
        TForm1 form;
        openQuietly(form, writeTemp(readBytes(fixture("NYKCONF.xml"))));
        // The fixture stores coordinate format 1; the expected grid pair comes from the same
        // ConvWGS84toCH1903 call the test uses, so this checks how the window wires the values
        // together rather than the conversion itself.
        QCOMPARE(form.cbGPSFormat->currentIndex(), 1);
        QCOMPARE(form.FLat, 47.1234);
        QCOMPARE(form.FLon, 8.5432);
        int x = 0, y = 0;
        ConvWGS84toCH1903(x, y, 47.1234, 8.5432);
        QCOMPARE(form.FxCH1903, x);
        QCOMPARE(form.FyCH1903, y);
        // The grid y value goes to the latitude box and x to the longitude box, in that crossed
        // order.
        QCOMPARE(form.edtLocLat->value(), double(y));
        QCOMPARE(form.edtLocLon->value(), double(x));
    }

    void markersGateTheirKeys_data()
    {
        QTest::addColumn<QByteArray>("inner");
        QTest::addColumn<QString>("control");
        QTest::addColumn<double>("value");
        // An empty POSTTRIG_IGNORE_S element still counts as present and reads as 3600; with text
        // it reads that number.
        QTest::newRow("empty ignore time")
            << QByteArray("<POSTTRIG_IGNORE_S/>") << "edtPostTrigIgnore" << 3600.0;
        QTest::newRow("ignore time read")
            << QByteArray("<POSTTRIG_IGNORE_S>20</POSTTRIG_IGNORE_S>") << "edtPostTrigIgnore" << 20.0;
        // An empty TRIG_PAR6 element is enough to act as the marker; TRIG_PAR7 is only read after
        // it, otherwise 40 is ignored and the default 15 stays.
        QTest::newRow("empty marker counts") << QByteArray("<TRIG_PAR6/>") << "edtTrigPar6" << 7.0;
        QTest::newRow("par7 needs TRIG_PAR6")
            << QByteArray("<TRIG_PAR7>40</TRIG_PAR7>") << "edtTrigPar7" << 15.0;
        QTest::newRow("par7 with TRIG_PAR6")
            << QByteArray("<TRIG_PAR6/><TRIG_PAR7>40</TRIG_PAR7>") << "edtTrigPar7" << 40.0;
        // LOC_LAT is ignored without the RECDLY_T1STARTMODE marker, so 10000 leaves the default
        // 47.2; with the marker the stored integer is divided by 10000, so -338688 gives -33.8688.
        QTest::newRow("location needs its marker")
            << QByteArray("<LOC_LAT>10000</LOC_LAT>") << "FLat" << 47.2;
        QTest::newRow("southern location")
            << QByteArray("<RECDLY_T1STARTMODE>0</RECDLY_T1STARTMODE><LOC_LAT>-338688</LOC_LAT>") << "FLat"
            << -33.8688;
        // When a key appears twice, the first occurrence wins: 3, not 4.
        QTest::newRow("first of two")
            << QByteArray("<TIMEZONE>3</TIMEZONE><TIMEZONE>4</TIMEZONE>") << "edtTimezone" << 3.0;
        // Without the MICTEST_MODE marker the old BACKLIGHT_MODE is mapped, 0 to 0 and 2 to 100;
        // with the marker BACKLIGHT_VAL 55 is used and BACKLIGHT_MODE is not.
        QTest::newRow("old backlight 0")
            << QByteArray("<BACKLIGHT_MODE>0</BACKLIGHT_MODE>") << "edtBacklight" << 0.0;
        QTest::newRow("old backlight 2")
            << QByteArray("<BACKLIGHT_MODE>2</BACKLIGHT_MODE>") << "edtBacklight" << 100.0;
        QTest::newRow("new backlight beats old")
            << QByteArray(
                   "<MICTEST_MODE/><BACKLIGHT_VAL>55</BACKLIGHT_VAL><BACKLIGHT_MODE>2</BACKLIGHT_MODE>")
            << "edtBacklight" << 55.0;
        // Values beyond a box's range are clamped to its maximum: 5000 days become 999.
        QTest::newRow("over range to the maximum")
            << QByteArray("<RECDLY_NRDAYS>5000</RECDLY_NRDAYS>") << "edtDelayDays" << 999.0;
    }

    void markersGateTheirKeys()
    {
        QFETCH(QByteArray, inner);
        QFETCH(QString, control);
        QFETCH(double, value);
        TForm1 form;
        ModalAnswerer answerer;
        openSnippet(form, inner);
        QCOMPARE(answerer.texts(), QStringList());
        // FLat is a field, not a widget, so it is read directly; every other name must match the
        // objectName of a SpinBox, which findChild looks up.
        if (control == QLatin1String("FLat"))
            QCOMPARE(form.FLat, value);
        else
            QCOMPARE(form.findChild<SpinBox *>(control)->value(), value);
    }

    void integerAndFlagTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("timezone");
        QTest::addColumn<bool>("locked");
        // The same text goes into TIMEZONE and SETUP_DISABLED. The timezone accepts leading zeros,
        // a plus sign, leading blanks, and hex written with $ or 0x; a trailing blank, a decimal
        // point, an exponent, a word or an empty text fall back to the default 2.
        QTest::newRow("12") << "12" << 12 << false;
        QTest::newRow("012") << "012" << 12 << false;
        QTest::newRow("+12") << "+12" << 12 << false;
        QTest::newRow("leading blanks") << "  12" << 12 << false;
        QTest::newRow("trailing blank") << "12 " << 2 << false;
        QTest::newRow("12.0") << "12.0" << 2 << false;
        QTest::newRow("1e3") << "1e3" << 2 << false;
        QTest::newRow("hex") << "$A" << 10 << false;
        QTest::newRow("0x hex") << "0xA" << 10 << false;
        // The lock is set only by the exact text "1": "01", " 1", "1 " and "true" leave it off,
        // even though " 1" still reads as timezone 1.
        QTest::newRow("1") << "1" << 1 << true;
        QTest::newRow("01") << "01" << 1 << false;
        QTest::newRow("true") << "true" << 2 << false;
        QTest::newRow("1 blank") << "1 " << 2 << false;
        QTest::newRow("blank 1") << " 1" << 1 << false;
        QTest::newRow("empty") << "" << 2 << false;
    }

    void integerAndFlagTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, timezone);
        QFETCH(bool, locked);
        TForm1 form;
        const QByteArray t = text.toUtf8();
        openSnippet(form, "<TIMEZONE>" + t + "</TIMEZONE><SETUP_DISABLED>" + t + "</SETUP_DISABLED>");
        QCOMPARE(form.edtTimezone->value(), double(timezone));
        QCOMPARE(form.cbxSetupLocked->getIsChecked(), locked);
    }

    void chargerModeOfTypeC_data()
    {
        QTest::addColumn<QByteArray>("inner");
        QTest::addColumn<bool>("powerRelais");
        QTest::addColumn<bool>("solar");
        // CHARGER_MODE 3 turns the power relay on only when the MICTEST_MODE marker is present,
        // and mode 2 leaves it off; the solar check is on in every row.
        QTest::newRow("with marker") << QByteArray("<MICTEST_MODE/><CHARGER_MODE>3</CHARGER_MODE>") << true
                                     << true;
        QTest::newRow("without marker") << QByteArray("<CHARGER_MODE>3</CHARGER_MODE>") << false << true;
        QTest::newRow("12V only") << QByteArray("<MICTEST_MODE/><CHARGER_MODE>2</CHARGER_MODE>") << false
                                  << true;
    }

    void chargerModeOfTypeC()
    {
        NYK_NEEDS_DEVICE_TYPES();
        QFETCH(QByteArray, inner);
        QFETCH(bool, powerRelais);
        QFETCH(bool, solar);
        TForm1 form;
        // The snippet is wrapped in a NykCConf root instead of the one used by the other snippets.
        openSnippet(form, inner, "NykCConf");
        QCOMPARE(form.cbxPowerRelais->getIsChecked(), powerRelais);
        QCOMPARE(form.cbxSolarMPPOff->getIsChecked(), solar);
    }

    void messageBits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<bool>>("on");
        // The number is a bit set in the order status, alert, theft: 6 is binary 110, so alert and
        // theft are on; -1 has every bit set; a word reads as 0.
        QTest::newRow("6") << QByteArray("6") << QList<bool>{false, true, true};
        QTest::newRow("-1") << QByteArray("-1") << QList<bool>{true, true, true};
        QTest::newRow("word") << QByteArray("all") << QList<bool>{false, false, false};
    }

    void messageBits()
    {
        NYK_NEEDS_DEVICE_TYPES();
        QFETCH(QByteArray, text);
        QFETCH(QList<bool>, on);
        TForm1 form;
        openSnippet(form,
                    "<GSM_SMSMODE>" + text + "</GSM_SMSMODE><GSM_EMAILMODE>" + text + "</GSM_EMAILMODE>",
                    "NykCConf");
        QCOMPARE(QList<bool>({form.cbxSMSStatus->getIsChecked(), form.cbxSMSAlert->getIsChecked(),
                              form.cbxSMSTheft->getIsChecked()}),
                 on);
        QCOMPARE(QList<bool>({form.cbxEmailStatus->getIsChecked(), form.cbxEmailAlert->getIsChecked(),
                              form.cbxEmailTheft->getIsChecked()}),
                 on);
    }

    void textsAreCutByTheirFields()
    {
        NYK_NEEDS_DEVICE_TYPES();
        TForm1 form;
        // The number keeps only its digits, so "+41 79 1" becomes 41791. The code is cut to 9 of
        // its 11 digits, the custom line to 16 of its 20 letters, and the decoded 40-letter user
        // name to 38.
        openSnippet(form,
                    "<POSTTRIG_IGNORE_S/><GSM_NUMBER>+41 79 1</GSM_NUMBER>"
                    "<GSM_NUMBER_CODE>12345678901</GSM_NUMBER_CODE>"
                    "<DMCUSTOM_L1>abcdefghijklmnopqrst</DMCUSTOM_L1>"
                    "<GPRS_UN>" +
                        QByteArray("a").repeated(40).toBase64() + "</GPRS_UN>",
                    "NykCConf");
        QCOMPARE(form.edtGSMNumber->text(), QStringLiteral("41791"));
        QCOMPARE(form.edtGSMNumberCode->text(), QStringLiteral("123456789"));
        QCOMPARE(form.edtDMCustom_L1->text(), QStringLiteral("abcdefghijklmnop"));
        QCOMPARE(form.edtAPNUN->text(), QString(38, QLatin1Char('a')));
    }

    void credentialsAreDecoded()
    {
        NYK_NEEDS_DEVICE_TYPES();
        TForm1 form;
        // Line breaks inside the encoded password, CR LF as well as LF, are skipped while
        // decoding; the unpadded "w6Q" still decodes, to the letter shown; an empty element gives
        // an empty text.
        openSnippet(form, "<GPRS_PW>cGFz\r\nc3dv\ncmQ=</GPRS_PW><SMTP_UN>w6Q</SMTP_UN><SMTP_PW/>",
                    "NykCConf");
        QCOMPARE(form.edtAPNPW->text(), QStringLiteral("password"));
        QCOMPARE(form.edtSMTPUN->text(), QStringLiteral("\u00e4"));
        QCOMPARE(form.edtSMTPPW->text(), QString());
    }

    // An open lays the window out once at its end; what the user then sees
    // must be what laying the whole window out afresh gives, also when the
    // open switches the device type and resizes the sections.
    void openedWindowIsLaidOutAsAFreshOne_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("NYKTOR, then C") << "NYKCONF.xml"
                                        << "NYKCCONF.xml";
        QTest::newRow("C, then A") << "NYKCCONF.xml"
                                   << "NYKACONF.xml";
        QTest::newRow("C, then C") << "NYKCCONF.xml"
                                   << "NYKCCONF.xml";
        QTest::newRow("A, then NYKTOR") << "NYKACONF.xml"
                                        << "NYKCONF.xml";
    }

    void openedWindowIsLaidOutAsAFreshOne()
    {
        NYK_NEEDS_DEVICE_TYPES();
        QFETCH(QString, first);
        QFETCH(QString, second);
        TForm1 form;
        // The window must be shown and exposed so that its layouts run against real sizes.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const auto geometries = [&form] {
            // A caption that widens the shared caption column lays the other
            // sections out in a second pass.
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::processEvents();
            QList<QRect> rects;
            for (const QWidget *widget : form.findChildren<QWidget *>())
                rects.append(widget->isVisibleTo(&form) ? widget->geometry() : QRect());
            return rects;
        };
        openQuietly(form, writeTemp(readBytes(fixture(first))));
        // The geometries of the first file are thrown away; the call only lets the layout settle
        // before the second open.
        geometries();
        openQuietly(form, writeTemp(readBytes(fixture(second))));
        const QList<QRect> afterOpen = geometries();

        // Invalidating every layout forces a full layout pass, whose result must match what the
        // open left on screen.
        for (QLayout *layout : form.findChildren<QLayout *>())
            layout->invalidate();
        QCOMPARE(afterOpen, geometries());
    }

    // --- Writer --------------------------------------------------------------

    void savingTwiceGivesTheSameBytes()
    {
        TForm1 form;
        openQuietly(form, writeTemp(readBytes(fixture("NYKCONF.xml"))));
        // The blanks around the custom line are kept in the file verbatim, unlike the server and
        // address fields, which are trimmed on save.
        form.edtDMCustom_L1->setText(QStringLiteral(" x "));
        const QString first = tempPath(), second = tempPath();
        saveConfirmed(form, first);
        saveConfirmed(form, second);
        QCOMPARE(readBytes(first), readBytes(second));
        QCOMPARE(elementText(first, "DMCUSTOM_L1"), QStringLiteral(" x "));
    }

    void writesTheTypesOwnKeys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("backlight");
        // The backlight column is what BACKLIGHT_VAL must hold: NYKTOR writes the box value 35, C
        // writes the list index 2, and A writes no such element, which the has() check confirms.
        QTest::newRow("NYKTOR") << int(dtNYKTOR) << "35";
        QTest::newRow("NYKTOR C") << int(dtNYKTOR_C) << "2";
        QTest::newRow("NYKTOR A") << int(dtNYKTOR_A) << "";
    }

    void writesTheTypesOwnKeys()
    {
        QFETCH(int, type);
        QFETCH(QString, backlight);
        if (type != dtNYKTOR)
            NYK_NEEDS_DEVICE_TYPES();
        TForm1 form;
        // SwitchMode sets the device type without any file being opened, so the save writes the
        // type's keys from the window's current values.
        form.SwitchMode(TDevType(type));
        form.edtBacklight->setValue(35);
        form.cbBacklight->setCurrentIndex(2);
        form.edtTimezone->setValue(-5);
        const QString path = tempPath();
        QCOMPARE(saveConfirmed(form, path).size(), 1);

        const ParamDocument doc = ParamDocument::parse(readBytes(path));
        QCOMPARE(doc.rootName(), QLatin1String(devTypeInfo(TDevType(type)).rootElement));
        QCOMPARE(doc.element("BACKLIGHT_VAL").text, backlight);
        QCOMPARE(doc.has("BACKLIGHT_VAL"), !backlight.isEmpty());
        QCOMPARE(doc.element("TIMEZONE").text, QStringLiteral("-5"));
        // All four markers are written for every type, so a saved file is always read as the
        // latest form.
        QCOMPARE(doc.markers(), mkTrigPar6 | mkT1StartMode | mkMicTest | mkPostTrigIgnore);
        // The device reads the keys in this order.
        QStringList expected = keylists::allKeysOfC();
        for (const QString &key : type == dtNYKTOR_C ? QStringList() : keylists::onlyC())
            expected.removeOne(key);
        for (const QString &key : type == dtNYKTOR_A ? keylists::notA() : QStringList())
            expected.removeOne(key);
        QCOMPARE(expected.size(), type == dtNYKTOR_C ? 65 : type == dtNYKTOR ? 49 : 37);
        QStringList written;
        const QStringList lines = QString::fromUtf8(readBytes(path)).split(QLatin1Char('\n'));
        // Only lines with exactly two blanks before a start tag match, so just the direct children
        // of the root count; this relies on the writer indenting each level by two blanks.
        static const QRegularExpression element(QStringLiteral("^  <([A-Z0-9_]+)>"));
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = element.match(line);
            if (m.hasMatch())
                written << m.captured(1);
        }
        QCOMPARE(written, expected);
    }

    void writesSwitchesTextsAndCredentials()
    {
        NYK_NEEDS_DEVICE_TYPES();
        TForm1 form;
        form.SwitchMode(dtNYKTOR_C);
        form.cbxSMSStatus->setIsChecked(true);
        form.cbxSMSAlert->setIsChecked(false);
        // SMS status and theft on with alert off give bits 1 and 4, written as 5; every e-mail
        // switch off gives 0; relay off and solar on give CHARGER_MODE 2.
        form.cbxSMSTheft->setIsChecked(true);
        for (TFraMyCheckbox *sw : {form.cbxEmailStatus, form.cbxEmailAlert, form.cbxEmailTheft})
            sw->setIsChecked(false);
        form.cbxPowerRelais->setIsChecked(false);
        form.cbxSolarMPPOff->setIsChecked(true);
        form.edtGSMNumberCode->setText(QStringLiteral("41"));
        form.edtGSMNumber->setText(QStringLiteral("79123"));
        form.edtAPNServer->setText(QStringLiteral("  apn.example  "));
        form.edtSMTPServer->setText(QStringLiteral("\tsmtp.example "));
        form.edtEmailTo->setText(QStringLiteral(" to@example.org"));
        form.edtDMCustom_L1->setText(QStringLiteral("  a  "));
        // Encoded credentials are broken into lines of 76 characters: 19 three-byte letters make
        // 57 bytes, exactly 76 characters followed by a break; 38 two-byte letters make 76 bytes,
        // 104 characters, split 76 and 28; 48 letters give 64 characters and no break.
        form.edtAPNUN->setText(QString(19, QChar(0x20ac)));
        form.edtAPNPW->setText(QString(38, QChar(0xe4)));
        form.edtSMTPUN->setText(QString(48, QLatin1Char('u')));
        // A password of only blanks is written as an empty element, not as its encoding.
        form.edtSMTPPW->setText(QStringLiteral("   "));
        const QString path = tempPath();
        QCOMPARE(saveConfirmed(form, path).size(), 1); // only the e-mail checks could warn

        const QString lb = PlatformLineBreak();
        QCOMPARE(elementText(path, "GSM_SMSMODE"), QStringLiteral("5"));
        QCOMPARE(elementText(path, "GSM_EMAILMODE"), QStringLiteral("0"));
        QCOMPARE(elementText(path, "CHARGER_MODE"), QStringLiteral("2"));
        QCOMPARE(elementText(path, "GPRS_APN"), QStringLiteral("apn.example"));
        QCOMPARE(elementText(path, "SMTP_SRV"), QStringLiteral("smtp.example"));
        QCOMPARE(elementText(path, "SMTP_TO"), QStringLiteral("to@example.org"));
        QCOMPARE(elementText(path, "DMCUSTOM_L1"), QStringLiteral("  a  "));
        QCOMPARE(elementText(path, "GPRS_UN"), QStringLiteral("4oKs").repeated(19) + lb);
        QCOMPARE(elementText(path, "GPRS_PW"), QStringLiteral("w6TDpMOk").repeated(9) + "w6TD" + lb +
                                                   QStringLiteral("pMOkw6TD").repeated(3) + "pA==");
        QCOMPARE(elementText(path, "SMTP_UN"), QStringLiteral("dXV1").repeated(16));
        QCOMPARE(elementText(path, "SMTP_PW"), QString());
    }

    // The eight messaging checks, in order; Cancel on any one writes nothing.
    void messagingWarnings_data()
    {
        // Row i cancels the (i+1)th warning; the eight checks run in the order listed in expected.
        QTest::addColumn<int>("cancelAt"); // -1: OK to every warning
        for (int i = 0; i < 8; ++i)
            QTest::newRow(qPrintable(QStringLiteral("cancel %1").arg(i + 1))) << i;
        QTest::newRow("ok to all") << -1;
    }

    void messagingWarnings()
    {
        NYK_NEEDS_DEVICE_TYPES();
        QFETCH(int, cancelAt);
        const QString lb = PlatformLineBreak();
        const QStringList expected = {
            "Invalid SMS settings:" + lb + "Country Code",
            "Invalid SMS settings:" + lb + "\"To\" Phone Number",
            "Invalid email settings:" + lb + "GPRS APN Server",
            "Invalid email settings:" + lb + "SMTP Server",
            "Invalid email settings:" + lb + "SMTP Username",
            "Invalid email settings:" + lb + "SMTP Password",
            "Invalid email settings:" + lb + "\"From\" Email Address",
            "Invalid email settings:" + lb + "\"To\" Email Address",
        };
        TForm1 form;
        form.SwitchMode(dtNYKTOR_C);
        form.cbxSMSAlert->setIsChecked(true);
        form.cbxEmailTheft->setIsChecked(true);
        // With one SMS switch and one e-mail switch on, clearing these eight fields makes every
        // check fail in turn.
        for (QLineEdit *e : {form.edtGSMNumberCode, form.edtGSMNumber, form.edtAPNServer, form.edtSMTPServer,
                             form.edtSMTPUN, form.edtSMTPPW, form.edtEmailFrom, form.edtEmailTo})
            e->clear();
        // The flag is set by hand so that the test can show a cancel keeps it and a completed save
        // clears it.
        form.FChanged = true;

        const QString path = tempPath();
        ModalAnswerer answerer;
        // The answers are queued in order: cancelAt 3 gives three OKs and then Cancel on the
        // fourth warning; -1 gives eight OKs plus one more for the saved message.
        const int oks = cancelAt < 0 ? 8 : cancelAt;
        for (int i = 0; i < oks; ++i)
            answerer.press(QMessageBox::Ok);
        if (cancelAt >= 0)
            answerer.press(QMessageBox::Cancel);
        else
            answerer.press(QMessageBox::Ok); // the saved message
        const bool saved = form.SaveNykConf(path);

        QCOMPARE(saved, cancelAt < 0);
        // Only the boxes up to and including the cancelled one are compared; cancelAt 2, for
        // example, compares the first three texts.
        QCOMPARE(answerer.texts().mid(0, cancelAt < 0 ? 8 : cancelAt + 1),
                 expected.mid(0, cancelAt < 0 ? 8 : cancelAt + 1));
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(QFile::exists(path), saved);
        QCOMPARE(form.FChanged, !saved);
        if (saved) {
            QCOMPARE(answerer.texts().last(), QStringLiteral("Parameters saved to %1.").arg(path));
            // The SMTP server was cleared above, so the saved element is empty.
            QCOMPARE(elementText(path, "SMTP_SRV"), QString());
        }
    }

    void blanksCountAsFilled()
    {
        NYK_NEEDS_DEVICE_TYPES();
        TForm1 form;
        form.SwitchMode(dtNYKTOR_C);
        form.cbxEmailAlert->setIsChecked(true);
        form.edtAPNServer->setText(QStringLiteral("apn"));
        // Three blanks pass the e-mail check, since only the saved message appears, yet they are
        // trimmed to an empty SMTP_SRV on save.
        form.edtSMTPServer->setText(QStringLiteral("   "));
        form.edtSMTPUN->setText(QStringLiteral("u"));
        form.edtSMTPPW->setText(QStringLiteral("p"));
        form.edtEmailFrom->setText(QStringLiteral("a@b.ch"));
        form.edtEmailTo->setText(QStringLiteral("c@d.ch"));
        const QString path = tempPath();
        QCOMPARE(saveConfirmed(form, path),
                 QStringList({QStringLiteral("Parameters saved to %1.").arg(path)}));
        QCOMPARE(elementText(path, "SMTP_SRV"), QString());
    }

    // A CR in a custom line, as a tool may write it, survives open and save.
    void carriageReturnInATextSurvivesASave()
    {
        TForm1 form;
        // The character references keep their CR through parsing, while the literal CR LF in the
        // second line is turned into LF by XML line-end handling. The reopened window therefore
        // matches only if the writer escapes the CR again instead of writing it raw.
        const QString path =
            writeTemp("<NykConf><POSTTRIG_IGNORE_S/><DMCUSTOM_L1>a&#13;b&#xD;&#xA;c</DMCUSTOM_L1>"
                      "<DMCUSTOM_L2>x\r\ny</DMCUSTOM_L2></NykConf>");
        openQuietly(form, path);
        QCOMPARE(form.edtDMCustom_L1->text(), QStringLiteral("a\rb\r\nc"));
        QCOMPARE(form.edtDMCustom_L2->text(), QStringLiteral("x\ny"));
        saveConfirmed(form, path);
        TForm1 again;
        openQuietly(again, path);
        QCOMPARE(again.edtDMCustom_L1->text(), QStringLiteral("a\rb\r\nc"));
        QCOMPARE(again.edtDMCustom_L2->text(), QStringLiteral("x\ny"));
    }
};

// Creates the application object the widgets need and runs every slot of the class in turn.
QTEST_MAIN(TestParamFileWindow)
#include "tst_paramfile_window.moc"

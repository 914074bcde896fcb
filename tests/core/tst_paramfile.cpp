// The parameter file's tables, values and document: what the writer writes and the reader
// makes of a sound file.
#include "../support/ParamKeyLists.h"
#include "ParamFile.h"

#include <QSet>
#include <QtTest>
#include <optional>

namespace {
// Finds a reader step by its number with a linear search; a number with no step aborts the whole
// run through qFatal, so a wrong number in a row fails loudly instead of comparing against another
// step.
const ReadStep &stepOf(int number)
{
    for (const ReadStep &s : readSteps()) {
        if (s.step == number)
            return s;
    }
    qFatal("no step %d", number);
}

// Lists the keys the writer table holds for a device type, in table order.
QStringList keysOf(TDevType type)
{
    QStringList keys;
    for (const ParamKey &k : paramKeysFor(type))
        keys << QLatin1String(k.key);
    return keys;
}

QString repeated(const QString &s, int n)
{
    return s.repeated(n);
}

} // namespace

class TestParamFile : public QObject
{
    Q_OBJECT
private slots:
    // The C type writes every key; the plain NYKTOR lacks the C-only keys, and the A type lacks
    // those and the notA list as well.
    void writerKeysPerDeviceType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("absent");
        const QStringList cOnly = keylists::onlyC();
        const QStringList notA = keylists::notA();
        QTest::newRow("NYKTOR") << int(dtNYKTOR) << cOnly;
        QTest::newRow("NYKTOR C") << int(dtNYKTOR_C) << QStringList();
        QTest::newRow("NYKTOR A") << int(dtNYKTOR_A) << (cOnly + notA);
    }

    // Each type writes the C file's keys in the same order, less the keys it
    // does not have; each key once, and every generation marker.
    void writerKeysPerDeviceType()
    {
        QFETCH(int, type);
        QFETCH(QStringList, absent);
        // Starting from the full C list and removing the absent keys keeps the C order, so the
        // comparison checks both membership and order.
        QStringList expected = keylists::allKeysOfC();
        for (const QString &k : absent)
            expected.removeAll(k);
        const QStringList keys = keysOf(TDevType(type));
        QCOMPARE(keys, expected);
        // A set of the keys is as large as the list only when no key repeats.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // Every type must write each generation marker, since the reader decides which steps apply
        // by the markers a file holds (see markers and stepConditions).
        for (const char *marker : {"TRIG_PAR6", "RECDLY_T1STARTMODE", "MICTEST_MODE", "POSTTRIG_IGNORE_S"})
            QVERIFY(keys.contains(QLatin1String(marker)));
    }

    void writerOrderBeginsAndEndsAsTheDeviceExpects()
    {
        const QStringList keys = keysOf(dtNYKTOR_C);
        // The first six keys are fixed, the trigger and recording-delay keys must stand in these
        // runs, and DMCUSTOM_L2 must come last.
        QCOMPARE(keys.mid(0, 6), QStringList({"SETUP_DISABLED", "TIMEZONE", "TIMEMODE", "BACKLIGHT_VAL",
                                              "DISPLAY_MODE", "CHARGER_MODE"}));
        QCOMPARE(keys.mid(keys.indexOf("TRIG_MODE"), 3),
                 QStringList({"TRIG_MODE", "TRIG_NRBLOCKS", "TRIG_AUTOREC"}));
        QCOMPARE(keys.mid(keys.indexOf("RECDLY_NRDAYS"), 4),
                 QStringList({"RECDLY_NRDAYS", "RECINTVL_MIN", "RECDLY_T1STARTMODE", "RECDLY_T1STOPMODE"}));
        QCOMPARE(keys.last(), QStringLiteral("DMCUSTOM_L2"));
    }

    void backlightHasOneMeaningPerType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("control");
        QTest::newRow("NYKTOR: percent")
            << int(dtNYKTOR) << 1 << int(ParamEncoding::Number) << "edtBacklight";
        QTest::newRow("NYKTOR C: list position")
            << int(dtNYKTOR_C) << 1 << int(ParamEncoding::Index) << "cbBacklight";
        // The A type writes no BACKLIGHT_VAL row, so the loop finds none and the encoding and
        // control columns go unused.
        QTest::newRow("NYKTOR A: none") << int(dtNYKTOR_A) << 0 << 0 << "";
    }

    void backlightHasOneMeaningPerType()
    {
        QFETCH(int, type);
        QFETCH(int, rows);
        QFETCH(int, encoding);
        QFETCH(QString, control);
        // Counting the matches catches a key listed twice as well as a missing one.
        int found = 0;
        for (const ParamKey &k : paramKeysFor(TDevType(type))) {
            if (QLatin1String(k.key) != QLatin1String("BACKLIGHT_VAL"))
                continue;
            ++found;
            QCOMPARE(int(k.encoding), encoding);
            // The row's first control must be the one named for this type.
            QCOMPARE(QLatin1String(k.controls[0]), control);
        }
        QCOMPARE(found, rows);
    }

    // The writer and the reader must name the same control for a key, and
    // the reader must read every key a type writes.
    void readerAndWriterTablesAgree()
    {
        for (TDevType type : {dtNYKTOR, dtNYKTOR_C, dtNYKTOR_A}) {
            for (const ParamKey &k : paramKeysFor(type)) {
                QSet<QString> written, read;
                // Null entries in the writer's control list are skipped.
                for (const char *c : k.controls) {
                    if (c)
                        written << QLatin1String(c);
                }
                for (const ReadStep &s : readSteps()) {
                    // Only reader steps for the same key and the current device type contribute
                    // controls.
                    if (QLatin1String(s.key) != QLatin1String(k.key) || !devTypeIn(s.devTypes, type))
                        continue;
                    // A reader step names up to three controls, and null slots are skipped.
                    for (int i = 0; i < 3; ++i) {
                        if (s.controls[i]) {
                            read << QLatin1String(s.controls[i]);
                            // For a bit-set key the position matters too: the reader's control at
                            // each index must be the writer's control at that index.
                            if (k.encoding == ParamEncoding::BitSet)
                                QCOMPARE(QLatin1String(s.controls[i]), QLatin1String(k.controls[i]));
                        }
                    }
                }
                // The hidden 12V switch of a NYKTOR is written but never read back.
                QVERIFY2(QSet<QString>(read).subtract(written).isEmpty() && !read.isEmpty(), k.key);
                // For the C type the reader must cover exactly the controls written; the other
                // types need only a non-empty subset.
                if (type == dtNYKTOR_C)
                    QVERIFY2(read == written, k.key);
            }
        }
        // Steps must be numbered 1, 2, 3 and so on in table order, with no gap or repeat, so a
        // step number in the rows below is also its place in readSteps.
        int previous = 0;
        for (const ReadStep &s : readSteps()) {
            QCOMPARE(s.step, previous + 1);
            previous = s.step;
        }
    }

    void stepConditions_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("markers");
        QTest::addColumn<bool>("applies");
        // A file holding every generation marker; the rows mask one out, or give none, to test
        // each condition on its own.
        const int all = mkTrigPar6 | mkT1StartMode | mkMicTest | mkPostTrigIgnore;
        QTest::newRow("nrdays always") << 1 << int(dtNYKTOR_A) << 0 << true;
        // Step 12 is skipped when only TRIG_PAR6 is missing, even though every other marker is
        // present.
        QTest::newRow("autorec needs TRIG_PAR6") << 12 << int(dtNYKTOR) << (all & ~mkTrigPar6) << false;
        QTest::newRow("playback mode not for A") << 32 << int(dtNYKTOR_A) << all << false;
        QTest::newRow("backlight spin for N with marker") << 44 << int(dtNYKTOR) << int(mkMicTest) << true;
        QTest::newRow("backlight spin not for C") << 44 << int(dtNYKTOR_C) << int(mkMicTest) << false;
        QTest::newRow("backlight list for C") << 45 << int(dtNYKTOR_C) << int(mkMicTest) << true;
        // Steps 44 to 46 pick one backlight reading per file: the spin box for a NYKTOR with the
        // marker, the list for C, and the old backlight mode only in files without the
        // MICTEST_MODE marker.
        QTest::newRow("old backlight without marker, A") << 46 << int(dtNYKTOR_A) << 0 << true;
        QTest::newRow("old backlight ignored with marker") << 46 << int(dtNYKTOR) << int(mkMicTest) << false;
        QTest::newRow("power relais needs marker") << 51 << int(dtNYKTOR_C) << 0 << false;
        QTest::newRow("12V for C without marker") << 52 << int(dtNYKTOR_C) << 0 << true;
        QTest::newRow("12V not for N") << 52 << int(dtNYKTOR) << all << false;
        QTest::newRow("SMTP only for C") << 66 << int(dtNYKTOR) << all << false;
    }

    void stepConditions()
    {
        QFETCH(int, step);
        QFETCH(int, type);
        QFETCH(int, markers);
        QFETCH(bool, applies);
        // The markers column is narrowed to the uint8_t bit set that stepApplies takes.
        QCOMPARE(stepApplies(stepOf(step), TDevType(type), uint8_t(markers)), applies);
    }

    void trimmedTextRemovesControlsAndBlanksAtBothEnds()
    {
        // Blanks and ASCII control characters are cut at both ends, while inner blanks stay.
        QCOMPARE(trimmedText(QString::fromUtf8(" \t\r\n\x01 a b \x1f\x20")), QStringLiteral("a b"));
        // A no-break space is not trimmed.
        QCOMPARE(trimmedText(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
        QCOMPARE(trimmedText(QStringLiteral("   ")), QString());
    }

    // Encoding trims the text, writes its UTF-8 bytes as base64 and ends each full line of 76
    // signs with the given break. 19 × 3 = 57 bytes fill one line exactly; 48 bytes give 64 signs
    // and no break; 38 × 2 = 76 bytes give one full line and a rest of 19 bytes, which is 28 signs
    // with padding.
    void credentialEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        const QString lf = QStringLiteral("\n");
        QTest::newRow("empty") << QString() << QString();
        // A text of blanks only trims to nothing and encodes as empty.
        QTest::newRow("blanks only") << QStringLiteral("  \t ") << QString();
        QTest::newRow("trimmed") << QStringLiteral(" abc\t") << QStringLiteral("YWJj");
        QTest::newRow("48 ASCII, one short line") << repeated("a", 48) << repeated("YWFh", 16);
        QTest::newRow("19 three-byte chars, a full line")
            << repeated(QStringLiteral("\u20ac"), 19) << repeated("4oKs", 19) + lf;
        QTest::newRow("38 two-byte chars, a line and a rest")
            << repeated(QStringLiteral("\u00e4"), 38)
            << repeated("w6TDpMOk", 9) + "w6TD" + lf + repeated("pMOkw6TD", 3) + "pA==";
    }

    void credentialEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(encodeCredential(text, QStringLiteral("\n")), encoded);
        // The break is a parameter, so with CR LF the output differs only in its breaks.
        QCOMPARE(encodeCredential(text, QStringLiteral("\r\n")),
                 QString(encoded).replace(QLatin1String("\n"), QLatin1String("\r\n")));
        // Decoding the output gives the trimmed text, so the round trip loses only the outer
        // blanks.
        QCOMPARE(decodeCredential(encoded), std::optional<QString>(trimmedText(text)));
    }

    // The decoder ignores line breaks, blanks, signs outside the base64 alphabet and pad signs
    // wherever they stand. A last group of two or three signs still yields bytes, while a single
    // sign is dropped. The bytes must then be well-formed UTF-8: bad bytes, overlong forms,
    // surrogates, cut sequences and values above U+10FFFF give no value and a non-empty error.
    void credentialDecoding_data()
    {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("empty") << QString() << true << QString();
        QTest::newRow("CR LF breaks") << "YWJj\r\nZGVm\r\n" << true << "abcdef";
        QTest::newRow("blanks and foreign signs") << " Y W*J\tj " << true << "abc";
        QTest::newRow("pad signs skipped") << "YWJj=\n=ZGVm" << true << "abcdef";
        QTest::newRow("last group of two") << "YWJjYQ" << true << "abca";
        QTest::newRow("last group of three") << "YWJjYWI" << true << "abcab";
        QTest::newRow("lone last char dropped") << "YWJjY" << true << "abc";
        // A leading byte order mark is part of the text and is not stripped.
        QTest::newRow("leading BOM kept") << "77u/YQ==" << true << QStringLiteral("\ufeffa");
        QTest::newRow("byte FF") << "/w==" << false << QString();
        QTest::newRow("overlong slash") << "wK8=" << false << QString();
        QTest::newRow("surrogate half") << "7aCA" << false << QString();
        QTest::newRow("cut sequence") << "YeKC" << false << QString();
        QTest::newRow("above U+10FFFF") << "9JCAgA==" << false << QString();
    }

    void credentialDecoding()
    {
        QFETCH(QString, encoded);
        QFETCH(bool, valid);
        QFETCH(QString, decoded);
        QString error;
        const std::optional<QString> result = decodeCredential(encoded, &error);
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, decoded);
        else
            QVERIFY(!error.isEmpty());
    }

    // scaledCoordinate turns degrees into a qint64 count of ten-thousandths, cutting toward zero:
    // 46.80121 gives 468012, -7.40009 gives -74000, and -0.00001 becomes 0.
    void scaledCoordinates_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<qint64>("scaled");
        QTest::newRow("fraction truncated") << 46.80121 << qint64(468012);
        QTest::newRow("negative toward zero") << -7.40009 << qint64(-74000);
        QTest::newRow("just below a unit") << 46.80119999 << qint64(468011);
        QTest::newRow("read back 456660") << unscaledCoordinate(456660) << qint64(456660);
        QTest::newRow("read back -74000") << unscaledCoordinate(-74000) << qint64(-74000);
        // 45.666 has no exact double, and the result must still be 456660.
        QTest::newRow("typed 45.666") << 45.666 << qint64(456660);
        QTest::newRow("tiny negative") << -0.00001 << qint64(0);
        QTest::newRow("zero") << 0.0 << qint64(0);
        // A location field holds a float; one between two steps is cut as any value.
        QTest::newRow("float between steps") << double(float(46.80125)) << qint64(468012);
        QTest::newRow("negative float between steps") << double(float(-7.40009)) << qint64(-74000);
        // A float with a fifth decimal still cuts at the fourth, so 8.56779 gives 85677.
        QTest::newRow("float with a fifth decimal") << double(float(8.56779)) << qint64(85677);
        // Only the float itself stands for its step, not a double beside it.
        QTest::newRow("double just below a step") << 8.5677996 << qint64(85677);
        QTest::newRow("double just above a step") << -8.5678004 << qint64(-85678);
    }

    void scaledCoordinates()
    {
        QFETCH(double, degrees);
        QFETCH(qint64, scaled);
        QCOMPARE(scaledCoordinate(degrees), scaled);
    }

    // Every value a file can hold for a location comes back unchanged.
    void scaledCoordinateNeverDrifts()
    {
        // -1800000 to 1800000 spans -180 to 180 degrees in ten-thousandths; every seventh value
        // goes through unscaledCoordinate and back, and the list below adds values at and next to
        // unit boundaries.
        for (int v = -1800000; v <= 1800000; v += 7) {
            if (scaledCoordinate(unscaledCoordinate(v)) != v)
                QFAIL(qPrintable(QString::number(v)));
        }
        for (int v : {1, -1, 9999, 10001, 456660, 899999, -899999, 1799999})
            QCOMPARE(scaledCoordinate(unscaledCoordinate(v)), qint64(v));
    }

    // A location field shows four decimals and holds the nearest float to the
    // value typed (8.5678 as 8.5677996); every value it can show is written
    // as shown, not one step nearer zero.
    void typedCoordinateIsWrittenAsShown()
    {
        // All 3,600,001 four-decimal values are formatted as a field shows them, parsed, narrowed
        // to float, and must scale back to the same count.
        for (int v = -1800000; v <= 1800000; ++v) {
            const float held = float(QString::number(v / 10000.0, 'f', 4).toDouble());
            if (scaledCoordinate(double(held)) != v)
                QFAIL(qPrintable(QStringLiteral("%1 written as %2")
                                     .arg(QString::number(v / 10000.0, 'f', 4))
                                     .arg(scaledCoordinate(double(held)))));
        }
    }

    void documentBytes()
    {
        // The writer must emit an XML declaration, the root and each key on its own line indented
        // two spaces. It escapes <, & and quotes, keeps outer blanks, writes non-ASCII as UTF-8
        // and writes an empty value as an open and close tag pair.
        const std::optional<QByteArray> bytes =
            buildParamDocument(QStringLiteral("NykAConf"), {{"SETUP_DISABLED", "0"},
                                                            {"TIMEZONE", "-5"},
                                                            {"RECDLY_T1START", ""},
                                                            {"DMCUSTOM_L1", "  a<b & \"c\"  "},
                                                            {"GPRS_UN", QStringLiteral("\u00e4\u20ac")},
                                                            {"GPRS_PW", repeated("4oKs", 19) + "\n"}});
        QVERIFY(bytes);
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<NykAConf>\n"
                                    "  <SETUP_DISABLED>0</SETUP_DISABLED>\n"
                                    "  <TIMEZONE>-5</TIMEZONE>\n"
                                    "  <RECDLY_T1START></RECDLY_T1START>\n"
                                    "  <DMCUSTOM_L1>  a&lt;b &amp; &quot;c&quot;  </DMCUSTOM_L1>\n"
                                    "  <GPRS_UN>\xc3\xa4\xe2\x82\xac</GPRS_UN>\n"
                                    "  <GPRS_PW>" +
                                    repeated("4oKs", 19).toLatin1() +
                                    "\n</GPRS_PW>\n"
                                    "</NykAConf>\n";
        QCOMPARE(*bytes, expected);

        const ParamDocument doc = ParamDocument::parse(*bytes);
        QCOMPARE(doc.error(), QString());
        QCOMPARE(doc.rootName(), QStringLiteral("NykAConf"));
        QCOMPARE(doc.element("DMCUSTOM_L1").text, QStringLiteral("  a<b & \"c\"  "));
        // A credential's final line break survives both the write and the parse.
        QCOMPARE(doc.element("GPRS_PW").text, repeated("4oKs", 19) + "\n");
    }

    // XML reads a raw CR back as LF; texts must come back as they were.
    void textsComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR inside") << QStringLiteral("a\rb");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb");
        QTest::newRow("CR alone") << QStringLiteral("\r");
        QTest::newRow("CRs at both ends") << QStringLiteral("\r\r x \r");
        QTest::newRow("LF and tab") << QStringLiteral("\ta\nb\t");
        QTest::newRow("markup signs and CR") << QStringLiteral("<&>\r\"'");
        QTest::newRow("blanks") << QStringLiteral("  ");
    }

    void textsComeBackAsWritten()
    {
        QFETCH(QString, text);
        // A second element after the text shows where the tested text ends, and that the next
        // element stays intact.
        const std::optional<QByteArray> bytes =
            buildParamDocument(QStringLiteral("NykConf"), {{"DMCUSTOM_L1", text}, {"DMCUSTOM_L2", "b"}});
        QVERIFY(bytes);
        // The bytes hold no raw CR, yet the parsed text must hold each CR again, so the writer
        // carries CR in another form.
        QVERIFY(!bytes->contains('\r'));
        const ParamDocument doc = ParamDocument::parse(*bytes);
        QCOMPARE(doc.error(), QString());
        QCOMPARE(doc.element("DMCUSTOM_L1").text, text);
        QCOMPARE(doc.element("DMCUSTOM_L2").text, QStringLiteral("b"));
        // each element still stands on a line of its own
        QVERIFY(bytes->contains("\n  <DMCUSTOM_L2>b</DMCUSTOM_L2>\n</NykConf>"));
        QVERIFY(bytes->contains("\n  <DMCUSTOM_L1>"));
    }

    void documentRefusesTextsXmlCannotCarry()
    {
        QString error;
        // A control character such as U+0001 is refused, and the error names the key.
        QVERIFY(!buildParamDocument("NykConf", {{"DMCUSTOM_L1", QStringLiteral("a\x01")}}, &error));
        QVERIFY(error.contains("DMCUSTOM_L1"));
        // A lone surrogate half is refused, while a character outside the BMP, written as a
        // surrogate pair and followed by a tab, is accepted.
        QVERIFY(!buildParamDocument("NykConf", {{"DMCUSTOM_L2", QString(QChar(0xd800))}}, &error));
        QVERIFY(buildParamDocument("NykConf", {{"DMCUSTOM_L2", QStringLiteral("\U0001F600\t")}}, &error));
    }

    void parseElements_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: the element reads
        // Each row wraps its inner markup in a NykConf root, so only the content around TIMEZONE
        // varies.
        auto row = [](const char *name, const QByteArray &inner, bool present, const QString &text,
                      const QString &error) {
            QTest::newRow(name) << "<NykConf>" + inner + "</NykConf>" << present << text << error;
        };
        const QString child = "Element TIMEZONE holds a child element instead of a single text.";
        const QString markup = "Element TIMEZONE holds markup beside or instead of its text.";
        const QString texts = "Element TIMEZONE holds more than a single text.";
        row("plain", "<TIMEZONE>3</TIMEZONE>", true, "3", "");
        row("missing", "<OTHER>3</OTHER>", false, "", "");
        row("empty", "<TIMEZONE/>", true, "", "");
        row("blanks kept", "<TIMEZONE> 3 </TIMEZONE>", true, " 3 ", "");
        // Only the first TIMEZONE counts, together with its error: a bad second one is ignored,
        // and a bad first one hides a good second one.
        row("first of two counts", "<TIMEZONE>3</TIMEZONE><TIMEZONE>4</TIMEZONE>", true, "3", "");
        row("bad second ignored", "<TIMEZONE>3</TIMEZONE><TIMEZONE><X/></TIMEZONE>", true, "3", "");
        row("bad first counts", "<TIMEZONE><X/></TIMEZONE><TIMEZONE>4</TIMEZONE>", true, "", child);
        row("child element", "<TIMEZONE>3<X/></TIMEZONE>", true, "", child);
        row("comment beside text", "<TIMEZONE>3<!-- c --></TIMEZONE>", true, "", markup);
        row("comment alone", "<TIMEZONE><!-- c --></TIMEZONE>", true, "", markup);
        row("instruction", "<TIMEZONE><?pi x?>3</TIMEZONE>", true, "", markup);
        // CDATA alone counts as the text and character references resolve, but text joined with
        // CDATA is more than a single text.
        row("CDATA alone", "<TIMEZONE><![CDATA[<3>]]></TIMEZONE>", true, "<3>", "");
        row("text and CDATA", "<TIMEZONE>3<![CDATA[4]]></TIMEZONE>", true, "", texts);
        row("references are text", "<TIMEZONE>&#45;&#x35;&amp;</TIMEZONE>", true, "-5&", "");
        // Only children of the root are keys, names are case-sensitive, and attributes are not
        // read.
        row("deeper elements are no keys", "<X><TIMEZONE>3</TIMEZONE></X>", false, "", "");
        row("attributes ignored", "<TIMEZONE unit=\"h\">3</TIMEZONE>", true, "3", "");
        row("other case is another key", "<timezone>3</timezone>", false, "", "");
    }

    void parseElements()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(QString, error);
        const ParamDocument doc = ParamDocument::parse(xml);
        // A bad element still leaves the document readable; the error belongs to the element.
        QCOMPARE(doc.error(), QString());
        QCOMPARE(doc.rootName(), QStringLiteral("NykConf"));
        QCOMPARE(doc.has("TIMEZONE"), present);
        // Step 42 reads TIMEZONE, which lets the end of this slot compare that step's decode error
        // with the element's error.
        const ParamElement e = doc.element("TIMEZONE");
        QCOMPARE(e.error, error);
        if (error.isEmpty())
            QCOMPARE(e.text, text);
        // The read stops at the step of the bad key, with its reason.
        QCOMPARE(decodeStep(doc, stepOf(42)).error, error);
    }

    void rootNameIsTakenAsWritten()
    {
        // The root name is taken verbatim after the XML declaration, keeping its case and
        // namespace prefix.
        QCOMPARE(ParamDocument::parse("<?xml version=\"1.0\"?>\n<NykCConf/>").rootName(), "NykCConf");
        QCOMPARE(ParamDocument::parse("<nykconf/>").rootName(), "nykconf");
        QCOMPARE(ParamDocument::parse("<x:NykConf xmlns:x=\"u\"/>").rootName(), "x:NykConf");
    }

    void markers()
    {
        QCOMPARE(ParamDocument::parse("<NykConf><TIMEZONE>1</TIMEZONE></NykConf>").markers(), 0);
        // A marker counts by its presence alone: empty, or holding a child element as MICTEST_MODE
        // does here, it still sets its flag.
        const ParamDocument doc =
            ParamDocument::parse("<NykConf><TRIG_PAR6/><MICTEST_MODE><X/></MICTEST_MODE>"
                                 "<POSTTRIG_IGNORE_S>1</POSTTRIG_IGNORE_S></NykConf>");
        QCOMPARE(doc.markers(), mkTrigPar6 | mkMicTest | mkPostTrigIgnore);
    }

    // Each row puts one key's text into a document, or leaves the key out, and then decodes the
    // step for that key.
    void decodeValues_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QVariant>("value"); // int, bool, double, QString; invalid: the read stops
        QTest::newRow("number") << 42 << "+12" << false << QVariant(12);
        QTest::newRow("number, leading blanks") << 42 << "  012" << false << QVariant(12);
        // Step 42 accepts a sign, leading blanks, zeros and hex, as ParseInteger does; text that
        // is not an integer still applies, as 2, instead of stopping the read.
        QTest::newRow("number, trailing blank") << 42 << "12 " << false << QVariant(2);
        QTest::newRow("number, decimal point") << 42 << "12.0" << false << QVariant(2);
        QTest::newRow("number, hexadecimal") << 42 << "$1F" << false << QVariant(31);
        QTest::newRow("number, missing") << 28 << "" << true << QVariant(10000);
        QTest::newRow("index, negative kept") << 35 << "-3" << false << QVariant(-3);
        // An index step keeps a negative number, and an empty text still applies, here as 1.
        QTest::newRow("index, empty") << 40 << "" << false << QVariant(1);
        QTest::newRow("strict index") << 3 << "2" << false << QVariant(2);
        // A strict index stops the read on an empty or non-numeric text.
        QTest::newRow("strict index, empty") << 3 << "" << false << QVariant();
        QTest::newRow("strict index, word") << 3 << "Sunset" << false << QVariant();
        QTest::newRow("trigger mode, missing") << 11 << "" << true << QVariant(2);
        QTest::newRow("flag on") << 50 << "1" << false << QVariant(true);
        // A flag is on only for exactly 1; 01, true and 1 followed by a blank all read as off.
        QTest::newRow("flag 01") << 50 << "01" << false << QVariant(false);
        QTest::newRow("flag true") << 50 << "true" << false << QVariant(false);
        QTest::newRow("flag blank after") << 50 << "1 " << false << QVariant(false);
        QTest::newRow("bits") << 53 << "6" << false << QVariant(6);
        // A bit set keeps -1 as all bits, and a word reads as 0.
        QTest::newRow("bits, all") << 53 << "-1" << false << QVariant(-1);
        QTest::newRow("bits, word") << 53 << "abc" << false << QVariant(0);
        // Coordinates are stored in ten-thousandths, so 472000 reads as 47.2; a missing latitude
        // and a non-integer longitude fall back to 47.2 and 7.4.
        QTest::newRow("latitude") << 36 << "472000" << false << QVariant(47.2);
        QTest::newRow("southern") << 36 << "-338688" << false << QVariant(-33.8688);
        QTest::newRow("latitude, missing") << 36 << "" << true << QVariant(47.2);
        QTest::newRow("longitude, bad") << 37 << "7.4" << false << QVariant(7.4);
        // Plain text is not trimmed.
        QTest::newRow("text unchanged") << 48 << " ab\t" << false << QVariant(QStringLiteral(" ab\t"));
        QTest::newRow("credential") << 61 << "cHc=\n" << false << QVariant(QStringLiteral("pw"));
        QTest::newRow("credential, empty") << 61 << "" << false << QVariant(QString());
        // A credential that is not valid UTF-8 stops the read.
        QTest::newRow("credential, not UTF-8") << 61 << "/w==" << false << QVariant();
        QTest::newRow("backlight mode 0") << 46 << "0" << false << QVariant(0);
        // The old backlight mode maps 0, 1 and 2 to 0, 10 and 100, and a missing key gives 10.
        QTest::newRow("backlight mode 1") << 46 << "1" << false << QVariant(10);
        QTest::newRow("backlight mode 2") << 46 << "2" << false << QVariant(100);
        QTest::newRow("backlight mode missing") << 46 << "" << true << QVariant(10);
    }

    void decodeValues()
    {
        QFETCH(int, step);
        QFETCH(QString, text);
        QFETCH(bool, missing);
        QFETCH(QVariant, value);
        const ReadStep &s = stepOf(step);
        QByteArray xml = "<NykConf>";
        if (!missing)
            xml += "<" + QByteArray(s.key) + ">" + text.toHtmlEscaped().toUtf8() + "</" + QByteArray(s.key) +
                   ">";
        xml += "</NykConf>";
        const ParamDocument doc = ParamDocument::parse(xml);
        QCOMPARE(doc.error(), QString());
        const DecodedValue v = decodeStep(doc, s);
        // An invalid expected value means the step must stop the read with an error.
        if (!value.isValid()) {
            QVERIFY(!v.error.isEmpty());
            return;
        }
        QCOMPARE(v.error, QString());
        QVERIFY(v.apply);
        // The expected value's type chooses which field of DecodedValue is compared; ints fall
        // through to the default.
        switch (value.typeId()) {
        case QMetaType::Bool:
            QCOMPARE(v.flag, value.toBool());
            break;
        case QMetaType::Double:
            QCOMPARE(v.coordinate, value.toDouble());
            break;
        case QMetaType::QString:
            QCOMPARE(v.text, value.toString());
            break;
        default:
            QCOMPARE(v.number, value.toInt());
        }
    }

    void backlightModeOutsideTheMapLeavesTheControl()
    {
        const DecodedValue v = decodeStep(
            ParamDocument::parse("<NykConf><BACKLIGHT_MODE>3</BACKLIGHT_MODE></NykConf>"), stepOf(46));
        QVERIFY(v.error.isEmpty());
        // A mode outside 0 to 2 is no error, but apply is false, so the control keeps its value.
        QVERIFY(!v.apply);
    }

    void fallbacks()
    {
        // fallbackValue gives a step's value without a document; step 37's 7.4 is the same
        // longitude that a bad text yields in decodeValues.
        QVERIFY(fallbackValue(stepOf(12)).flag);         // automatic recording on
        QCOMPARE(fallbackValue(stepOf(22)).number, 155); // TRIG_PAR8
        QCOMPARE(fallbackValue(stepOf(37)).coordinate, 7.4);
        QVERIFY(!fallbackValue(stepOf(39)).flag);
        QVERIFY(!fallbackValue(stepOf(43)).apply); // the time mode keeps its factory value
    }
};

QTEST_GUILESS_MAIN(TestParamFile)
#include "tst_paramfile.moc"

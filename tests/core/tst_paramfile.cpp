#include "../support/HostileXml.h"
#include "../support/ParamKeyLists.h"
#include "../support/Sanitizer.h"
#include "../support/WriteObstacles.h"
#include "ParamFile.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
const ReadStep &stepOf(int number)
{
    for (const ReadStep &s : readSteps()) {
        if (s.step == number)
            return s;
    }
    qFatal("no step %d", number);
}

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

// The largest resident size the process has had so far, in bytes.
qint64 peakMemory()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// <!DOCTYPE NykConf [<!ENTITY e "xxx...">]>, the entity 4000 characters long.
QByteArray entityDeclaration()
{
    return "<!DOCTYPE NykConf [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
}

} // namespace

class TestParamFile : public QObject
{
    Q_OBJECT
private slots:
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
        QStringList expected = keylists::allKeysOfC();
        for (const QString &k : absent)
            expected.removeAll(k);
        const QStringList keys = keysOf(TDevType(type));
        QCOMPARE(keys, expected);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        for (const char *marker : {"TRIG_PAR6", "RECDLY_T1STARTMODE", "MICTEST_MODE", "POSTTRIG_IGNORE_S"})
            QVERIFY(keys.contains(QLatin1String(marker)));
    }

    void writerOrderBeginsAndEndsAsTheDeviceExpects()
    {
        const QStringList keys = keysOf(dtNYKTOR_C);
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
        QTest::newRow("NYKTOR A: none") << int(dtNYKTOR_A) << 0 << 0 << "";
    }

    void backlightHasOneMeaningPerType()
    {
        QFETCH(int, type);
        QFETCH(int, rows);
        QFETCH(int, encoding);
        QFETCH(QString, control);
        int found = 0;
        for (const ParamKey &k : paramKeysFor(TDevType(type))) {
            if (QLatin1String(k.key) != QLatin1String("BACKLIGHT_VAL"))
                continue;
            ++found;
            QCOMPARE(int(k.encoding), encoding);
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
                for (const char *c : k.controls) {
                    if (c)
                        written << QLatin1String(c);
                }
                for (const ReadStep &s : readSteps()) {
                    if (QLatin1String(s.key) != QLatin1String(k.key) || !devTypeIn(s.devTypes, type))
                        continue;
                    for (int i = 0; i < 3; ++i) {
                        if (s.controls[i]) {
                            read << QLatin1String(s.controls[i]);
                            if (k.encoding == ParamEncoding::BitSet)
                                QCOMPARE(QLatin1String(s.controls[i]), QLatin1String(k.controls[i]));
                        }
                    }
                }
                // The hidden 12V switch of a NYKTOR is written but never read back.
                QVERIFY2(QSet<QString>(read).subtract(written).isEmpty() && !read.isEmpty(), k.key);
                if (type == dtNYKTOR_C)
                    QVERIFY2(read == written, k.key);
            }
        }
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
        const int all = mkTrigPar6 | mkT1StartMode | mkMicTest | mkPostTrigIgnore;
        QTest::newRow("nrdays always") << 1 << int(dtNYKTOR_A) << 0 << true;
        QTest::newRow("autorec needs TRIG_PAR6") << 12 << int(dtNYKTOR) << (all & ~mkTrigPar6) << false;
        QTest::newRow("playback mode not for A") << 32 << int(dtNYKTOR_A) << all << false;
        QTest::newRow("backlight spin for N with marker") << 44 << int(dtNYKTOR) << int(mkMicTest) << true;
        QTest::newRow("backlight spin not for C") << 44 << int(dtNYKTOR_C) << int(mkMicTest) << false;
        QTest::newRow("backlight list for C") << 45 << int(dtNYKTOR_C) << int(mkMicTest) << true;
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
        QCOMPARE(stepApplies(stepOf(step), TDevType(type), uint8_t(markers)), applies);
    }

    void trimmedTextRemovesControlsAndBlanksAtBothEnds()
    {
        QCOMPARE(trimmedText(QString::fromUtf8(" \t\r\n\x01 a b \x1f\x20")), QStringLiteral("a b"));
        QCOMPARE(trimmedText(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
        QCOMPARE(trimmedText(QStringLiteral("   ")), QString());
    }

    void credentialEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        const QString lf = QStringLiteral("\n");
        QTest::newRow("empty") << QString() << QString();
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
        QCOMPARE(encodeCredential(text, QStringLiteral("\r\n")),
                 QString(encoded).replace(QLatin1String("\n"), QLatin1String("\r\n")));
        QCOMPARE(decodeCredential(encoded), std::optional<QString>(trimmedText(text)));
    }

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

    void scaledCoordinates_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<qint64>("scaled");
        QTest::newRow("fraction truncated") << 46.80121 << qint64(468012);
        QTest::newRow("negative toward zero") << -7.40009 << qint64(-74000);
        QTest::newRow("just below a unit") << 46.80119999 << qint64(468011);
        QTest::newRow("read back 456660") << unscaledCoordinate(456660) << qint64(456660);
        QTest::newRow("read back -74000") << unscaledCoordinate(-74000) << qint64(-74000);
        QTest::newRow("typed 45.666") << 45.666 << qint64(456660);
        QTest::newRow("tiny negative") << -0.00001 << qint64(0);
        QTest::newRow("zero") << 0.0 << qint64(0);
        // A location field holds a float; one between two steps is cut as any value.
        QTest::newRow("float between steps") << double(float(46.80125)) << qint64(468012);
        QTest::newRow("negative float between steps") << double(float(-7.40009)) << qint64(-74000);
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
        const std::optional<QByteArray> bytes =
            buildParamDocument(QStringLiteral("NykConf"), {{"DMCUSTOM_L1", text}, {"DMCUSTOM_L2", "b"}});
        QVERIFY(bytes);
        QVERIFY(!bytes->contains('\r'));
        const ParamDocument doc = ParamDocument::parse(*bytes);
        QCOMPARE(doc.error(), QString());
        QCOMPARE(doc.element("DMCUSTOM_L1").text, text);
        QCOMPARE(doc.element("DMCUSTOM_L2").text, QStringLiteral("b"));
        // each element still stands on a line of its own
        QVERIFY(bytes->contains("\n  <DMCUSTOM_L2>b</DMCUSTOM_L2>\n</NykConf>"));
        QVERIFY(bytes->contains("\n  <DMCUSTOM_L1>"));
    }

    // Writing as an ordinary user: a file the user may write in a folder the
    // user may not write is written in place; the reason of a real failure is
    // reported; a write cut short by a file-size limit is never taken as done
    // and leaves the old bytes.
    void writeWhereTheFolderIsNotWritable_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("sizeLimit");  // 0: none
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::newRow("writable file") << 0666 << 0 << QString();
        QTest::newRow("read-only file") << 0444 << 0 << "Permission denied";
        QTest::newRow("writable file, size limit") << 0666 << 100 << "File too large";
    }

    void writeWhereTheFolderIsNotWritable()
    {
        QFETCH(int, fileMode);
        QFETCH(int, sizeLimit);
        QFETCH(QString, reason);
        NYK_SKIP_UNLESS_OTHER_USER();
        ClosedFolder dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("NYKCONF.xml");
        const QByteArray old = "<NykConf>\n  <TIMEZONE>1</TIMEZONE>\n</NykConf>\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0);
        QVERIFY(dir.close());
        const QByteArray bytes =
            "<NykConf>\n  <TIMEZONE>" + QByteArray(300, '2') + "</TIMEZONE>\n</NykConf>\n";

        QString error;
        bool written = false;
        {
            AsOtherUser other;
            std::optional<FileSizeLimit> limit;
            if (sizeLimit > 0)
                limit.emplace(rlim_t(sizeLimit));
            written = writeParamFile(path, bytes, &error);
        }
        QCOMPARE(error, reason);
        QCOMPARE(written, reason.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), reason.isEmpty() ? bytes : old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"NYKCONF.xml"}));
    }

    void documentRefusesTextsXmlCannotCarry()
    {
        QString error;
        QVERIFY(!buildParamDocument("NykConf", {{"DMCUSTOM_L1", QStringLiteral("a\x01")}}, &error));
        QVERIFY(error.contains("DMCUSTOM_L1"));
        QVERIFY(!buildParamDocument("NykConf", {{"DMCUSTOM_L2", QString(QChar(0xd800))}}, &error));
        QVERIFY(buildParamDocument("NykConf", {{"DMCUSTOM_L2", QStringLiteral("\U0001F600\t")}}, &error));
    }

    void parseElements_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: the element reads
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
        row("first of two counts", "<TIMEZONE>3</TIMEZONE><TIMEZONE>4</TIMEZONE>", true, "3", "");
        row("bad second ignored", "<TIMEZONE>3</TIMEZONE><TIMEZONE><X/></TIMEZONE>", true, "3", "");
        row("bad first counts", "<TIMEZONE><X/></TIMEZONE><TIMEZONE>4</TIMEZONE>", true, "", child);
        row("child element", "<TIMEZONE>3<X/></TIMEZONE>", true, "", child);
        row("comment beside text", "<TIMEZONE>3<!-- c --></TIMEZONE>", true, "", markup);
        row("comment alone", "<TIMEZONE><!-- c --></TIMEZONE>", true, "", markup);
        row("instruction", "<TIMEZONE><?pi x?>3</TIMEZONE>", true, "", markup);
        row("CDATA alone", "<TIMEZONE><![CDATA[<3>]]></TIMEZONE>", true, "<3>", "");
        row("text and CDATA", "<TIMEZONE>3<![CDATA[4]]></TIMEZONE>", true, "", texts);
        row("references are text", "<TIMEZONE>&#45;&#x35;&amp;</TIMEZONE>", true, "-5&", "");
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
        QCOMPARE(doc.error(), QString());
        QCOMPARE(doc.rootName(), QStringLiteral("NykConf"));
        QCOMPARE(doc.has("TIMEZONE"), present);
        const ParamElement e = doc.element("TIMEZONE");
        QCOMPARE(e.error, error);
        if (error.isEmpty())
            QCOMPARE(e.text, text);
        // The read stops at the step of the bad key, with its reason.
        QCOMPARE(decodeStep(doc, stepOf(42)).error, error);
    }

    void parseErrors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("blanks only") << QByteArray("  \n");
        QTest::newRow("unclosed root") << QByteArray("<NykConf><TIMEZONE>3</TIMEZONE>");
        QTest::newRow("crossed tags") << QByteArray("<NykConf><A><B></A></B></NykConf>");
        QTest::newRow("second root") << QByteArray("<NykConf/><NykConf/>");
        QTest::newRow("bare ampersand") << QByteArray("<NykConf><A>a & b</A></NykConf>");
        QTest::newRow("control character") << QByteArray("<NykConf><A>\x01</A></NykConf>");
        QTest::newRow("bad UTF-8") << QByteArray("<NykConf><A>\xff\xfe</A></NykConf>");
        QTest::newRow("entity bomb") << QByteArray("<!DOCTYPE NykConf [<!ENTITY a \"aaaaaaaaaa\">"
                                                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                                   "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                                                   "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                                                   "<NykConf><A>&e;&e;&e;&e;&e;&e;</A></NykConf>");
    }

    void parseErrors()
    {
        QFETCH(QByteArray, xml);
        const ParamDocument doc = ParamDocument::parse(xml);
        QVERIFY(!doc.error().isEmpty());
        QVERIFY(doc.rootName().isEmpty());
        QVERIFY(!doc.has("A") && !doc.has("TIMEZONE"));
    }

    // Files made to hurt the reader are refused quickly and without much
    // memory; files in other encodings still read.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error"); // a part of the reason; empty: the file reads
        QTest::addColumn<QString>("text");  // DMCUSTOM_L1 of a file that reads
        const QByteArray declared = entityDeclaration();
        QByteArray oneElement = declared + "<NykConf><DMCUSTOM_L1>";
        for (int i = 0; i < 100000; ++i)
            oneElement += "&e;";
        oneElement += "</DMCUSTOM_L1></NykConf>";
        QByteArray manyElements = declared + "<NykConf>";
        for (int i = 0; i < 10000; ++i)
            manyElements += "<DMCUSTOM_L1>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</DMCUSTOM_L1>";
        manyElements += "</NykConf>";
        QByteArray parameterEntities =
            "<!DOCTYPE NykConf [<!ENTITY % p \"<!--" + QByteArray(4000, 'x') + "-->\">";
        for (int i = 0; i < 100000; ++i)
            parameterEntities += "%p;";
        parameterEntities += "]><NykConf/>";
        const QByteArray head = "<NykConf><DMCUSTOM_L1>";
        const QByteArray tail = "</DMCUSTOM_L1></NykConf>";
        const QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";

        QTest::newRow("entity blow-up in one element") << oneElement << "entit"
                                                       << "";
        QTest::newRow("entity blow-up over many elements") << manyElements << "entit"
                                                           << "";
        QTest::newRow("parameter entities in the declarations") << parameterEntities << "entit"
                                                                << "";
        QTest::newRow("one small entity")
            << "<!DOCTYPE NykConf [<!ENTITY e \"x\">]>" + head + "&e;" + tail << "entit"
            << "";
        QTest::newRow("larger than any parameter file")
            << head + QByteArray(int(maxParamFileSize), ' ') + tail << "too large"
            << "";
        QTest::newRow("element text beyond its bound")
            << head + QByteArray(int(maxParamElementText) + 1, 'x') + tail << "DMCUSTOM_L1"
            << "";
        QTest::newRow("element text at its bound") << head + QByteArray(int(maxParamElementText), 'x') + tail
                                                   << "" << QString(int(maxParamElementText), 'x');
        // Searched in the decoded text: in these encodings the bytes do not spell the declaration.
        const QString utf16BlowUp = QString::fromUtf8("\xef\xbb\xbf" + manyElements);
        QTest::newRow("entity blow-up in UTF-16")
            << QByteArray(reinterpret_cast<const char *>(utf16BlowUp.utf16()), 2 * utf16BlowUp.size())
            << "declares entities"
            << "";
        QTest::newRow("entity blow-up in UTF-7")
            << utf7 + QByteArray(manyElements).replace("<!ENTITY", "+ADw-!ENTITY") << "declares entities"
            << "";
        // The parser's cost grows with the square of an element's attributes.
        QByteArray keyAttributes = "<NykConf>";
        for (int k = 0; k < 5; ++k)
            keyAttributes += "<TRIG_PAR" + QByteArray::number(k) + hostile::attributes(40000) +
                             ">1</TRIG_PAR" + QByteArray::number(k) + ">";
        keyAttributes += "</NykConf>";
        QTest::newRow("200,000 attributes on the root")
            << "<NykConf" + hostile::attributes(200000) + "><DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>"
            << "Element NykConf carries more than 8 attributes (line 1, column 1)."
            << "";
        QTest::newRow("40,000 attributes on each of five keys")
            << keyAttributes << "Element TRIG_PAR0 carries more than 8 attributes (line 1, column 10)."
            << "";
        QByteArray defaults = "<!DOCTYPE NykConf [<!ATTLIST DMCUSTOM_L1";
        for (int i = 0; i < 40000; ++i)
            defaults += " a" + QByteArray::number(i) + " CDATA 'x'";
        defaults += ">]>" + head + "a" + tail;
        QTest::newRow("40,000 attribute defaults")
            << defaults << "The document type declares more than 8 attributes"
            << "";
        QTest::newRow("nested 150,000 deep")
            << head + hostile::nested(150000) + tail << "Elements nest more than 8 deep (line 1, column 41)."
            << "";
        QByteArray otherNames = "<NykConf>";
        for (int i = 0; otherNames.size() < maxParamFileSize - 100; ++i)
            otherNames += "<K" + QByteArray::number(i) + "/>";
        QTest::newRow("elements of half a million other names")
            << otherNames + "<DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>"
            << "" << QStringLiteral("a");
        QTest::newRow("attributes other tools write")
            << QByteArray(
                   "<NykConf xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xsi:noNamespaceSchemaLocation=\"NykConf.xsd\"><DMCUSTOM_L1 lang='en'>a</DMCUSTOM_L1>"
                   "</NykConf>")
            << "" << QStringLiteral("a");
        QTest::newRow("lone surrogate through UTF-7")
            << utf7 + head + "a+2AA-b" + tail << "character that XML cannot carry"
            << "";
        QTest::newRow("lone low surrogate through UTF-7")
            << utf7 + head + "+3AA-" + tail << "character that XML cannot carry"
            << "";
        QTest::newRow("UTF-7 that XML carries")
            << utf7 + head + "+AOQ-+2D3eAA-" + tail << "" << QStringLiteral("\u00e4\U0001F600");
        QTest::newRow("Latin-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + head + "\xe4" + tail
                                 << "" << QStringLiteral("\u00e4");
        QTest::newRow("UTF-8 with a byte order mark")
            << "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + head + "\xc3\xa4" + tail << ""
            << QStringLiteral("\u00e4");
        const QString utf16 = QStringLiteral("\ufeff<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                             "<NykConf><DMCUSTOM_L1>\u00e4</DMCUSTOM_L1></NykConf>");
        QTest::newRow("UTF-16 with a byte order mark")
            << QByteArray(reinterpret_cast<const char *>(utf16.utf16()), 2 * utf16.size()) << ""
            << QStringLiteral("\u00e4");
        QTest::newRow("declaration without entities")
            << "<!DOCTYPE NykConf>" + head + "a" + tail << "" << QStringLiteral("a");
        QTest::newRow("entity declaration only in a text")
            << head + "&lt;!ENTITY" + tail << "" << QStringLiteral("<!ENTITY");

        // The reader compares every attribute a document type declares, of any
        // type and default, with all those declared before it, and every tag
        // and attribute of the file with all of them.
        const QList<QByteArray> kinds = hostile::attributeKinds();
        const auto typed = [&](const QByteArray &subset) {
            return "<!DOCTYPE NykConf [" + subset + "]>" + head + "a" + tail;
        };
        const QString declaredMore = "The document type declares more than 8 attributes";
        const QString declarations = "The document type holds more than 1024 declarations";
        const QString longer = "The document type is longer than 65536 characters";
        for (const QByteArray &kind : kinds)
            QTest::newRow(("40,000 declared attributes " + kind).constData())
                << typed(hostile::attributeList("DMCUSTOM_L1", 40000, {kind})) << declaredMore << "";
        // Without a default, which an earlier check let pass.
        const QList<QByteArray> plain = hostile::attributeKindsWithoutDefault();
        QByteArray lists, types;
        for (int i = 0; i < 40000; ++i) {
            lists += hostile::attributeList("K" + QByteArray::number(i), 1, {plain.at(i % plain.size())});
            types += "<!DOCTYPE NykConf [" +
                     hostile::attributeList("NykConf", 1, {plain.at(i % plain.size())}) + "]>";
        }
        QTest::newRow("40,000 lists of one declared attribute") << typed(lists) << declaredMore << "";
        QTest::newRow("40,000 document types of one declared attribute")
            << types + head + "a" + tail << declaredMore << "";
        QTest::newRow("document type inside the root")
            << "<NykConf><!DOCTYPE NykConf [" + hostile::attributeList("NykConf", 40000, plain) +
                   "]><DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>"
            << declaredMore << "";
        for (const QByteArray &kind : hostile::declarationKinds())
            QTest::newRow(("4 MiB of " + kind).constData())
                << typed(kind.repeated(int(maxParamFileSize - 100) / kind.size())) << declarations << "";
        QTest::newRow("a comment of 4 MiB in the document type")
            << typed("<!--" + QByteArray(int(maxParamFileSize) - 100, 'c') + "-->") << longer << "";
        QTest::newRow("a system identifier of 4 MiB")
            << "<!DOCTYPE NykConf SYSTEM \"" + QByteArray(int(maxParamFileSize) - 100, 'x') + "\">" + head +
                   "a" + tail
            << longer << "";
        QTest::newRow("CDATA with a lone quote, then 200,000 attributes")
            << "<NykConf><DMCUSTOM_L1><![CDATA[\"]]></DMCUSTOM_L1><TIMEZONE" + hostile::attributes(200000) +
                   ">1</TIMEZONE></NykConf>"
            << "Element TIMEZONE carries more than 8 attributes (line 1, column 50)."
            << "";
        QTest::newRow("a document type another tool may write")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE NykConf [\n"
               "  <!ELEMENT NykConf ANY>\n"
               "  <!ATTLIST NykConf xmlns:xsi CDATA #IMPLIED xsi:noNamespaceSchemaLocation CDATA #IMPLIED>\n"
               "  <!ELEMENT DMCUSTOM_L1 (#PCDATA)>\n"
               "  <!ATTLIST DMCUSTOM_L1 lang NMTOKEN #FIXED \"en\">\n"
               "]>\n" +
                   head + "a" + tail
            << "" << QStringLiteral("a");
        // At its bounds, the document type declares attributes with a default
        // for an element of which the file then holds as many as fit: the
        // reader gives each of them all these attributes.
        QList<QByteArray> withDefault;
        for (const QByteArray &kind : kinds) {
            if (!kind.endsWith("#IMPLIED") && !kind.endsWith("#REQUIRED"))
                withDefault << kind;
        }
        const auto bounded = [&](int attributes, int count, int size) {
            QByteArray subset = hostile::attributeList("K", attributes, withDefault);
            for (int i = attributes + 1; i < count; ++i)
                subset += "<!ELEMENT e ANY>";
            const QByteArray frame = "<!DOCTYPE NykConf [<!---->]>";
            subset += "<!--" + QByteArray(size - frame.size() - subset.size(), 'c') + "-->";
            QByteArray file = "<!DOCTYPE NykConf [" + subset + "]>" + head + "a</DMCUSTOM_L1>";
            file += QByteArray("<K/>").repeated(int(maxParamFileSize - file.size() - 20) / 4);
            return file + "</NykConf>";
        };
        QTest::newRow("document type at its bounds, 4 MiB of elements it declares attributes for")
            << bounded(8, 1024, 65536) << "" << QStringLiteral("a");
        QTest::newRow("document type one attribute over") << bounded(9, 1024, 65536) << declaredMore << "";
        QTest::newRow("document type one declaration over") << bounded(8, 1025, 65536) << declarations << "";
        QTest::newRow("document type one character over") << bounded(8, 1024, 65537) << longer << "";
    }

    void hostileFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QFETCH(QString, text);
        const qint64 memoryBefore = peakMemory();
        QElapsedTimer timer;
        timer.start();
        const ParamDocument doc = ParamDocument::parse(xml);
        QVERIFY2(timer.elapsed() < 3000 * sanitizerSlowdown, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(peakMemory() - memoryBefore < 256 * 1024 * 1024 + sanitizerQuarantineBytes,
                 qPrintable(QString::number(peakMemory() - memoryBefore)));
        if (error.isEmpty()) {
            QCOMPARE(doc.error(), QString());
            QCOMPARE(doc.rootName(), QStringLiteral("NykConf"));
            QCOMPARE(doc.element("DMCUSTOM_L1").text, text);
        } else {
            QVERIFY2(doc.error().contains(error, Qt::CaseInsensitive), qPrintable(doc.error()));
            QVERIFY(doc.rootName().isEmpty());
            QVERIFY(!doc.has("DMCUSTOM_L1"));
        }
    }

    // A file far larger than any parameter file is refused unread.
    void hugeFileIsNotRead()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("NYKCONF.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("<NykConf>") == 9);
        QVERIFY(file.resize(qint64(1) << 30)); // sparse: takes no room on the disk
        file.close();
        const qint64 memoryBefore = peakMemory();
        QElapsedTimer timer;
        timer.start();
        const ParamDocument doc = ParamDocument::read(file.fileName());
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(peakMemory() - memoryBefore < 64 * 1024 * 1024);
        QVERIFY2(doc.error().contains("too large"), qPrintable(doc.error()));
        QCOMPARE(QFileInfo(file.fileName()).size(), qint64(1) << 30);
    }

    // Files of any length up to the limit are read to their last byte.
    void fileIsReadWhole_data()
    {
        QTest::addColumn<qint64>("padding");
        const qint64 frame = qint64(qstrlen("<NykConf><DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>"));
        QTest::newRow("small") << qint64(0);
        QTest::newRow("over 64 KiB") << qint64(64 * 1024 + 1);
        QTest::newRow("exactly at the limit") << maxParamFileSize - frame;
    }

    void fileIsReadWhole()
    {
        QFETCH(qint64, padding);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The element last in the file shows that its end was read.
        const QByteArray xml =
            "<NykConf>" + QByteArray(padding, ' ') + "<DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>";
        QFile file(dir.filePath("NYKCONF.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(xml), qint64(xml.size()));
        file.close();
        QVERIFY(xml.size() <= maxParamFileSize);
        const ParamDocument doc = ParamDocument::read(file.fileName());
        QCOMPARE(doc.error(), QString());
        QCOMPARE(doc.element("DMCUSTOM_L1").text, QStringLiteral("a"));
    }

    void readingAMissingFileGivesTheReason()
    {
        const ParamDocument doc = ParamDocument::read(QStringLiteral("/nonexistent/NYKCONF.xml"));
        QVERIFY(!doc.error().isEmpty());
        QVERIFY(doc.rootName().isEmpty());
    }

    void rootNameIsTakenAsWritten()
    {
        QCOMPARE(ParamDocument::parse("<?xml version=\"1.0\"?>\n<NykCConf/>").rootName(), "NykCConf");
        QCOMPARE(ParamDocument::parse("<nykconf/>").rootName(), "nykconf");
        QCOMPARE(ParamDocument::parse("<x:NykConf xmlns:x=\"u\"/>").rootName(), "x:NykConf");
    }

    void markers()
    {
        QCOMPARE(ParamDocument::parse("<NykConf><TIMEZONE>1</TIMEZONE></NykConf>").markers(), 0);
        const ParamDocument doc =
            ParamDocument::parse("<NykConf><TRIG_PAR6/><MICTEST_MODE><X/></MICTEST_MODE>"
                                 "<POSTTRIG_IGNORE_S>1</POSTTRIG_IGNORE_S></NykConf>");
        QCOMPARE(doc.markers(), mkTrigPar6 | mkMicTest | mkPostTrigIgnore);
    }

    void decodeValues_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QVariant>("value"); // int, bool, double, QString; invalid: the read stops
        QTest::newRow("number") << 42 << "+12" << false << QVariant(12);
        QTest::newRow("number, leading blanks") << 42 << "  012" << false << QVariant(12);
        QTest::newRow("number, trailing blank") << 42 << "12 " << false << QVariant(2);
        QTest::newRow("number, decimal point") << 42 << "12.0" << false << QVariant(2);
        QTest::newRow("number, hexadecimal") << 42 << "$1F" << false << QVariant(31);
        QTest::newRow("number, missing") << 28 << "" << true << QVariant(10000);
        QTest::newRow("index, negative kept") << 35 << "-3" << false << QVariant(-3);
        QTest::newRow("index, empty") << 40 << "" << false << QVariant(1);
        QTest::newRow("strict index") << 3 << "2" << false << QVariant(2);
        QTest::newRow("strict index, empty") << 3 << "" << false << QVariant();
        QTest::newRow("strict index, word") << 3 << "Sunset" << false << QVariant();
        QTest::newRow("trigger mode, missing") << 11 << "" << true << QVariant(2);
        QTest::newRow("flag on") << 50 << "1" << false << QVariant(true);
        QTest::newRow("flag 01") << 50 << "01" << false << QVariant(false);
        QTest::newRow("flag true") << 50 << "true" << false << QVariant(false);
        QTest::newRow("flag blank after") << 50 << "1 " << false << QVariant(false);
        QTest::newRow("bits") << 53 << "6" << false << QVariant(6);
        QTest::newRow("bits, all") << 53 << "-1" << false << QVariant(-1);
        QTest::newRow("bits, word") << 53 << "abc" << false << QVariant(0);
        QTest::newRow("latitude") << 36 << "472000" << false << QVariant(47.2);
        QTest::newRow("southern") << 36 << "-338688" << false << QVariant(-33.8688);
        QTest::newRow("latitude, missing") << 36 << "" << true << QVariant(47.2);
        QTest::newRow("longitude, bad") << 37 << "7.4" << false << QVariant(7.4);
        QTest::newRow("text unchanged") << 48 << " ab\t" << false << QVariant(QStringLiteral(" ab\t"));
        QTest::newRow("credential") << 61 << "cHc=\n" << false << QVariant(QStringLiteral("pw"));
        QTest::newRow("credential, empty") << 61 << "" << false << QVariant(QString());
        QTest::newRow("credential, not UTF-8") << 61 << "/w==" << false << QVariant();
        QTest::newRow("backlight mode 0") << 46 << "0" << false << QVariant(0);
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
        if (!value.isValid()) {
            QVERIFY(!v.error.isEmpty());
            return;
        }
        QCOMPARE(v.error, QString());
        QVERIFY(v.apply);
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
        QVERIFY(!v.apply);
    }

    void fallbacks()
    {
        QVERIFY(fallbackValue(stepOf(12)).flag);         // automatic recording on
        QCOMPARE(fallbackValue(stepOf(22)).number, 155); // TRIG_PAR8
        QCOMPARE(fallbackValue(stepOf(37)).coordinate, 7.4);
        QVERIFY(!fallbackValue(stepOf(39)).flag);
        QVERIFY(!fallbackValue(stepOf(43)).apply); // the time mode keeps its factory value
    }
};

QTEST_GUILESS_MAIN(TestParamFile)
#include "tst_paramfile.moc"

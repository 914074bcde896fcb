/*
 * Checks xmlShapeError, which scans XML text and reports the first place where elements nest too
 * deep, an element carries too many attributes, document types declare too many attributes or
 * declarations, or document types grow too long, answering with an empty string when all is within
 * the bounds. Each *_data slot builds a table that QtTest feeds row by row to the slot of the same
 * name, which fetches the columns by name. The shape rows are also checked against
 * QXmlStreamReader where the text is well-formed, and the cost rows time documents of 400000
 * repeated items. The last slots cover the reasons decodeXmlText gives and the line and column
 * text of xmlPositionText.
 */
#include "../support/HostileXml.h"
#include "../support/Sanitizer.h"
#include "XmlText.h"

#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <QtTest>
#include <limits>

// Lets XmlShapeLimits travel in a test-data column, which costGrowsWithTheSizeOnly_data adds with
// addColumn and its slot reads with QFETCH.
Q_DECLARE_METATYPE(XmlShapeLimits)

namespace {
// Small bounds, so that each row shows the edge.
constexpr XmlShapeLimits limits = {3, 2, 100, 4};

// An attribute-list declaration of element a with that many attributes of one kind.
QString attributeList(int count, const QString &kind)
{
    // The kind goes in as a one-item list, and the bytes are turned back into a QString so rows
    // can join them with other text.
    return QString::fromLatin1(hostile::attributeList("a", count, {kind.toLatin1()}));
}

// What the stream reader itself sees of a document: its deepest nesting and
// the most attributes of one element.
void readShape(const QString &text, int *depth, int *attributes)
{
    // Used only on well-formed text, so that shape can compare the reader's own view with the
    // scanner's.
    QXmlStreamReader xml(text);
    int level = 0;
    *depth = 0;
    *attributes = 0;
    // atEnd() also turns true once the reader meets an error, so the loop stops there too.
    while (!xml.atEnd()) {
        // The root counts as level 1, so "<a><b>t</b></a>" peaks at 2; an empty element such as
        // <c/> still yields a start and an end, so the level comes back down.
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            *depth = std::max(*depth, ++level);
            *attributes = std::max(*attributes, int(xml.attributes().size()));
        } else if (xml.isEndElement()) {
            --level;
        }
    }
}
} // namespace

class TestXmlText : public QObject
{
    Q_OBJECT
private slots:
    // What counts is what the parser would read: markup inside comments,
    // CDATA sections, instructions and quoted values is no element.
    void shape_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error"); // empty: within the limits
        // %1 is the element name, and %2 and %3 are the line and column of the '<' that opens its
        // tag, both counted from 1.
        const QString attributes = "Element %1 carries more than 2 attributes (line %2, column %3).";
        const QString deep = "Elements nest more than 3 deep (line %1, column %2).";
        // Declaration errors point at the declaration or reference that passes the count.
        const QString declared = "The document type declares more than 2 attributes (line %1, column %2).";
        const QString declarations = "The document type holds more than 4 declarations (line %1, column %2).";
        QTest::newRow("plain") << "<a><b>t</b></a>"
                               << "";
        QTest::newRow("attributes at the limit") << "<a x=\"1\" y='2'><b/></a>"
                                                 << "";
        QTest::newRow("one attribute too many")
            << "<a x=\"1\" y=\"2\" z=\"3\"/>" << attributes.arg("a").arg(1).arg(1);
        QTest::newRow("single quotes")
            << "<r><a x='1' y='2' z='3'/></r>" << attributes.arg("a").arg(1).arg(4);
        QTest::newRow("quoted > ends no tag")
            << "<a x=\">\" y=\">\" z=\">\"/>" << attributes.arg("a").arg(1).arg(1);
        QTest::newRow("quoted quotes") << "<a x=\"'\" y='\"'/>"
                                       << "";
        QTest::newRow("quotes in text") << "<a>\"1\" \"2\" \"3\"</a>"
                                        << "";
        QTest::newRow("in a comment") << "<a><!-- <b x=\"1\" y=\"2\" z=\"3\"> --></a>"
                                      << "";
        QTest::newRow("after a comment")
            << "<a><!-- c --><b x=\"1\" y=\"2\" z=\"3\"/></a>" << attributes.arg("b").arg(1).arg(14);
        // The "-->" inside "<!-->" does not close the comment, which runs on to the later "-->"
        // and hides b.
        QTest::newRow("comment opened by <!-->") << "<a><!--><b x=\"1\" y=\"2\" z=\"3\"/>--></a>"
                                                 << "";
        // Neither the tag in CDATA nor the nesting it would add counts.
        QTest::newRow("in CDATA") << "<a><![CDATA[<b x=\"1\" y=\"2\" z=\"3\"><c><d><e>]]></a>"
                                  << "";
        QTest::newRow("in an instruction") << "<?pi <b x=\"1\" y=\"2\" z=\"3\">?><a/>"
                                           << "";
        // A 50-character name is quoted as its first 40 characters followed by "...".
        QTest::newRow("long name cut short") << "<" + QString(50, 'n') + " x=\"1\" y=\"2\" z=\"3\"/>"
                                             << attributes.arg(QString(40, 'n') + "...").arg(1).arg(1);
        QTest::newRow("on a later line")
            << "<a>\n  <b x=\"1\"\n y=\"2\" z=\"3\"/>\n</a>" << attributes.arg("b").arg(2).arg(3);
        QTest::newRow("depth at the limit") << "<a><b><c/></b><b><c>t</c></b></a>"
                                            << "";
        // d opens at offset 9 as the fourth level.
        QTest::newRow("too deep") << "<a><b><c><d></d></c></b></a>" << deep.arg(1).arg(10);
        QTest::newRow("empty element too deep") << "<a><b><c><d/></c></b></a>" << deep.arg(1).arg(10);
        // Five siblings sit at depth 2; only the nesting is bounded, not the number of children.
        QTest::newRow("siblings do not add up") << "<a><b/><b/><b/><b/><b></b></a>"
                                                << "";
        // Quoted ] and > signs, and those in comments and instructions, do not end the document
        // type; its comment, instruction and element declaration make three declarations.
        QTest::newRow("document type with quoted markup")
            << "<!DOCTYPE a SYSTEM \"x>y]\" [<!-- ] > \" --><?p ]>?><!ELEMENT a ANY>]><a x=\"1\"/>"
            << "";
        QTest::newRow("declared attributes at the limit")
            << "<!DOCTYPE a [<!ATTLIST a x CDATA \"1\" t (u|v) #IMPLIED>]><a/>"
            << "";
        // The value after #FIXED is not taken for a further attribute, so the count stays at 2.
        QTest::newRow("#FIXED and its value declare one attribute")
            << "<!DOCTYPE a [<!ATTLIST a x CDATA #FIXED \"1\" y CDATA #FIXED '2'>]><a/>"
            << "";
        QTest::newRow("# in a value declares nothing")
            << "<!DOCTYPE a [<!ATTLIST a x CDATA \"#1#\" y CDATA '#'>]><a/>"
            << "";
        // Where a count goes over its limit: the column of a marker in a one-line text.
        const auto row = [](const char *name, const QString &xml, const QString &error,
                            const QString &marker) {
            QTest::newRow(name) << xml << error.arg(1).arg(xml.indexOf(marker) + 1);
        };
        // x, y and z belong to different elements and two lists, yet they count together; the
        // error points at the list that brings the third, not at z itself.
        row("declared attributes with defaults",
            "<!DOCTYPE a [<!ATTLIST a x CDATA \"1\"><!ATTLIST b y CDATA \"2\" z CDATA #FIXED \"3\">]><a/>",
            declared, "<!ATTLIST b");
        row("declared attributes add up over the lists",
            "<!DOCTYPE a [<!ATTLIST a x ID #IMPLIED><!ATTLIST b y ID #REQUIRED><!ATTLIST a z ID "
            "#IMPLIED>]><a/>",
            declared, "<!ATTLIST a z");
        // Counts carry over from one document type into the next.
        row("declared attributes add up over the document types",
            "<!DOCTYPE a [<!ATTLIST a x ID #IMPLIED y ID #IMPLIED>]><!DOCTYPE a [<!ATTLIST a z ID "
            "#IMPLIED>]><a/>",
            declared, "<!ATTLIST a z");
        // A document type is counted wherever it stands, even inside an element.
        row("document type inside an element",
            "<a><!DOCTYPE a [<!ATTLIST a x ID #IMPLIED y ID #IMPLIED z ID #IMPLIED>]></a>", declared,
            "<!ATTLIST");
        // An attribute-list declaration counts even with no document type around it.
        row("attribute-list declaration outside a document type",
            "<!ATTLIST a x ID #IMPLIED y ID #IMPLIED z ID #IMPLIED><a/>", declared, "<!ATTLIST");
        // Quoted entity values are not read as attribute defaults: there is one declared attribute
        // and there are four declarations, both within bounds.
        QTest::newRow("entity values declare no attribute")
            << "<!DOCTYPE a [<!ENTITY e \"1\"><!ENTITY f \"2\"><!ATTLIST a x CDATA \"1\"><!ENTITY g "
               "\"3\">]><a/>"
            << "";
        // A comment and an instruction in the subset count as declarations, making four.
        QTest::newRow("declarations at the limit")
            << "<!DOCTYPE a [<!ELEMENT a ANY><!NOTATION n SYSTEM \"x\"><!-- c --><?p?>]><a/>"
            << "";
        row("a parameter-entity reference one declaration too many",
            "<!DOCTYPE a [<!ELEMENT a ANY><!NOTATION n SYSTEM \"x\"><!-- c --><?p?>%p;]><a/>", declarations,
            "%p;");
        // %p;, %q;, x and y make four, so %r; is the fifth.
        row("each attribute of a list is a declaration",
            "<!DOCTYPE a [%p;%q;<!ATTLIST a x ID #IMPLIED y ID #IMPLIED>%r;]><a/>", declarations, "%r;");
        // Five lists with no attributes count one each, and the fifth passes the bound.
        row("a list without attributes is one declaration",
            "<!DOCTYPE a [<!ATTLIST a><!ATTLIST b><!ATTLIST c><!ATTLIST d><!ATTLIST e>]><a/>", declarations,
            "<!ATTLIST e");
        row("declarations add up over the document types",
            "<!DOCTYPE a [<!ELEMENT a ANY><!ELEMENT b ANY>]><!DOCTYPE a [<!ELEMENT c ANY><!-- c -->%p;]><a/>",
            declarations, "%p;");
        // Declarations count outside any document type too, even inside an element; the notation
        // is the fifth.
        row("declarations outside a document type",
            "<!ELEMENT a ANY><!ELEMENT b ANY><a><!ELEMENT c ANY><!ELEMENT d ANY><!NOTATION e></a>",
            declarations, "<!NOTATION");
        const QString longer = "The document type is longer than 100 characters (line %1, column %2).";
        // A document type of that many characters.
        const auto documentType = [](int size, char root = 'a') {
            // "<!DOCTYPE a [<!--" and "-->]>" take 22 characters, so size - 22 x's make exactly
            // size characters; size must be at least 22.
            return QStringLiteral("<!DOCTYPE %1 [<!--%2-->]>").arg(root).arg(QString(size - 22, 'x'));
        };
        QTest::newRow("document type at its size limit") << documentType(100) + "<a/>"
                                                         << "";
        row("document type one character longer", documentType(101) + "<a/>", longer, "<!DOCTYPE");
        // 50 and 51 characters add up to 101, and the error points at the document type that
        // passes 100.
        row("sizes add up over the document types", documentType(50) + "<a>" + documentType(51, 'b') + "</a>",
            longer, "<!DOCTYPE b");
        // A document type that never closes runs to the end of the text: 23 characters plus 100
        // spaces, reported at its start.
        row("document type ending with the text", "<a/><!DOCTYPE a [<!-- c -->" + QString(100, ' '), longer,
            "<!DOCTYPE");
        // A lone quote in a comment, CDATA section or instruction hides
        // nothing that follows.
        const QString attributes3 = "<b x=\"1\" y=\"2\" z=\"3\"/>";
        // "<a><![CDATA[\"]]>" is 16 characters, so b sits in column 17.
        QTest::newRow("lone quote in CDATA")
            << "<a><![CDATA[\"]]>" + attributes3 + "</a>" << attributes.arg("b").arg(1).arg(17);
        QTest::newRow("lone quote in a comment")
            << "<a><!-- ' -->" + attributes3 + "</a>" << attributes.arg("b").arg(1).arg(14);
        QTest::newRow("lone quote in an instruction")
            << "<?p \"?><a>" + attributes3 + "</a>" << attributes.arg("b").arg(1).arg(11);
        // The 13 characters of "<!DOCTYPE a [" plus the 10 of the comment put the list at column
        // 24.
        QTest::newRow("lone quote in a comment of the document type")
            << "<!DOCTYPE a [<!-- ' -->" + attributeList(3, "ID #IMPLIED") + "]><a/>"
            << declared.arg(1).arg(24);
        QTest::newRow("lone quote in an instruction of the document type")
            << "<!DOCTYPE a [<?p \"?>" + attributeList(3, "ID #IMPLIED") + "]><a/>"
            << declared.arg(1).arg(21);
        // A value cut off by the end of the text still counts: x and y make 2, so no error.
        QTest::newRow("text ends inside a value") << "<a x=\"1\" y=\"2"
                                                  << "";
        // The unfinished tag of d still opens a fourth level, at column 10.
        QTest::newRow("text ends inside a tag") << "<a><b><c><d" << deep.arg(1).arg(10);
    }

    void shape()
    {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        QCOMPARE(xmlShapeError(xml, limits), error);
        // Where the document is well-formed, the check agrees with the parser
        // (defaults declared for one element count against every element).
        QXmlStreamReader reader(xml);
        // Reading to the end tells whether the text is well-formed.
        while (!reader.atEnd())
            reader.readNext();
        // The reader applies declared defaults to elements, and readShape measures only depth and
        // attributes, so rows with attribute lists or document-type errors rest on the first
        // comparison alone.
        if (!reader.hasError() && !xml.contains("<!ATTLIST") && !error.startsWith("The document type")) {
            int depth = 0;
            int attributes = 0;
            readShape(xml, &depth, &attributes);
            // No error exactly when the reader's deepest nesting and most attributes fit the
            // limits.
            QCOMPARE(error.isEmpty(), depth <= limits.depth && attributes <= limits.attributes);
        }
    }

    // The reader pays for every attribute a document type declares, whatever
    // its type and its default: each counts, in one list or in many.
    void everyDeclaredAttributeCounts_data()
    {
        QTest::addColumn<QString>("kind");
        // One row for each kind from hostile::attributeKinds().
        for (const QByteArray &kind : hostile::attributeKinds())
            QTest::newRow(kind.constData()) << QString::fromLatin1(kind);
    }

    void everyDeclaredAttributeCounts()
    {
        QFETCH(QString, kind);
        const auto document = [](const QString &subset) { return "<!DOCTYPE a [" + subset + "]><a/>"; };
        const QString over = "The document type declares more than 2 attributes (line 1, column %1).";
        // Two declared attributes sit at the limit.
        QCOMPARE(xmlShapeError(document(attributeList(2, kind)), limits), QString());
        // Column 14 is the first character after "<!DOCTYPE a [" (13 characters), where the list
        // starts.
        QCOMPARE(xmlShapeError(document(attributeList(3, kind)), limits), over.arg(14));
        const QString one = attributeList(1, kind);
        // With one attribute per list, the third list starts two list lengths further on.
        QCOMPARE(xmlShapeError(document(one + one + one), limits), over.arg(14 + 2 * one.size()));
    }

    // Declarations of every kind count, whether the parser takes them or stops at them.
    void everyDeclarationCounts_data()
    {
        QTest::addColumn<QString>("declaration");
        // A general and a parameter entity declaration join the kinds from
        // hostile::declarationKinds().
        const QList<QByteArray> entities = {"<!ENTITY e \"e\">", "<!ENTITY % p \"\">"};
        for (const QByteArray &declaration : hostile::declarationKinds() + entities)
            QTest::newRow(declaration.constData()) << QString::fromLatin1(declaration);
    }

    void everyDeclarationCounts()
    {
        QFETCH(QString, declaration);
        const auto document = [&declaration](int count) {
            return "<!DOCTYPE a [" + declaration.repeated(count) + "]><a/>";
        };
        // A document-type length bound of 1000 keeps five repeats of a long declaration from
        // tripping the length limit first.
        const XmlShapeLimits roomy = {3, 2, 1000, 4};
        QCOMPARE(xmlShapeError(document(4), roomy), QString());
        const QString error = xmlShapeError(document(5), roomy);
        // Declarations differ in length, so only the start of the message is compared; a failure
        // prints the whole of it.
        QVERIFY2(error.startsWith("The document type holds more than 4 declarations (line 1, column "),
                 qPrintable(error));
    }

    // One pass over the text, whatever its markup: the worst documents of a
    // few megabytes are checked in a moment. Each row is read to its end: a
    // row that counts to a limit meets it at its last item, and any other
    // ends with an element over the bound of attributes.
    void costGrowsWithTheSizeOnly_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<XmlShapeLimits>("bounds");
        QTest::addColumn<QString>("error");
        const int n = 400000;
        const int most = std::numeric_limits<int>::max();
        // Bounds no row can reach, for rows that must give no error.
        const XmlShapeLimits none = {most, most, most, most};
        // Two attributes, one over the bound of 1 set by rowWithLastTag.
        const QString lastTag = "<z x=\"\" y=\"\"/>";
        const QString lastTagError = "Element z carries more than 1 attributes (line 1, column %1).";
        // What has to be read to its end, with one item over its bound in the last place.
        const auto row = [&](const char *name, const QString &xml, XmlShapeLimits bounds,
                             const QString &error,
                             qsizetype at) { QTest::newRow(name) << xml << bounds << error.arg(at + 1); };
        const auto rowWithLastTag = [&](const char *name, const QString &xml) {
            const QString whole = xml + lastTag;
            // The error falls on the '<' of lastTag, which ends the text.
            row(name, whole, {most, 1, most, most}, lastTagError, whole.size() - lastTag.size());
        };
        // n attributes on one tag against a bound of n - 1; the tag starts the text, so column 1.
        QString xml = "<a" + QStringLiteral(" x=\"\"").repeated(n) + "/>";
        row("attributes", xml, {most, n - 1, most, most},
            QStringLiteral("Element a carries more than %1 attributes (line 1, column %2).").arg(n - 1), 0);
        // n nested opening tags against a depth bound of n - 1: the last "<a>", at xml.size() - 3,
        // goes over.
        xml = QStringLiteral("<a>").repeated(n);
        row("nesting", xml, {n - 1, most, most, most},
            QStringLiteral("Elements nest more than %1 deep (line 1, column %2).").arg(n - 1),
            xml.size() - 3);
        // Each sibling has one attribute, within the bound, until lastTag.
        rowWithLastTag("siblings", "<a>" + QStringLiteral("<b x=\"1\"/>").repeated(n));
        // The tags hidden in comments have two attributes each and must not count.
        rowWithLastTag("comments", "<a>" + QStringLiteral("<!--<b x='' y=''>-->").repeated(n));
        // Lone quotes in instructions and CDATA sections must not open a value that swallows what
        // follows.
        rowWithLastTag("instructions", "<a>" + QStringLiteral("<?p \"?>").repeated(n));
        rowWithLastTag("CDATA sections", "<a>" + QStringLiteral("<![CDATA[\"]]>").repeated(n));
        // The first "<!--" opens a comment that never closes, so nothing after it counts and no
        // error is expected.
        QTest::newRow("unclosed comments") << "<a>" + QStringLiteral("<!--").repeated(n) << none << "";
        // The quote after x= opens a value that never closes, hiding every later tag.
        QTest::newRow("unclosed values") << "<a x=\"" + QStringLiteral("<b y='").repeated(n) << none << "";
        const QString declared = "The document type declares more than %1 attributes (line 1, column %2).";
        const QString declarations = "The document type holds more than %1 declarations (line 1, column %2).";
        // One list of n attributes of the kinds from hostile::attributeKinds(); the error points
        // at the list itself, at offset 13.
        const QString list = QString::fromLatin1(hostile::attributeList("a", n, hostile::attributeKinds()));
        row("attributes declared in one list", "<!DOCTYPE a [" + list + "]><a/>", {most, n - 1, most, most},
            declared.arg(n - 1), 13);
        // n lists of one attribute each; the last list passes n - 1.
        xml = "<!DOCTYPE a [" + QStringLiteral("<!ATTLIST a x ID #IMPLIED>").repeated(n) + "]><a/>";
        row("attributes declared in many lists", xml, {most, n - 1, most, most}, declared.arg(n - 1),
            xml.lastIndexOf("<!ATTLIST"));
        xml = "<!DOCTYPE a [" + QStringLiteral("<!ELEMENT a ANY>").repeated(n) + "]><a/>";
        row("element declarations", xml, {most, most, most, n - 1}, declarations.arg(n - 1),
            xml.lastIndexOf("<!ELEMENT"));
        // Each parameter-entity reference counts as a declaration.
        xml = "<!DOCTYPE a [" + QStringLiteral("%p;").repeated(n) + "]><a/>";
        row("parameter-entity references", xml, {most, most, most, n - 1}, declarations.arg(n - 1),
            xml.lastIndexOf("%p;"));
        // Each document type holds a comment with a lone quote; together they take xml.size() - 3
        // characters, one over the bound, so the last one passes it.
        xml = "<a>" + QStringLiteral("<!DOCTYPE a [<!--'-->]>").repeated(n);
        row("document types", xml, {most, most, int(xml.size() - 4), most},
            QStringLiteral("The document type is longer than %1 characters (line 1, column %2).")
                .arg(xml.size() - 4),
            xml.lastIndexOf("<!DOCTYPE"));
    }

    void costGrowsWithTheSizeOnly()
    {
        QFETCH(QString, xml);
        QFETCH(XmlShapeLimits, bounds);
        QFETCH(QString, error);
        QElapsedTimer timer;
        timer.start();
        const QString found = xmlShapeError(xml, bounds);
        // Only xmlShapeError is timed; the bound of two seconds grows by sanitizerSlowdown, and a
        // failure shows the milliseconds taken.
        QVERIFY2(timer.elapsed() < 2000 * sanitizerSlowdown, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(found, error);
    }

    // A file's own words reach a box only cut short: a box lays its text out
    // whole at every repaint.
    void quotesTheFileShort_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        // 2 MiB of 'e', so that quoting it whole would show.
        const QByteArray longName(2 * 1024 * 1024, 'e');
        // A short unknown encoding name is quoted in full.
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-unknown\"?><NykConf/>")
            << QStringLiteral("Encoding x-unknown is unsupported");
        // The long name is cut to 190 characters and an ellipsis.
        QTest::newRow("an encoding named by 2 MB")
            << "<?xml version=\"1.0\" encoding=\"" + longName + "\"?><NykConf/>"
            << QStringLiteral("Encoding %1\u2026").arg(QString(190, 'e'));
        // A version this long gives a message that quotes none of it.
        QTest::newRow("a version of 2 MB")
            << "<?xml version=\"" + longName + "\"?><NykConf/>" << QStringLiteral("Unsupported XML version.");
    }
    void quotesTheFileShort()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QString reason;
        // Decoding must fail and fill in the reason.
        QVERIFY(!decodeXmlText(xml, &reason));
        QCOMPARE(reason, error);
    }

    void positions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");
        // Positions are 0-based offsets; lines and columns count from 1.
        QTest::newRow("start") << "<a/>" << 0 << "line 1, column 1";
        // Line breaks after the position do not shift it.
        QTest::newRow("start of a text that has later lines") << "\n<a/>\n" << 0 << "line 1, column 1";
        QTest::newRow("first line") << "<a/>" << 3 << "line 1, column 4";
        QTest::newRow("second line") << "<a>\n<b/>" << 6 << "line 2, column 3";
        QTest::newRow("right after a line break") << "<a>\n<b/>" << 4 << "line 2, column 1";
    }

    void positions()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, expected);
        QCOMPARE(xmlPositionText(text, position), expected);
    }
};

// Runs the tests with a QCoreApplication and no GUI; the moc include below is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestXmlText)
#include "tst_xmltext.moc"

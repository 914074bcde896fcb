#include "XmlText.h"
#include "../support/Sanitizer.h"

#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// Small bounds, so that each row shows the edge.
constexpr XmlShapeLimits limits = {3, 2};

// What the stream reader itself sees of a document: its deepest nesting and
// the most attributes of one element.
void readShape(const QString &text, int *depth, int *attributes)
{
    QXmlStreamReader xml(text);
    int level = 0;
    *depth = 0;
    *attributes = 0;
    while (!xml.atEnd()) {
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
        const QString attributes = "Element %1 carries more than 2 attributes (line %2, column %3).";
        const QString deep = "Elements nest more than 3 deep (line %1, column %2).";
        const QString defaults =
            "The document type declares more than 2 attribute defaults (line 1, column 1).";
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
        QTest::newRow("comment opened by <!-->") << "<a><!--><b x=\"1\" y=\"2\" z=\"3\"/>--></a>"
                                                 << "";
        QTest::newRow("in CDATA") << "<a><![CDATA[<b x=\"1\" y=\"2\" z=\"3\"><c><d><e>]]></a>"
                                  << "";
        QTest::newRow("in an instruction") << "<?pi <b x=\"1\" y=\"2\" z=\"3\">?><a/>"
                                           << "";
        QTest::newRow("long name cut short") << "<" + QString(50, 'n') + " x=\"1\" y=\"2\" z=\"3\"/>"
                                             << attributes.arg(QString(40, 'n') + "...").arg(1).arg(1);
        QTest::newRow("on a later line")
            << "<a>\n  <b x=\"1\"\n y=\"2\" z=\"3\"/>\n</a>" << attributes.arg("b").arg(2).arg(3);
        QTest::newRow("depth at the limit") << "<a><b><c/></b><b><c>t</c></b></a>"
                                            << "";
        QTest::newRow("too deep") << "<a><b><c><d></d></c></b></a>" << deep.arg(1).arg(10);
        QTest::newRow("empty element too deep") << "<a><b><c><d/></c></b></a>" << deep.arg(1).arg(10);
        QTest::newRow("siblings do not add up") << "<a><b/><b/><b/><b/><b></b></a>"
                                                << "";
        QTest::newRow("document type with quoted markup")
            << "<!DOCTYPE a SYSTEM \"x>y]\" [<!-- ] > \" --><?p ]>?><!ELEMENT a ANY>]><a x=\"1\"/>"
            << "";
        QTest::newRow("attribute defaults at the limit")
            << "<!DOCTYPE a [<!ATTLIST a x CDATA \"1\" y CDATA '2' t (u|v) #IMPLIED>]><a/>"
            << "";
        QTest::newRow("too many attribute defaults")
            << "<!DOCTYPE a [<!ATTLIST a x CDATA \"1\"><!ATTLIST b y CDATA \"2\" z CDATA #FIXED \"3\">]><a/>"
            << defaults;
        QTest::newRow("entity values are no defaults")
            << "<!DOCTYPE a [<!ENTITY e \"1\"><!ENTITY f \"2\"><!ATTLIST a x CDATA \"1\"><!ENTITY g "
               "\"3\">]><a/>"
            << "";
        QTest::newRow("text ends inside a value") << "<a x=\"1\" y=\"2"
                                                  << "";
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
        while (!reader.atEnd())
            reader.readNext();
        if (!reader.hasError() && !xml.contains("<!ATTLIST")) {
            int depth = 0;
            int attributes = 0;
            readShape(xml, &depth, &attributes);
            QCOMPARE(error.isEmpty(), depth <= limits.depth && attributes <= limits.attributes);
        }
    }

    // One pass over the text, whatever its markup: the worst documents of a
    // few megabytes are checked in a moment.
    void costGrowsWithTheSizeOnly_data()
    {
        QTest::addColumn<QString>("xml");
        const int n = 400000;
        QTest::newRow("attributes") << "<a" + QStringLiteral(" x=\"\"").repeated(n) + "/>";
        QTest::newRow("nesting") << QStringLiteral("<a>").repeated(n);
        QTest::newRow("siblings") << "<a>" + QStringLiteral("<b x=\"1\" y='2'/>").repeated(n) + "</a>";
        QTest::newRow("unclosed comments") << "<a>" + QStringLiteral("<!--").repeated(n);
        QTest::newRow("unclosed values") << "<a x=\"" + QStringLiteral("<b y='").repeated(n);
        QTest::newRow("attribute defaults")
            << "<!DOCTYPE a [<!ATTLIST a" + QStringLiteral(" x CDATA \"1\"").repeated(n) + ">]><a/>";
        QTest::newRow("declarations")
            << "<!DOCTYPE a [" + QStringLiteral("<!ELEMENT a ANY>").repeated(n) + "]><a/>";
    }

    void costGrowsWithTheSizeOnly()
    {
        QFETCH(QString, xml);
        QElapsedTimer timer;
        timer.start();
        const QString big = xmlShapeError(xml, {8, 8});
        const QString small = xmlShapeError(xml.left(xml.size() / 4), {8, 8});
        QVERIFY2(timer.elapsed() < 2000 * sanitizerSlowdown, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(big.isEmpty(), small.isEmpty());
    }

    void positions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start") << "<a/>" << 0 << "line 1, column 1";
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

QTEST_GUILESS_MAIN(TestXmlText)
#include "tst_xmltext.moc"

// Parameter files that must not be read: malformed, made to hurt the reader, too large or
// missing; and a write that fails.
#include "../support/HostileXml.h"
#include "../support/Sanitizer.h"
#include "../support/WriteObstacles.h"
#include "ParamFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// The largest resident size the process has had so far, in bytes.
qint64 peakMemory()
{
    // The struct is zeroed so that a failed getrusage yields 0 instead of stack garbage; on Linux
    // ru_maxrss counts kilobytes, so the product is in bytes, and the value is a high-water mark
    // that never falls.
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// <!DOCTYPE NykConf [<!ENTITY e "xxx...">]>, the entity 4000 characters long.
QByteArray entityDeclaration()
{
    // Each &e; reference then stands for 4000 characters, so 100,000 references in a file of about
    // 300 KB would expand to 400,000,000 characters.
    return "<!DOCTYPE NykConf [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
}

} // namespace

// Each slot ending in _data fills a table of rows, and the slot of the same name without the
// suffix runs once per row, taking the columns back with QFETCH.
class TestParamFileFaults : public QObject
{
    Q_OBJECT
private slots:
    // Writing as an ordinary user: a file the user may write in a folder the
    // user may not write is written in place; the reason of a real failure is
    // reported; a write cut short by a file-size limit is never taken as done
    // and leaves the old bytes.
    void writeWhereTheFolderIsNotWritable_data()
    {
        // Passed unchanged to chmod, so the rows write it in octal.
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("sizeLimit");  // 0: none
        QTest::addColumn<QString>("reason"); // empty: written
        // With the folder closed, the only way to succeed is to write NYKCONF.xml in place,
        // because the last check allows no other file in the folder.
        QTest::newRow("writable file") << 0666 << 0 << QString();
        QTest::newRow("read-only file") << 0444 << 0 << "Permission denied";
        // The new document is 345 bytes, above the 100-byte limit, while the old one is 46 bytes;
        // a write that stopped at 100 bytes must be reported and must not replace the old text.
        QTest::newRow("writable file, size limit") << 0666 << 100 << "File too large";
    }

    void writeWhereTheFolderIsNotWritable()
    {
        QFETCH(int, fileMode);
        QFETCH(int, sizeLimit);
        QFETCH(QString, reason);
        NYK_SKIP_UNLESS_OTHER_USER();
        // The old file is created and its mode set while the folder is still open; dir.close()
        // afterwards gives the folder the state under test.
        ClosedFolder dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("NYKCONF.xml");
        const QByteArray old = "<NykConf>\n  <TIMEZONE>1</TIMEZONE>\n</NykConf>\n";
        {
            // The inner scope closes the QFile, flushing the old bytes before chmod and before the
            // check against them at the end.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        // encodeName gives the path in the file system's encoding, as chmod takes a byte string.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0);
        QVERIFY(dir.close());
        // The new text is longer than both the old file and the row's size limit, so a partial
        // write shows up as bytes that match neither.
        const QByteArray bytes =
            "<NykConf>\n  <TIMEZONE>" + QByteArray(300, '2') + "</TIMEZONE>\n</NykConf>\n";

        QString error;
        bool written = false;
        {
            // Declared after other, limit is destroyed first, so the size limit is lifted before
            // the scope of AsOtherUser ends; an empty optional means the row sets no limit.
            AsOtherUser other;
            std::optional<FileSizeLimit> limit;
            if (sizeLimit > 0)
                limit.emplace(rlim_t(sizeLimit));
            written = writeParamFile(path, bytes, &error);
        }
        // The reason must match exactly, so each failing row pins down the text the user would
        // see.
        QCOMPARE(error, reason);
        QCOMPARE(written, reason.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // On failure the file must still hold the old 46 bytes unchanged, not a truncated mix of
        // old and new.
        QCOMPARE(file.readAll(), reason.isEmpty() ? bytes : old);
        // QDir::Hidden is included so that a leftover hidden temporary or backup file also fails
        // the row.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"NYKCONF.xml"}));
    }

    void parseErrors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // Every row here is malformed in its own way, and each must give an error instead of a
        // partial document.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("blanks only") << QByteArray("  \n");
        QTest::newRow("unclosed root") << QByteArray("<NykConf><TIMEZONE>3</TIMEZONE>");
        QTest::newRow("crossed tags") << QByteArray("<NykConf><A><B></A></B></NykConf>");
        QTest::newRow("second root") << QByteArray("<NykConf/><NykConf/>");
        QTest::newRow("bare ampersand") << QByteArray("<NykConf><A>a & b</A></NykConf>");
        QTest::newRow("control character") << QByteArray("<NykConf><A>\x01</A></NykConf>");
        QTest::newRow("bad UTF-8") << QByteArray("<NykConf><A>\xff\xfe</A></NykConf>");
        // Each level repeats the one below ten times: a is 10 characters, b 100, c 1000, d 10,000,
        // e 100,000, so the six &e; in A would expand to 600,000 characters.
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
        // A refused parse must also leave no root name and no elements, so callers cannot act on
        // half a document.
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
        // A single element whose 100,000 references would expand to 400,000,000 characters.
        QByteArray oneElement = declared + "<NykConf><DMCUSTOM_L1>";
        for (int i = 0; i < 100000; ++i)
            oneElement += "&e;";
        oneElement += "</DMCUSTOM_L1></NykConf>";
        // 10,000 elements of 10 references each reach the same 400,000,000 characters while no
        // single element is large.
        QByteArray manyElements = declared + "<NykConf>";
        for (int i = 0; i < 10000; ++i)
            manyElements += "<DMCUSTOM_L1>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</DMCUSTOM_L1>";
        manyElements += "</NykConf>";
        // The parameter entity expands to a 4000-character comment inside the declarations, so
        // 100,000 references would add 400,000,000 characters to the document type instead of the
        // content.
        QByteArray parameterEntities =
            "<!DOCTYPE NykConf [<!ENTITY % p \"<!--" + QByteArray(4000, 'x') + "-->\">";
        for (int i = 0; i < 100000; ++i)
            parameterEntities += "%p;";
        parameterEntities += "]><NykConf/>";
        const QByteArray head = "<NykConf><DMCUSTOM_L1>";
        const QByteArray tail = "</DMCUSTOM_L1></NykConf>";
        const QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";

        // The part "entit" matches both "entity" and "entities", since the check compares without
        // regard to case.
        QTest::newRow("entity blow-up in one element") << oneElement << "entit"
                                                       << "";
        QTest::newRow("entity blow-up over many elements") << manyElements << "entit"
                                                           << "";
        QTest::newRow("parameter entities in the declarations") << parameterEntities << "entit"
                                                                << "";
        // Even an entity of one character is refused, so the reader rejects entity declarations as
        // such and not just their expansions.
        QTest::newRow("one small entity")
            << "<!DOCTYPE NykConf [<!ENTITY e \"x\">]>" + head + "&e;" + tail << "entit"
            << "";
        // maxParamFileSize spaces plus the 22 bytes of head and 24 of tail put the file 46 bytes
        // over the limit.
        QTest::newRow("larger than any parameter file")
            << head + QByteArray(int(maxParamFileSize), ' ') + tail << "too large"
            << "";
        // One character over the bound is refused with an error naming the element; the next row
        // shows that exactly the bound still reads.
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
        // The replace leaves no byte sequence "<!ENTITY" in the file, so the declarations are only
        // found after the reader decodes the UTF-7 the file declares.
        QTest::newRow("entity blow-up in UTF-7")
            << utf7 + QByteArray(manyElements).replace("<!ENTITY", "+ADw-!ENTITY") << "declares entities"
            << "";
        // The parser's cost grows with the square of an element's attributes.
        QByteArray keyAttributes = "<NykConf>";
        // Five keys TRIG_PAR0 to TRIG_PAR4, each with 40,000 attributes; the expected error names
        // only TRIG_PAR0, so the reader stops at the first element over the bound.
        for (int k = 0; k < 5; ++k)
            keyAttributes += "<TRIG_PAR" + QByteArray::number(k) + hostile::attributes(40000) +
                             ">1</TRIG_PAR" + QByteArray::number(k) + ">";
        keyAttributes += "</NykConf>";
        QTest::newRow("200,000 attributes on the root")
            << "<NykConf" + hostile::attributes(200000) + "><DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>"
            << "Element NykConf carries more than 8 attributes (line 1, column 1)."
            << "";
        // The first key opens right after the nine characters of "<NykConf>", hence column 10.
        QTest::newRow("40,000 attributes on each of five keys")
            << keyAttributes << "Element TRIG_PAR0 carries more than 8 attributes (line 1, column 10)."
            << "";
        // A single attribute list giving DMCUSTOM_L1 40,000 attributes, each with a default value.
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
        // Names K0, K1, ... are added until the file is within 100 bytes of the limit; each
        // addition is at most a dozen bytes, and the 38 bytes of DMCUSTOM_L1 and the closing tag
        // still keep the file under maxParamFileSize.
        for (int i = 0; otherNames.size() < maxParamFileSize - 100; ++i)
            otherNames += "<K" + QByteArray::number(i) + "/>";
        QTest::newRow("elements of half a million other names")
            << otherNames + "<DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>"
            << "" << QStringLiteral("a");
        // Namespace and lang attributes stay well under the bound of 8 and are accepted, with the
        // text still read.
        QTest::newRow("attributes other tools write")
            << QByteArray(
                   "<NykConf xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xsi:noNamespaceSchemaLocation=\"NykConf.xsd\"><DMCUSTOM_L1 lang='en'>a</DMCUSTOM_L1>"
                   "</NykConf>")
            << "" << QStringLiteral("a");
        // Per their row names, the UTF-7 runs in this row and the next decode to a surrogate with
        // no partner, which must be refused after decoding.
        QTest::newRow("lone surrogate through UTF-7")
            << utf7 + head + "a+2AA-b" + tail << "character that XML cannot carry"
            << "";
        QTest::newRow("lone low surrogate through UTF-7")
            << utf7 + head + "+3AA-" + tail << "character that XML cannot carry"
            << "";
        // A properly paired surrogate and ä decoded from UTF-7 are accepted, as the expected text
        // shows.
        QTest::newRow("UTF-7 that XML carries")
            << utf7 + head + "+AOQ-+2D3eAA-" + tail << "" << QStringLiteral("\u00e4\U0001F600");
        // The byte 0xE4 reads as ä only because the declared encoding is applied.
        QTest::newRow("Latin-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + head + "\xe4" + tail
                                 << "" << QStringLiteral("\u00e4");
        QTest::newRow("UTF-8 with a byte order mark")
            << "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + head + "\xc3\xa4" + tail << ""
            << QStringLiteral("\u00e4");
        // The code units are copied out in host byte order, with the byte order mark telling the
        // reader which order that is.
        const QString utf16 = QStringLiteral("\ufeff<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                             "<NykConf><DMCUSTOM_L1>\u00e4</DMCUSTOM_L1></NykConf>");
        QTest::newRow("UTF-16 with a byte order mark")
            << QByteArray(reinterpret_cast<const char *>(utf16.utf16()), 2 * utf16.size()) << ""
            << QStringLiteral("\u00e4");
        // A document type with no declarations in it is accepted: the refusal is for entities, not
        // for DOCTYPE itself.
        QTest::newRow("declaration without entities")
            << "<!DOCTYPE NykConf>" + head + "a" + tail << "" << QStringLiteral("a");
        // An escaped "<!ENTITY" in the text reads as those literal characters, so the reader must
        // not refuse a file just for holding the word.
        QTest::newRow("entity declaration only in a text")
            << head + "&lt;!ENTITY" + tail << "" << QStringLiteral("<!ENTITY");

        // The reader compares every attribute a document type declares, of any
        // type and default, with all those declared before it, and every tag
        // and attribute of the file with all of them.
        const QList<QByteArray> kinds = hostile::attributeKinds();
        // Wraps a declaration subset in a document type followed by a valid body whose DMCUSTOM_L1
        // reads "a", so any error comes from the subset alone.
        const auto typed = [&](const QByteArray &subset) {
            return "<!DOCTYPE NykConf [" + subset + "]>" + head + "a" + tail;
        };
        // The three bounds these rows test: 8 declared attributes, 1024 declarations and 65,536
        // characters of document type.
        const QString declaredMore = "The document type declares more than 8 attributes";
        const QString declarations = "The document type holds more than 1024 declarations";
        const QString longer = "The document type is longer than 65536 characters";
        // One row per attribute kind, each declaring 40,000 attributes of that kind on
        // DMCUSTOM_L1.
        for (const QByteArray &kind : kinds)
            QTest::newRow(("40,000 declared attributes " + kind).constData())
                << typed(hostile::attributeList("DMCUSTOM_L1", 40000, {kind})) << declaredMore << "";
        // Without a default, which an earlier check let pass.
        const QList<QByteArray> plain = hostile::attributeKindsWithoutDefault();
        // lists spreads 40,000 one-attribute lists over 40,000 element names, and types spreads
        // them over 40,000 separate document types; kinds cycle through i % plain.size(), so the
        // bound must count across lists and document types.
        QByteArray lists, types;
        for (int i = 0; i < 40000; ++i) {
            lists += hostile::attributeList("K" + QByteArray::number(i), 1, {plain.at(i % plain.size())});
            types += "<!DOCTYPE NykConf [" +
                     hostile::attributeList("NykConf", 1, {plain.at(i % plain.size())}) + "]>";
        }
        QTest::newRow("40,000 lists of one declared attribute") << typed(lists) << declaredMore << "";
        QTest::newRow("40,000 document types of one declared attribute")
            << types + head + "a" + tail << declaredMore << "";
        // A document type placed inside the root is still counted.
        QTest::newRow("document type inside the root")
            << "<NykConf><!DOCTYPE NykConf [" + hostile::attributeList("NykConf", 40000, plain) +
                   "]><DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>"
            << declaredMore << "";
        // Each declaration kind is repeated to fill the file to 100 bytes under the limit, far
        // past 1024 declarations.
        for (const QByteArray &kind : hostile::declarationKinds())
            QTest::newRow(("4 MiB of " + kind).constData())
                << typed(kind.repeated(int(maxParamFileSize - 100) / kind.size())) << declarations << "";
        // A single declaration, but one that alone is longer than 65,536 characters.
        QTest::newRow("a comment of 4 MiB in the document type")
            << typed("<!--" + QByteArray(int(maxParamFileSize) - 100, 'c') + "-->") << longer << "";
        // The system identifier counts toward the length of the document type as well.
        QTest::newRow("a system identifier of 4 MiB")
            << "<!DOCTYPE NykConf SYSTEM \"" + QByteArray(int(maxParamFileSize) - 100, 'x') + "\">" + head +
                   "a" + tail
            << longer << "";
        // The quote inside CDATA must not be taken to open an attribute value; the 9 + 13 + 13 +
        // 14 characters before TIMEZONE put its start at column 50.
        QTest::newRow("CDATA with a lone quote, then 200,000 attributes")
            << "<NykConf><DMCUSTOM_L1><![CDATA[\"]]></DMCUSTOM_L1><TIMEZONE" + hostile::attributes(200000) +
                   ">1</TIMEZONE></NykConf>"
            << "Element TIMEZONE carries more than 8 attributes (line 1, column 50)."
            << "";
        // Ordinary element and attribute declarations within the bounds are accepted.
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
        // Only kinds that carry a default make the reader add attributes to elements that do not
        // write them.
        for (const QByteArray &kind : kinds) {
            if (!kind.endsWith("#IMPLIED") && !kind.endsWith("#REQUIRED"))
                withDefault << kind;
        }
        // Builds a document type with `attributes` defaulted attributes on K, count - attributes -
        // 1 element declarations (1015 for 8 and 1024) and a padding comment, then as many <K/>
        // elements as fit.
        const auto bounded = [&](int attributes, int count, int size) {
            QByteArray subset = hostile::attributeList("K", attributes, withDefault);
            for (int i = attributes + 1; i < count; ++i)
                subset += "<!ELEMENT e ANY>";
            // frame is the 28 characters of document type around an empty comment, so the comment
            // body is sized to make the whole document type exactly `size` characters.
            const QByteArray frame = "<!DOCTYPE NykConf [<!---->]>";
            subset += "<!--" + QByteArray(size - frame.size() - subset.size(), 'c') + "-->";
            // DMCUSTOM_L1 is closed right after "a", so the <K/> elements that follow do not
            // change its text.
            QByteArray file = "<!DOCTYPE NykConf [" + subset + "]>" + head + "a</DMCUSTOM_L1>";
            // (limit - size - 20) / 4 copies of the 4-byte element, leaving room for the 10 bytes
            // of "</NykConf>" under maxParamFileSize.
            file += QByteArray("<K/>").repeated(int(maxParamFileSize - file.size() - 20) / 4);
            return file + "</NykConf>";
        };
        QTest::newRow("document type at its bounds, 4 MiB of elements it declares attributes for")
            << bounded(8, 1024, 65536) << "" << QStringLiteral("a");
        // The next three rows each move one bound one step past the row above, which must still
        // read.
        QTest::newRow("document type one attribute over") << bounded(9, 1024, 65536) << declaredMore << "";
        QTest::newRow("document type one declaration over") << bounded(8, 1025, 65536) << declarations << "";
        QTest::newRow("document type one character over") << bounded(8, 1024, 65537) << longer << "";
    }

    void hostileFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QFETCH(QString, text);
        // The difference is how far the parse raises the process's peak; memory used below an
        // earlier peak adds nothing.
        const qint64 memoryBefore = peakMemory();
        QElapsedTimer timer;
        timer.start();
        const ParamDocument doc = ParamDocument::parse(xml);
        // Three seconds, stretched by sanitizerSlowdown for sanitized builds.
        QVERIFY2(timer.elapsed() < 3000 * sanitizerSlowdown, qPrintable(QString::number(timer.elapsed())));
        // 256 MiB, plus what the sanitizer keeps back in quarantine.
        QVERIFY2(peakMemory() - memoryBefore < 256 * 1024 * 1024 + sanitizerQuarantineBytes,
                 qPrintable(QString::number(peakMemory() - memoryBefore)));
        if (error.isEmpty()) {
            QCOMPARE(doc.error(), QString());
            QCOMPARE(doc.rootName(), QStringLiteral("NykConf"));
            QCOMPARE(doc.element("DMCUSTOM_L1").text, text);
        } else {
            // A substring match without regard to case lets a row give just the telling part of
            // the reason.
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
        // Only the opening tag is written; everything after it is the zeros the resize adds.
        QVERIFY(file.write("<NykConf>") == 9);
        QVERIFY(file.resize(qint64(1) << 30)); // sparse: takes no room on the disk
        file.close();
        const qint64 memoryBefore = peakMemory();
        QElapsedTimer timer;
        timer.start();
        const ParamDocument doc = ParamDocument::read(file.fileName());
        // Within a second and under 64 MiB, so the size must be judged before the content is read.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(peakMemory() - memoryBefore < 64 * 1024 * 1024);
        QVERIFY2(doc.error().contains("too large"), qPrintable(doc.error()));
        // The file keeps its full 1 GiB size: reading it does not change it.
        QCOMPARE(QFileInfo(file.fileName()).size(), qint64(1) << 30);
    }

    // Files of any length up to the limit are read to their last byte.
    void fileIsReadWhole_data()
    {
        QTest::addColumn<qint64>("padding");
        // The bare document is 47 bytes, so the last row's padding makes a file of exactly
        // maxParamFileSize bytes.
        const qint64 frame = qint64(qstrlen("<NykConf><DMCUSTOM_L1>a</DMCUSTOM_L1></NykConf>"));
        QTest::newRow("small") << qint64(0);
        // One byte past 64 KiB, so a read that stopped after a first 64 KiB block would miss the
        // closing element.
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
        // Confirms that the largest row really stays within the limit.
        QVERIFY(xml.size() <= maxParamFileSize);
        const ParamDocument doc = ParamDocument::read(file.fileName());
        QCOMPARE(doc.error(), QString());
        QCOMPARE(doc.element("DMCUSTOM_L1").text, QStringLiteral("a"));
    }

    void readingAMissingFileGivesTheReason()
    {
        // A path that does not exist must give a reason, not an empty document without one.
        const ParamDocument doc = ParamDocument::read(QStringLiteral("/nonexistent/NYKCONF.xml"));
        QVERIFY(!doc.error().isEmpty());
        QVERIFY(doc.rootName().isEmpty());
    }
};

// The moc output is included because a Q_OBJECT class is defined in this source file; the main
// runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestParamFileFaults)
#include "tst_paramfile_faults.moc"

// Answers of the place search that could cost the dialog dearly, and how it bounds them: its size,
// how it is built and sent, a document type, long names and texts.
#include "HostileXml.h"
#include "PlaceAnswer.h"
#include "PlaceSearchTestKit.h"
#include "Sanitizer.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QtTest>

using namespace searchkit;

namespace {
// How the end of an answer's body shows on the wire.
enum Delivery { WithLength, UntilClosed, Chunked };

// Builds the response the loopback server sends for body. WithLength keeps the response of
// LoopbackHttpServer::ok as it is. The other two drop the length, and Chunked also splits the body
// into chunks of at most 65,536 bytes. For example, a body of 150,000 bytes goes out as chunks of
// sizes 10000, 10000 and 49f0 in hex, followed by the empty chunk.
Response delivered(const QByteArray &body, const QByteArray &contentType, Delivery delivery)
{
    Response r = LoopbackHttpServer::ok(body, contentType);
    if (delivery == WithLength)
        return r;
    // Neither UntilClosed nor Chunked sends a length, so the reader cannot know the size in
    // advance and has to find the end from the connection or from the chunks.
    r.noContentLength = true;
    if (delivery == Chunked) {
        QByteArray chunks;
        for (qsizetype at = 0; at < body.size(); at += 65536) {
            const QByteArray chunk = body.mid(at, 65536);
            // Each chunk is its size in hexadecimal, a CRLF, the bytes and another CRLF, as
            // HTTP/1.1 chunked transfer coding lays it out.
            chunks += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        // The zero-size chunk and the empty line after it end the body; an empty body yields only
        // this terminator.
        r.body = chunks + "0\r\n\r\n";
        // The header tells the client to decode the chunks; without it the size lines would be
        // read as part of the XML.
        r.headers << qMakePair(QByteArray("Transfer-Encoding"), QByteArray("chunked"));
    }
    return r;
}

// A document type whose subset opens with open, repeats item (its %1 numbered from
// 0) and closes with close, between before and after: size bytes at most in all.
QByteArray withDocumentType(const QByteArray &before, const QByteArray &open, const QByteArray &item,
                            const QByteArray &close, const QByteArray &after, qsizetype size)
{
    // start holds everything before the items and end everything after them, so the loop can check
    // each item against the room that is left.
    const QByteArray start = before + "<!DOCTYPE r [" + open;
    const QByteArray end = close + "]>" + after;
    QByteArray body = start;
    for (int i = 0;; ++i) {
        // item is copied before replace, which works in place; with item "<!ENTITY e%1 'x'>" and i
        // = 3 the copy reads "<!ENTITY e3 'x'>".
        const QByteArray next = QByteArray(item).replace("%1", QByteArray::number(i));
        // Stops at the first item that would push the total past size, so the result is at most
        // size bytes. If start and end alone exceed size, no item is added and the result is
        // longer than size.
        if (body.size() + next.size() + end.size() > size)
            break;
        body += next;
    }
    return body + end;
}

// Latin-1 text as UTF-16 bytes.
QByteArray utf16(const QByteArray &latin1, QSysInfo::Endian order, bool byteOrderMark)
{
    // order picks little- or big-endian UTF-16. WriteBom puts the byte order mark in front;
    // Default leaves it out, so the reader has to find the encoding some other way.
    QStringEncoder encoder(
        order == QSysInfo::LittleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
        byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    // Every Latin-1 byte becomes one character and so two bytes, which is why a caller halves a
    // size limit for UTF-16 text.
    return encoder.encode(QString::fromLatin1(latin1));
}
} // namespace

// Each test sets m_answer, the answer of the fixture's loopback search server, before it opens the
// dialog and searches. The server starts once for the whole class and is reset before every test.
class TestPlaceSearchBounds : public QObject, protected SearchServerFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { startSearchServer(); }

    void init() { resetSearchServer(); }

    // Sets the clock back to an empty QDateTime after every test. endsEveryAnswerSoon fixes the
    // clock, and that time would otherwise carry into the tests that follow.
    void cleanup() { Clock::setFixed(QDateTime()); }

    // What the parser makes of an answer, without the dialog.
    void readsAnAnswer_data()
    {
        // Each row gives the raw body and a charset as a response header would give it (empty for
        // none). It also gives the names the parser keeps, in order, and the error it reports
        // (empty for none).
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("error");
        const QByteArray hit = "<place display_name=\"Bern\" lat=\"46.948\" lon=\"7.447\"/>";
        const QString doctypeAt =
            QStringLiteral("The answer of the place search is not read. It declares a document type (%1).");
        const QByteArray prolog = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<?p x?>\n\t <!DOCTYPE r>";
        QTest::newRow("document type after a byte order mark, the declaration, a comment, an instruction")
            << prolog + "<r>" + hit + "</r>" << QByteArray() << QStringList()
            << doctypeAt.arg(QLatin1String("line 4, column 3"));
        // mid(3) drops the UTF-8 byte order mark, because utf16 reads its input as Latin-1 and
        // would turn those three bytes into three characters; the encoder writes the UTF-16 mark
        // instead.
        QTest::newRow("the same in UTF-16 with a byte order mark")
            << utf16(prolog.mid(3) + "<r>" + hit + "</r>", QSysInfo::LittleEndian, true) << QByteArray()
            << QStringList() << doctypeAt.arg(QLatin1String("line 4, column 3"));
        // With neither a mark nor a charset, the big-endian encoding has to be recognised from the
        // bytes of the declaration itself.
        QTest::newRow("the same in UTF-16 without one")
            << utf16(prolog.mid(3) + "<r>" + hit + "</r>", QSysInfo::BigEndian, false) << QByteArray()
            << QStringList() << doctypeAt.arg(QLatin1String("line 4, column 3"));
        // Here only the charset column names the encoding. The position matches the UTF-8 rows
        // because it counts characters, not bytes.
        QTest::newRow("the same in UTF-16 as the header says")
            << utf16(prolog.mid(3) + "<r>" + hit + "</r>", QSysInfo::LittleEndian, false)
            << QByteArray("UTF-16LE") << QStringList() << doctypeAt.arg(QLatin1String("line 4, column 3"));
        // The document type is refused even though it has no internal subset to declare anything
        // in.
        QTest::newRow("document type with an external subset only")
            << "<!DOCTYPE r SYSTEM \"r.dtd\"><r>" + hit + "</r>" << QByteArray() << QStringList()
            << doctypeAt.arg(QLatin1String("line 1, column 1"));
        // The document type follows "<r>" and the hit, so it starts at character hit.size() + 4.
        QTest::newRow("document type inside the root, after a hit")
            << "<r>" + hit + "<!DOCTYPE r></r>" << QByteArray() << QStringList()
            << doctypeAt.arg(QStringLiteral("line 1, column %1").arg(hit.size() + 4));
        QTest::newRow("document type after the root")
            << "<r>" + hit + "</r>\r\n<!DOCTYPE r>" << QByteArray() << QStringList()
            << doctypeAt.arg(QLatin1String("line 2, column 1"));

        // Names are cut to 1,000 characters at most, the last of them an ellipsis.
        const auto named = [](const QString &name) {
            // Builds an answer with one place called name. lat and lon are valid, so only the name
            // is in question.
            return "<r><place display_name=\"" + name.toUtf8() + "\" lat=\"1\" lon=\"2\"/></r>";
        };
        const QString a998(998, u'a');
        // U+2026, the ellipsis that ends a cut name.
        const QChar ellipsis(0x2026);
        QTest::newRow("a name of 1,000 characters stays whole")
            << named(QString(1000, u'a')) << QByteArray() << QStringList{QString(1000, u'a')} << QString();
        // 1,001 characters are one too many: 999 are kept, and the ellipsis brings the name back
        // to 1,000.
        QTest::newRow("a name of 1,001 characters keeps 999")
            << named(QString(1001, u'a')) << QByteArray() << QStringList{QString(999, u'a') + ellipsis}
            << QString();
        // 997 letters and the two UTF-16 units of the pair make 999, so the pair fits before the
        // ellipsis and both b are cut.
        QTest::newRow("a surrogate pair that fits stays")
            << named(QString(997, u'a') + QStringLiteral("\U0001F3D4bb")) << QByteArray()
            << QStringList{QString(997, u'a') + QStringLiteral("\U0001F3D4") + ellipsis} << QString();
        // 998 letters leave room for only one unit, which would split the pair. The pair goes
        // whole, and the name has 999 characters with the ellipsis.
        QTest::newRow("a surrogate pair across the cut goes whole")
            << named(a998 + QStringLiteral("\U0001F3D4b")) << QByteArray() << QStringList{a998 + ellipsis}
            << QString();
        // The e and its two accents would be split at the 999th unit, so all three go and no
        // accent is left without its letter.
        QTest::newRow("a letter and its combining marks across the cut go whole")
            << named(a998 + QStringLiteral("e\u0301\u0301b")) << QByteArray() << QStringList{a998 + ellipsis}
            << QString();
        // The declaration makes the byte \xFC one character. 1,048,576 / 7 gives 149,796 copies of
        // the seven-byte word, and 143 copies (1,001 characters) are enough to take the first 999
        // of the expected name.
        QTest::newRow("a name of 1 MB in Latin-1")
            << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><place display_name=\"" +
                   QByteArray("Z\xFCrich ").repeated(1024 * 1024 / 7) + "\" lat=\"1\" lon=\"2\"/></r>"
            << QByteArray() << QStringList{QStringLiteral("Z\u00FCrich ").repeated(143).left(999) + ellipsis}
            << QString();

        // A message that quotes the answer quotes a short part of it.
        QTest::newRow("a long number") << "<r>" + hit + "<place display_name=\"Long\" lat=\"" +
                                              QByteArray(1024 * 1024, '1') + "x\" lon=\"1\"/></r>"
                                       << QByteArray() << QStringList{QStringLiteral("Bern")}
                                       << QString(QLatin1Char('\'') + QString(39, u'1') + ellipsis +
                                                  QLatin1String("' is not a valid floating point value"));
        // As with the long number before it, the quote keeps 39 characters of the value and an
        // ellipsis. The only place is dropped, so no name is left.
        QTest::newRow("a long latitude beyond the pole")
            << "<r><place display_name=\"Far\" lat=\"1" + QByteArray(100, '0') + "\" lon=\"1\"/></r>"
            << QByteArray() << QStringList()
            << QString(QStringLiteral("'1") + QString(38, u'0') + ellipsis +
                       QLatin1String("' is not a valid latitude"));
        // The quoted part, "Encoding " plus 990 letters and the ellipsis, is 1,000 characters.
        // Column 1048609 is the 30 characters before the name, its 1,048,576 letters and the three
        // of the closing quote and ?>.
        QTest::newRow("a long encoding name")
            << "<?xml version=\"1.0\" encoding=\"" + QByteArray(1024 * 1024, 'x') + "\"?><r/>" << QByteArray()
            << QStringList()
            << QString(QStringLiteral("Encoding ") + QString(990, u'x') + ellipsis +
                       QLatin1String(" (line 1, column 1048609)"));
        // "Entity '" plus 991 letters and the ellipsis again make 1,000 characters. Column 4005
        // counts "<r>&", the 4,000-letter name and the semicolon.
        QTest::newRow("a long entity name")
            << "<r>&" + QByteArray(4000, 'x') + ";</r>" << QByteArray() << QStringList()
            << QString(QStringLiteral("Entity '") + QString(991, u'x') + ellipsis +
                       QLatin1String(" (line 1, column 4005)"));
    }
    // Calls parsePlaceAnswer directly and compares the names in order, then the error text.
    // noResults must stay false in every row, whether places were read or an error was reported.
    void readsAnAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, charset);
        QFETCH(QStringList, names);
        QFETCH(QString, error);
        const PlaceAnswer answer = parsePlaceAnswer(body, charset);
        QStringList read;
        for (const TPlace &place : answer.places)
            read << place.name;
        QCOMPARE(read, names);
        QCOMPARE(answer.error, error);
        QVERIFY(!answer.noResults);
    }

    // A hit named by 2 MB of text is shown cut short, and the open list paints quickly.
    void aLongNameIsShownCut()
    {
        const QString words = QStringLiteral("Bahnhofstrasse 1, Z\u00FCrich, ");
        // ü takes two bytes in UTF-8, so each copy of words costs words.size() + 1 bytes. Ten
        // copies fewer leave room for the markup and the second place, which the size check below
        // confirms.
        const QString name = words.repeated(int(PlaceSearch::MaxAnswerBytes / (words.size() + 1)) - 10);
        m_answer = xml("<r><place display_name=\"" + name.toUtf8() +
                       "\" lat=\"47.3769\" lon=\"8.5417\"/>"
                       "<place display_name=\"Zurich, Ontario\" lat=\"43.422\" lon=\"-81.637\"/></r>");
        QVERIFY(m_answer.body.size() <= PlaceSearch::MaxAnswerBytes);
        auto dlg = openDialog();
        ModalAnswerer answerer;
        search(*dlg, QStringLiteral("Zurich"));
        // Timed from the moment the server saw the request, so sending the answer counts as well
        // as reading and showing it.
        const qint64 ms = m_server.elapsedMs() - m_server.requests().first().atMs;
        QVERIFY2(ms < 1000 * sanitizerSlowdown, qPrintable(QString::number(ms)));
        // No message box may come up: the long name is cut, not refused.
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(answerer.unexpected(), 0);

        // The name has no surrogate pairs or accents, so the cut keeps exactly its first 999
        // characters.
        const QString shown = name.left(999) + QChar(0x2026);
        QCOMPARE(dlg->cbSearch->itemText(0), shown);
        QCOMPARE(dlg->cbSearch->itemText(1), QStringLiteral("Zurich, Ontario"));
        // The first hit is also put in the search field, which shows the same cut text.
        QCOMPARE(dlg->cbSearch->currentText(), shown);
        QVERIFY(dlg->cbSearch->view()->isVisible());
        // grab() paints the list and the field as a repaint does.
        QElapsedTimer timer;
        timer.start();
        // Both the open list and the field holding the long text must be painted within the bound.
        dlg->cbSearch->view()->grab();
        dlg->cbSearch->lineEdit()->grab();
        QVERIFY2(timer.elapsed() < 1000 * sanitizerSlowdown, qPrintable(QString::number(timer.elapsed())));

        // The hit still takes the user there.
        QTest::keyClick(dlg->cbSearch->view(), Qt::Key_Escape);
        // QTRY waits until closing the list with Escape has set the position of the first hit.
        QTRY_COMPARE(dlg->getLat(), 47.3769);
        QCOMPARE(dlg->getLon(), 8.5417);
    }

    void refusesAnOversizedAnswer_data()
    {
        // answer indexes the list built in refusesAnOversizedAnswer; box is the single message
        // expected.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        const QString tooLarge = QStringLiteral("The answer of the place search is larger than 2 MB.");
        // Index 0 sends only the short hit, but its header declares 1 GB, so the declared size
        // alone has to refuse it.
        QTest::newRow("declared 1 GB, still coming") << 0 << tooLarge;
        // Index 1 is 3 MB with no length header, still inside the comment that hit opens, so only
        // the size limit can stop the reading.
        QTest::newRow("no length, 3 MB and still coming") << 1 << tooLarge;
        // Index 2 closes the comment and the root, so the answer is well formed but too large.
        QTest::newRow("3 MB, complete") << 2 << tooLarge;
        // Index 3 is small and valid, yet it is refused for its document type, which declares the
        // entity b.
        QTest::newRow("entities declared")
            << 3
            << QStringLiteral(
                   "The answer of the place search is not read. It declares a document type (line 1, "
                   "column 1).");
    }
    void refusesAnOversizedAnswer()
    {
        QFETCH(int, answer);
        QFETCH(QString, box);
        // hit leaves a comment open, so the padding after it is comment text, and only index 2
        // completes the document.
        const QByteArray hit = "<r><place display_name=\"Bern\" lat=\"46.9480\" lon=\"7.4474\"/><!-- ";
        const QByteArray padding(3 * 1024 * 1024, 'x');
        QList<Response> answers = {xml(hit), xml(hit + padding), xml(hit + padding + " --></r>"),
                                   xml("<!DOCTYPE r [<!ENTITY b \"Bern\">]><r><place display_name=\"&b;\" "
                                       "lat=\"46.9480\" lon=\"7.4474\"/></r>")};
        // 1 << 30 is 1,073,741,824 bytes, the 1 GB of the row name.
        answers[0].declaredLength = qint64(1) << 30;
        answers[1].noContentLength = true;
        m_answer = answers.at(answer);

        QStringList boxes;
        failingSearch(8000, boxes);
        // Exactly one box is shown, with the row's text.
        QCOMPARE(boxes, QStringList{box});
    }

    // However an answer within the size limit is built and sent, it ends in a box or a hit
    // list within a second of its arrival, and the dialog searches on.
    void endsEveryAnswerSoon_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("hits");
        const QByteArray utf8 = "text/xml; charset=UTF-8";
        const qsizetype cap = PlaceSearch::MaxAnswerBytes;
        const QString notRead = QStringLiteral("The answer of the place search is not read. ");
        // Refused as soon as elements nest past 16 levels, long before all 150,000 are read.
        QTest::newRow("nested 150,000 deep")
            << hostile::nested(150000) << utf8 << int(WithLength)
            << notRead + QStringLiteral("Elements nest more than 16 deep (line 1, column 49).") << 0;
        // The message names the limit of 64 and the position of the element, not of the attribute
        // that passes the limit.
        QTest::newRow("276,000 attributes on the root")
            << "<r" + hostile::attributes(276000) + "/>" << utf8 << int(WithLength)
            << notRead + QStringLiteral("Element r carries more than 64 attributes (line 1, column 1).") << 0;

        // The reader parses all of a document type before it can be refused, whatever it
        // declares and wherever it stands.
        struct Kind
        {
            // name goes into the row name; open, item and close are passed to withDocumentType.
            const char *name;
            QByteArray open, item, close;
        };
        // Eleven kinds, each sent in the three ways below, give 33 rows, all filled to the size
        // limit.
        const QList<Kind> kinds = {
            {"one attribute list", "<!ATTLIST r", " a%1 CDATA #IMPLIED", ">"},
            {"attribute lists", "", "<!ATTLIST r a%1 CDATA #IMPLIED>", ""},
            {"attribute defaults", "", "<!ATTLIST r a%1 CDATA 'x'>", ""},
            {"elements", "", "<!ELEMENT e%1 (#PCDATA|r)*>", ""},
            {"entities", "", "<!ENTITY e%1 'x'>", ""},
            {"parameter entities", "", "<!ENTITY % p%1 'x'>", ""},
            {"external entities", "", "<!ENTITY x%1 SYSTEM 'x%1.xml'>", ""},
            {"notations", "", "<!NOTATION n%1 PUBLIC 'n%1'>", ""},
            {"entity references", "<!ENTITY % p 'x'>", "%p;", ""},
            {"instructions", "", "<?p%1 x?>", ""},
            {"comments", "", "<!-- %1 -->", ""},
        };
        const QString doctypeAt =
            notRead + QStringLiteral("It declares a document type (line %1, column %2).");
        const QList<QPair<const char *, Delivery>> deliveries = {{"with its length", WithLength},
                                                                 {"until the connection ends", UntilClosed},
                                                                 {"chunked", Chunked}};
        // root is a valid answer with one hit after each document type, yet no row keeps that hit:
        // hits is 0.
        const QByteArray root = "<r><place display_name=\"Bern\" lat=\"46.948\" lon=\"7.447\"/></r>";
        for (const Kind &kind : kinds)
            for (const auto &delivery : deliveries)
                QTest::addRow("document type of %s, 2 MB, %s", kind.name, delivery.first)
                    << withDocumentType("", kind.open, kind.item, kind.close, root, cap) << utf8
                    << int(delivery.second) << doctypeAt.arg(1).arg(1) << 0;
        // The first kind, a single attribute list with many attributes, is the one placed in the
        // other positions below.
        const Kind &attributes = kinds.first();
        const QByteArray prolog =
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- answer -->\n<?note x?>\n\t ";
        QTest::newRow("document type after a byte order mark, the declaration, a comment, an instruction")
            << withDocumentType(prolog, attributes.open, attributes.item, attributes.close, root, cap) << utf8
            << int(WithLength) << doctypeAt.arg(4).arg(3) << 0;
        const QByteArray hit = "<r><place display_name=\"Bern\" lat=\"46.948\" lon=\"7.447\"/>";
        // hit includes "<r>" here, so the document type begins at column hit.size() + 1.
        QTest::newRow("document type inside the root, after a hit")
            << withDocumentType(hit, attributes.open, attributes.item, attributes.close, "</r>", cap) << utf8
            << int(WithLength) << doctypeAt.arg(1).arg(hit.size() + 1) << 0;
        QTest::newRow("document type after the root")
            << withDocumentType("<r/>\n", attributes.open, attributes.item, attributes.close, "", cap) << utf8
            << int(WithLength) << doctypeAt.arg(2).arg(1) << 0;
        // Half the limit in Latin-1 text, since UTF-16 doubles every character.
        const QByteArray utf16Text = withDocumentType("<?xml version=\"1.0\"?>\n", attributes.open,
                                                      attributes.item, attributes.close, root, cap / 2);
        QTest::newRow("document type in UTF-16 with a byte order mark")
            << utf16(utf16Text, QSysInfo::LittleEndian, true) << QByteArray("text/xml") << int(WithLength)
            << doctypeAt.arg(2).arg(1) << 0;
        QTest::newRow("document type in UTF-16 without a byte order mark")
            << utf16(utf16Text, QSysInfo::BigEndian, false) << QByteArray("text/xml") << int(Chunked)
            << doctypeAt.arg(2).arg(1) << 0;
        // The root is ten characters long only if the header's ISO-8859-1 makes \xE2 one
        // character, which puts the document type at column 11.
        QTest::newRow("document type in the charset of the header")
            << withDocumentType("<r a='\xE2'/>", attributes.open, attributes.item, attributes.close, "", cap)
            << QByteArray("text/xml; charset=ISO-8859-1") << int(UntilClosed) << doctypeAt.arg(1).arg(11)
            << 0;

        // Costly answers that are still read: all the attributes an element may carry, and hits.
        const QByteArray element = "<e" + hostile::attributes(64) + "/>";
        // (cap - 7) leaves room for the seven bytes of "<r>" and "</r>". The elements are not
        // places, so no hit is read.
        QTest::newRow("2 MB of elements with all the attributes they may carry")
            << "<r>" + element.repeated((cap - 7) / element.size()) + "</r>" << utf8 << int(WithLength)
            << QString() << 0;
        const QByteArray serviceHit =
            "<place place_id='1001' osm_type='relation' osm_id='1682248' place_rank='16' address_rank='16' "
            "boundingbox=\"46.919,46.990,7.294,7.495\" lat='46.9484742' lon='7.4521749' "
            "display_name='Bern, Schweiz' class='boundary' type='administrative' importance='0.76' "
            "icon='https://example.org/boundary.png'/>\n";
        // The same seven bytes are held back here too. Every copy is a place, so the hit count
        // equals the number of copies.
        const int serviceHits = int((cap - 7) / serviceHit.size());
        QTest::newRow("2 MB of hits as the service writes them")
            << "<r>" + serviceHit.repeated(serviceHits) + "</r>" << utf8 << int(Chunked) << QString()
            << serviceHits;
    }
    // Each row is sent as its delivery says and must end in its box or its hits within the time
    // bound. A following search must still work.
    void endsEveryAnswerSoon()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, delivery);
        QFETCH(QString, box);
        QFETCH(int, hits);
        // Every row stays within the limit, so the refusal under test is never the size refusal.
        QVERIFY(body.size() <= PlaceSearch::MaxAnswerBytes);
        m_answer = delivered(body, contentType, Delivery(delivery));
        auto dlg = openDialog();
        ModalAnswerer answerer;
        // The Ok press is queued before the search, so the answerer closes the box when it comes
        // up.
        if (!box.isEmpty())
            answerer.press(QMessageBox::Ok);
        search(*dlg, QStringLiteral("Bern"));
        // Counted from the request's arrival, so that sending the answer counts too.
        const qint64 ms = m_server.elapsedMs() - m_server.requests().first().atMs;
        QVERIFY2(ms < 1000 * sanitizerSlowdown, qPrintable(QString::number(ms)));
        // An empty box column means no message at all.
        QCOMPARE(answerer.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(answerer.unexpected(), 0);
        // The dialog's places and the combo box items both count the hits, so no hit is listed
        // without its place.
        QCOMPARE(dlg->places().size(), hits);
        QCOMPARE(dlg->cbSearch->count(), hits);
        QVERIFY(dlg->isVisible() && dlg->isEnabled());
        // No override cursor may be left set after the answer, however it ended.
        QVERIFY(!QApplication::overrideCursor());

        // Closes any hit list a row left open before the next search.
        dlg->cbSearch->hidePopup();
        m_answer = xml(TwoHits);
        // The second search runs with the clock 120 seconds past m_start.
        Clock::setFixed(m_start.addSecs(120));
        search(*dlg, QStringLiteral("Zurich"));
        // Two hits and an open list show that the dialog keeps searching after a refused or costly
        // answer.
        QCOMPARE(dlg->places().size(), 2);
        QVERIFY(dlg->cbSearch->view()->isVisible());
    }
};

QTEST_MAIN(TestPlaceSearchBounds)
#include "tst_placesearch_bounds.moc"

// The place search as the user drives it: the request and its throttle, the dialog held while
// it runs, the hit list and the boxes an answer gives, Enter in the search field.
#include "Helper.h"
#include "HostileXml.h"
#include "PlaceAnswer.h"
#include "PlaceSearchTestKit.h"
#include "TileMap.h"
#include "TypeText.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace searchkit;

namespace {
// An answer as the service writes it, with extra tags and name details asked for.
const QByteArray ServiceAnswer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<searchresults timestamp='Mon, 04 May 26 10:00:00 +0000' attribution='Data (c) contributors' "
    "querystring='Bern' exclude_place_ids='1001,1002' more_url='https://example.org/search?q=Bern'>\n"
    "<place place_id='1001' osm_type='relation' osm_id='1682248' place_rank='16' address_rank='16' "
    "boundingbox=\"46.919,46.990,7.294,7.495\" lat='46.9484742' lon='7.4521749' "
    "display_name='Bern, Schweiz' class='boundary' type='administrative' importance='0.76' "
    "icon='https://example.org/boundary.png'>\n"
    "  <extratags><tag key='wikidata' value='Q70'/><tag key='population' value='134794'/></extratags>\n"
    "  <namedetails><name desc='name'>Bern</name><name desc='name:fr'>Berne</name></namedetails>\n"
    "</place>\n"
    "<place place_id='1002' osm_type='node' osm_id='153421' place_rank='16' address_rank='16' "
    "boundingbox=\"40.62,40.66,-84.95,-84.91\" lat='40.6456' lon='-84.9302' display_name='Bern, Indiana' "
    "class='place' type='town' importance='0.31'>\n"
    "  <extratags/><namedetails><name desc='name'>Bern</name></namedetails>\n"
    "</place>\n"
    "</searchresults>";

// An answer without a charset in its header: the document's own encoding holds.
Response undeclared(const QByteArray &body)
{
    // Serves the body as "text/xml" with no charset parameter, so the parser has to take the
    // encoding from the XML declaration; the row "the declared encoding where the header names
    // none" relies on this.
    return LoopbackHttpServer::ok(body, "text/xml");
}

// A hit whose element nests elements to the given depth, the root counted.
QByteArray nestedTo(int depth)
{
    // The root r is depth 1 and place is depth 2, so hostile::nested only has to add the remaining
    // depth - 2 levels. For example, nestedTo(16) passes 14 and nestedTo(17) passes 15, which is
    // one level past the limit the answer is checked against.
    return "<r><place display_name=\"Deep\" lat=\"1\" lon=\"2\">" + hostile::nested(depth - 2) +
           "</place></r>";
}

// A hit that carries the given number of attributes.
QByteArray placeWithAttributes(int count)
{
    // The place already carries three attributes (display_name, lat and lon), which is why the
    // loop below starts at 3.
    QByteArray place = "<r><place display_name=\"Many\" lat=\"1\" lon=\"2\"";
    // Adds count - 3 more attributes. placeWithAttributes(64) adds 61, for 64 in total, the most
    // an answer may carry; 65 adds 62, which is one over.
    for (int i = 3; i < count; ++i)
        place += " x" + hostile::attributeName(i) + "=\"\"";
    return place + "/></r>";
}

// Builds a non-XML reply with the given status code and reason phrase and a small HTML body. A
// Location header is added only when one is passed, as for the 301 row, which checks that the
// redirect is not followed.
Response status(int code, const QByteArray &reason, const QByteArray &location = {})
{
    Response r;
    r.status = code;
    r.reason = reason;
    r.body = "<html>" + reason + "</html>";
    if (!location.isEmpty())
        r.headers << qMakePair(QByteArray("Location"), location);
    return r;
}
} // namespace

// QtTest runs the private slots in turn: initTestCase once, init before and cleanup after every
// test function and every data row.
class TestPlaceSearch : public QObject, protected SearchServerFixture
{
    Q_OBJECT
private slots:
    // One server serves the whole run; only its state is reset between rows.
    void initTestCase() { startSearchServer(); }

    // Each row compares the server's full lists of requests and targets, so they have to start
    // empty for every row.
    void init() { resetSearchServer(); }

    // Rows that fix the clock release it with a null QDateTime after they finish, so a fixed time
    // never leaks into the next row.
    void cleanup() { Clock::setFixed(QDateTime()); }

    // Each row gives the typed text and the exact request target expected. The text has to arrive
    // as the single q value, percent-encoded as UTF-8: a blank becomes %20 rather than '+', and
    // '&', '=', '+' and '#' are encoded, so the text cannot add parameters of its own. Blanks are
    // kept and never trimmed, and format and limit stay fixed.
    void sendsTheTextAsOneQueryValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("blank and umlaut")
            << QStringLiteral("Z\u00FCrich Hbf")
            << QByteArray("/search.php?format=xml&limit=10&q=Z%C3%BCrich%20Hbf");
        QTest::newRow("delimiters stay in the text")
            << QStringLiteral("A&limit=99+B#C")
            << QByteArray("/search.php?format=xml&limit=10&q=A%26limit%3D99%2BB%23C");
        QTest::newRow("blanks only") << QStringLiteral("  ")
                                     << QByteArray("/search.php?format=xml&limit=10&q=%20%20");
        QTest::newRow("not trimmed, outside the BMP")
            << QStringLiteral(" Bern \U0001F3D4")
            << QByteArray("/search.php?format=xml&limit=10&q=%20Bern%20%F0%9F%8F%94");
    }
    // Types the text key by key into the combo's line edit and then clicks the search button.
    // Exactly one GET request must follow.
    void sendsTheTextAsOneQueryValue()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, target);
        auto dlg = openDialog();
        dlg->cbSearch->setFocus();
        typeText(dlg->cbSearch->lineEdit(), text);
        QCOMPARE(dlg->cbSearch->currentText(), text);
        QTest::mouseClick(dlg->btnSearch, Qt::LeftButton);
        QCOMPARE(m_server.targets(), QList<QByteArray>{target});
        const LoopbackHttpServer::Request &request = m_server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The User-Agent has to end with a slash and the version that GetAppVersionStr returns.
        QCOMPARE(request.headers.value("user-agent"), "NYKCONF Editor/" + GetAppVersionStr().toUtf8());
    }

    // A first search fills the list with two hits. Then an empty search has to clear both the hit
    // list and the combo, send no request and show no message box.
    void anEmptyFieldSendsNothing()
    {
        auto dlg = openDialog();
        m_answer = xml(TwoHits);
        search(*dlg, QStringLiteral("Bern"));
        QCOMPARE(dlg->places().size(), 2);
        // The first search leaves the hit list open; it is closed here so the second search starts
        // from a closed list.
        dlg->cbSearch->hidePopup();
        // Only requests made by the empty search should be counted from here on.
        m_server.clearLog();
        ModalAnswerer answerer;
        search(*dlg, QString());
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(dlg->places().isEmpty());
        QCOMPARE(dlg->cbSearch->count(), 0);
        // Waits so that a box shown late would still be caught by the answerer.
        QTest::qWait(50);
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(answerer.unexpected(), 0);
    }

    // Each row gives the gap between the fixed clock at the last request (opening the dialog
    // counts as one) and the clock at the search, and says whether the search must wait out the
    // pause. 1999 ms waits and 2000 ms does not. A clock set back is judged by the size of the
    // gap: -1500 ms waits, -3000 ms does not.
    void throttlesRequestsLessThanTwoSecondsApart_data()
    {
        QTest::addColumn<qint64>("sinceLastMs");
        QTest::addColumn<bool>("waits");
        QTest::newRow("right after opening") << qint64(0) << true;
        QTest::newRow("1.999 s") << qint64(1999) << true;
        QTest::newRow("2 s") << qint64(2000) << false;
        QTest::newRow("clock set back 1.5 s") << qint64(-1500) << true;
        QTest::newRow("clock set back 3 s") << qint64(-3000) << false;
    }
    void throttlesRequestsLessThanTwoSecondsApart()
    {
        QFETCH(qint64, sinceLastMs);
        QFETCH(bool, waits);
        // The clock is fixed before the dialog is built, so its creation counts as happening at
        // m_start. The fixed clock does not move, so the actual wait is measured with a real
        // QElapsedTimer.
        Clock::setFixed(m_start);
        TMapDlg dlg;
        dlg.show();
        Clock::setFixed(m_start.addMSecs(sinceLastMs));
        QElapsedTimer timer;
        timer.start();
        search(dlg, QStringLiteral("Bern"));
        QCOMPARE(m_server.requests().size(), 1);
        // A waiting row has to take at least the whole pause; a row that does not wait has to
        // finish within a second.
        if (waits)
            QVERIFY2(timer.elapsed() >= PlaceSearch::ThrottlePauseMs,
                     qPrintable(QString::number(timer.elapsed())));
        else
            QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

        // The request just sent is the one the next search measures from.
        if (!waits) {
            // For example, in the "2 s" row the first request goes out at m_start + 2000 ms and
            // the second at m_start + 3500 ms. That gap of 1500 ms is under the pause, so the
            // second search must wait.
            Clock::setFixed(m_start.addMSecs(sinceLastMs + 1500));
            timer.restart();
            search(dlg, QStringLiteral("Bern"));
            QVERIFY(timer.elapsed() >= PlaceSearch::ThrottlePauseMs);
        }
    }

    // The script runs while the request is in flight. It records the dialog's state at that moment
    // and tries to close the dialog both by reject and by a window-system close.
    void holdsTheDialogWhileSearching()
    {
        auto dlg = openDialog();
        bool enabled = true;
        int cursor = -1;
        m_server.setScript([&](const LoopbackHttpServer::Request &) {
            enabled = dlg->isEnabled();
            // -1 stands for no override cursor at all.
            cursor = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
            // Esc and the close box while the search runs do not close the dialog.
            dlg->reject();
            QCloseEvent closeBox; // as the window system sends it
            // Marking the event spontaneous makes it look as if it came from the window system
            // rather than from the program.
            QSpontaneKeyEvent::setSpontaneous(&closeBox);
            // Sent to the QWindow, not the widget, so the event takes the same path a click on the
            // close box would.
            QApplication::sendEvent(dlg->windowHandle(), &closeBox);
            return xml(TwoHits);
        });
        search(*dlg, QStringLiteral("Bern"));
        // Switches the server back to serving m_answer once this search is done.
        m_server.setScript([this](const LoopbackHttpServer::Request &) { return m_answer; });
        QVERIFY(!enabled);
        QCOMPARE(cursor, int(Qt::WaitCursor));
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->isEnabled());
        // The wait cursor must be taken down again once the search has ended.
        QVERIFY(!QApplication::overrideCursor());
    }

    // answer indexes into the list in showsTheAnswer. hits are the expected place names in order.
    // box is the expected message text, where empty means no box and "*" means exactly one box
    // with any text. listOpen says whether the hit list pops up.
    void showsTheAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("hits");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("listOpen");

        const QString emptyBox;
        QTest::newRow("two hits in order")
            << 0 << QStringList{QStringLiteral("Z\u00FCrich HB, Schweiz"), QStringLiteral("Zurich, Ontario")}
            << emptyBox << true;
        QTest::newRow("root without children")
            << 1 << QStringList() << QStringLiteral("No results found.") << false;
        QTest::newRow("children but no hit") << 2 << QStringList() << emptyBox << false;
        // A bad number stops reading but keeps the hits read before it, here Bern; Basel, which
        // comes after, is never reached.
        QTest::newRow("bad lat after a hit")
            << 3 << QStringList{QStringLiteral("Bern")}
            << QStringLiteral("'47,1' is not a valid floating point value") << false;
        QTest::newRow("missing lon") << 4 << QStringList()
                                     << QStringLiteral("'' is not a valid floating point value") << false;
        QTest::newRow("not XML") << 5 << QStringList() << QStringLiteral("*") << false;
        QTest::newRow("404") << 6 << QStringList() << QStringLiteral("HTTP/1.1 404 Not Found") << false;
        QTest::newRow("redirect not followed")
            << 7 << QStringList() << QStringLiteral("HTTP/1.1 301 Moved Permanently") << false;
        QTest::newRow("server error")
            << 8 << QStringList() << QStringLiteral("HTTP/1.1 503 Service Unavailable") << false;
        QTest::newRow("empty body") << 9 << QStringList() << emptyBox << false;
        QTest::newRow("not a finite number")
            << 10 << QStringList() << QStringLiteral("'nan' is not a valid floating point value") << false;
        QTest::newRow("read in the charset that the header declares")
            << 12 << QStringList{QStringLiteral("Z\u00FCrich"), QStringLiteral("B\u00E2le")} << emptyBox
            << true;
        QTest::newRow("root holding only blanks")
            << 11 << QStringList() << QStringLiteral("No results found.") << false;
        QTest::newRow("latitude beyond the pole after a hit")
            << 13 << QStringList{QStringLiteral("Bern")} << QStringLiteral("'123.5' is not a valid latitude")
            << false;
        QTest::newRow("longitude far beyond the date line")
            << 14 << QStringList() << QStringLiteral("'1e300' is not a valid longitude") << false;
        QTest::newRow("longitude just beyond the date line")
            << 15 << QStringList() << QStringLiteral("'-180.0001' is not a valid longitude") << false;
        QTest::newRow("latitude and longitude at their limits")
            << 16 << QStringList{QStringLiteral("North Pole"), QStringLiteral("South Pole")} << emptyBox
            << true;
        QTest::newRow("a comment alone is a child") << 17 << QStringList() << emptyBox << false;
        QTest::newRow("an instruction alone is a child") << 18 << QStringList() << emptyBox << false;
        QTest::newRow("an empty CDATA section is a child") << 19 << QStringList() << emptyBox << false;
        QTest::newRow("blanks of every kind are no child")
            << 20 << QStringList() << QStringLiteral("No results found.") << false;
        QTest::newRow("places inside a place are no hits")
            << 21 << QStringList{QStringLiteral("Bern")} << emptyBox << true;
        QTest::newRow("prefixed names are other names") << 22 << QStringList() << emptyBox << false;
        // A fault in the markup drops every hit, including those read before it. Row 24 shows that
        // such a fault is reported even where a bad number comes first.
        QTest::newRow("a fault after a hit drops the hit")
            << 23 << QStringList() << QStringLiteral("Opening and ending tag mismatch. (line 1, column 65)")
            << false;
        QTest::newRow("a fault of the markup after a bad number")
            << 24 << QStringList() << QStringLiteral("Opening and ending tag mismatch. (line 1, column 111)")
            << false;
        QTest::newRow("an answer as the service writes it")
            << 25 << QStringList{QStringLiteral("Bern, Schweiz"), QStringLiteral("Bern, Indiana")} << emptyBox
            << true;
        QTest::newRow("the declared encoding where the header names none")
            << 26 << QStringList{QStringLiteral("B\u00E2le")} << emptyBox << true;
        QTest::newRow("the declared encoding where the header's is unknown")
            << 27 << QStringList{QStringLiteral("B\u00E2le")} << emptyBox << true;
        QTest::newRow("a body of blanks")
            << 28 << QStringList() << QStringLiteral("Premature end of document. (line 2, column 1)")
            << false;
        // Only the nesting and attribute limits add this prefix to their messages.
        const QString notRead = QStringLiteral("The answer of the place search is not read. ");
        QTest::newRow("nested as deep as an answer may")
            << 29 << QStringList{QStringLiteral("Deep")} << emptyBox << true;
        // The expected column is the 1-based position of the last "<a>" in nestedTo(17), which is
        // where the seventeenth element opens on the answer's single line.
        QTest::newRow("nested one deeper")
            << 30 << QStringList()
            << notRead + QStringLiteral("Elements nest more than 16 deep (line 1, column %1).")
                             .arg(nestedTo(17).lastIndexOf("<a>") + 1)
            << false;
        QTest::newRow("as many attributes as an answer may")
            << 31 << QStringList{QStringLiteral("Many")} << emptyBox << true;
        // In "<r><place" the place tag opens at index 3, so its 1-based column is 4.
        QTest::newRow("one attribute more")
            << 32 << QStringList()
            << notRead + QStringLiteral("Element place carries more than 64 attributes (line 1, column 4).")
            << false;
        // Nodes outside the root are no children of it.
        QTest::newRow("comments before and after a root without children")
            << 33 << QStringList() << QStringLiteral("No results found.") << false;
        QTest::newRow("instructions before and after a root without children")
            << 34 << QStringList() << QStringLiteral("No results found.") << false;
        // "HTTP/1.1 404 " is 13 characters, so 13 + 986 x's + an ellipsis makes 1000: the 1 MB
        // reason phrase is cut down to a 1000-character message.
        QTest::newRow("a status line of 1 MB")
            << 35 << QStringList()
            << QString(QStringLiteral("HTTP/1.1 404 ") + QString(986, u'x') + QChar(0x2026)) << false;
    }
    // Serves the answer that the row picks and searches for "Zurich", then checks the box, the
    // hits, the list and the dialog against the row.
    void showsTheAnswer()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, hits);
        QFETCH(QString, box);
        QFETCH(bool, listOpen);
        // The data rows refer to these entries by position, so a new entry has to go at the end or
        // every later row's index will shift.
        const QList<Response> answers = {
            xml(TwoHits),
            xml("<searchresults/>"),
            xml("<searchresults><!-- none --><place lat=\"1\" lon=\"2\"/><Place display_name=\"a\" lat=\"1\" "
                "lon=\"2\"/><other display_name=\"b\"/>text</searchresults>"),
            xml("<r><place display_name=\"Bern\" lat=\"46.9480\" lon=\"7.4474\"/>"
                "<place display_name=\"Biel\" lat=\"47,1\" lon=\"7.2\"/>"
                "<place display_name=\"Basel\" lat=\"47.5\" lon=\"7.6\"/></r>"),
            xml("<r><place display_name=\"Thun\" lat=\"46.75\"/></r>"),
            xml("<searchresults><place></searchresults>"),
            status(404, "Not Found"),
            status(301, "Moved Permanently", "/elsewhere"),
            status(503, "Service Unavailable"),
            xml(QByteArray()),
            xml("<r><place display_name=\"Nowhere\" lat=\"nan\" lon=\"1\"/></r>"),
            xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchresults querystring=\"x\">\n  "
                "\n</searchresults>\n"),
            LoopbackHttpServer::ok("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>"
                                   "<place display_name=\"Z\xFCrich\" lat=\"47.3769\" lon=\"8.5417\"/>"
                                   "<place display_name=\"B\xE2le\" lat=\"47.56\" lon=\"7.59\"/></r>",
                                   "text/xml; charset=\"ISO-8859-1\""),
            xml("<r><place display_name=\"Bern\" lat=\"46.9480\" lon=\"7.4474\"/>"
                "<place display_name=\"Beyond\" lat=\"123.5\" lon=\"7.2\"/></r>"),
            xml("<r><place display_name=\"Far\" lat=\"10\" lon=\"1e300\"/></r>"),
            xml("<r><place display_name=\"Near\" lat=\"10\" lon=\"-180.0001\"/></r>"),
            xml("<r><place display_name=\"North Pole\" lat=\"90\" lon=\"180\"/>"
                "<place display_name=\"South Pole\" lat=\"-90.0\" lon=\"-180\"/></r>"),
            xml("<searchresults><!-- nothing --></searchresults>"),
            xml("<r><?note none?></r>"),
            xml("<r><![CDATA[]]></r>"),
            xml("<r> &#32;&#160;\xC2\xA0\xE3\x80\x80\r\n\t</r>"),
            xml("<r><place display_name=\"Bern\" lat=\"46.9480\" lon=\"7.4474\">"
                "<place display_name=\"Inner\" lat=\"1\" lon=\"2\"/></place>"
                "<x><place display_name=\"Deeper\" lat=\"1\" lon=\"2\"/></x></r>"),
            xml("<r><a:place display_name=\"Prefixed\" lat=\"1\" lon=\"2\"/>"
                "<place a:display_name=\"Prefixed\" lat=\"1\" lon=\"2\"/></r>"),
            xml("<r><place display_name=\"Bern\" lat=\"46.9480\" lon=\"7.4474\"/><x></r>"),
            xml("<r><place display_name=\"Bern\" lat=\"46.9480\" lon=\"7.4474\"/>"
                "<place display_name=\"Biel\" lat=\"47,1\" lon=\"7.2\"/></x></r>"),
            xml(ServiceAnswer),
            undeclared("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                       "<r><place display_name=\"B\xE2le\" lat=\"47.56\" lon=\"7.59\"/></r>"),
            LoopbackHttpServer::ok("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                   "<r><place display_name=\"B\xE2le\" lat=\"47.56\" lon=\"7.59\"/></r>",
                                   "text/xml; charset=x-unknown"),
            xml(" \n "),
            xml(nestedTo(16)),
            xml(nestedTo(17)),
            xml(placeWithAttributes(64)),
            xml(placeWithAttributes(65)),
            xml("<!-- before --><searchresults querystring=\"x\"/>\n<!-- after -->\n"),
            xml("<?xml version=\"1.0\"?>\n<?before x?><searchresults>\n</searchresults><?after y?>"),
            status(404, QByteArray(1024 * 1024, 'x')),
        };
        // The server script set up in holdsTheDialogWhileSearching returns m_answer, so this is
        // what the search receives.
        m_answer = answers.at(answer);

        auto dlg = openDialog();
        // Recorded so the test can show later that a search alone does not move the chosen
        // position.
        const double lat = dlg->getLat();
        ModalAnswerer answerer;
        // Each box is confirmed with Ok, so search returns even when an error box appears.
        answerer.press(QMessageBox::Ok);
        search(*dlg, QStringLiteral("Zurich"));

        if (box.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(answerer.texts().isEmpty());
        } else if (box == QLatin1String("*")) {
            QCOMPARE(answerer.texts().size(), 1);
        } else {
            QCOMPARE(answerer.texts(), QStringList{box});
        }
        QCOMPARE(answerer.unexpected(), 0);
        // One target only, so the server never saw a second request for /elsewhere.
        QCOMPARE(m_server.targets().size(), 1); // a redirect is not followed

        QStringList names;
        for (const TPlace &p : dlg->places())
            names << p.name;
        QCOMPARE(names, hits);
        QStringList items;
        for (int i = 0; i < dlg->cbSearch->count(); ++i)
            items << dlg->cbSearch->itemText(i);
        // The dialog's place list and the combo's entries must hold the same names in the same
        // order.
        QCOMPARE(items, hits);
        QCOMPARE(dlg->cbSearch->view()->isVisible(), listOpen);
        // When the list opens, the first hit is selected; otherwise nothing is.
        QCOMPARE(dlg->cbSearch->currentIndex(), listOpen ? 0 : -1);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->isEnabled());
        // Even with hits, the position stays put until the user chooses one.
        QCOMPARE(dlg->getLat(), lat);
        if (answer == 0) {
            // Numbers are read with a point, whatever the user's locale.
            QCOMPARE(dlg->places().at(0).lat, 47.3769);
            // In TwoHits the first place lies at 47.3769 and the second at longitude -81.637.
            QCOMPARE(dlg->places().at(1).lon, -81.637);
        }
        if (answer == 3) {
            // Bern's "46.9480" from answer 3 reads as 46.948.
            QCOMPARE(dlg->places().at(0).lat, 46.948);
            // The typed text stays in the field.
            QCOMPARE(dlg->cbSearch->currentText(), QStringLiteral("Zurich"));
        }
    }

    // The time-out's number has ASCII digits also in a locale with digits of
    // its own; only the separator follows the locale.
    void givesUpOnASilentService_data()
    {
        // Each row gives the default locale and how 0.3 seconds should be written in it. The
        // Arabic row expects ASCII digits around U+066B, the Arabic decimal separator.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("seconds");
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "0,3";
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << QStringLiteral("0\u066B3");
    }

    // The server never answers, so the search has to give up on its own. The 300 is the time-out
    // in milliseconds, which the message should show as 0.3 seconds.
    void givesUpOnASilentService()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, seconds);
        Response silent;
        silent.silent = true;
        m_answer = silent;
        QStringList boxes;
        // The locale is switched only around the search and set back to German before any check,
        // so a failing check cannot leave Arabic as the default for later tests.
        QLocale::setDefault(locale);
        failingSearch(300, boxes);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(boxes.size(), 1);
        // Checked loosely first so a failure prints the whole box text.
        QVERIFY2(boxes.first().contains(QLatin1String("no answer")), qPrintable(boxes.first()));
        QCOMPARE(boxes.first(),
                 QStringLiteral("The place search got no answer within %1 seconds.").arg(seconds));
    }

    // The quit arrives either while the request is waiting for its answer or during the throttle
    // pause, before any request has gone out.
    void aQuitRequestEndsASearch_data()
    {
        QTest::addColumn<bool>("inThePause");
        QTest::newRow("waiting for the answer") << false;
        QTest::newRow("in the pause before the request") << true;
    }
    // In the pause row the clock stays at the dialog's creation time, so the click falls inside
    // the throttle pause. The other row moves the clock 60 s ahead so the request goes out at once
    // and then hangs on the silent server.
    void aQuitRequestEndsASearch()
    {
        QFETCH(bool, inThePause);
        Response silent;
        silent.silent = true;
        m_answer = silent;
        Clock::setFixed(m_start);
        TMapDlg dlg;
        if (!inThePause)
            Clock::setFixed(m_start.addSecs(60));
        // With 8 s to time out, only the quit can end the search inside the 5 s limit checked
        // below.
        dlg.placeSearch()->setTimeoutMs(8000);
        dlg.cbSearch->setEditText(QStringLiteral("Bern"));

        // The dialog is shown as the main window shows it, and the quit comes the way the
        // program's signal handler sends it.
        int result = -1;
        // exec is started from within QApplication::exec's loop, so the dialog runs modally in a
        // nested loop, as it does from the main window.
        QTimer::singleShot(0, &dlg, [&]() { result = dlg.exec(); });
        QTimer::singleShot(50, &dlg, [&]() { QTest::mouseClick(dlg.btnSearch, Qt::LeftButton); });
        QTimer quitter;
        connect(&quitter, &QTimer::timeout, this, [&]() {
            // Quits only once the search is under way, shown by the wait cursor and, when waiting
            // for the answer, by the request having reached the server.
            if (QApplication::overrideCursor() && (inThePause || !m_server.requests().isEmpty())) {
                quitter.stop();
                QCoreApplication::quit();
            }
        });
        quitter.start(10);
        // Should the quit be lost, the test ends the loop itself and fails.
        QTimer failsafe;
        connect(&failsafe, &QTimer::timeout, this, [&]() {
            // Closes any other modal window, such as a message box, that would keep the nested
            // loop from ending.
            if (QWidget *box = QApplication::activeModalWidget(); box && box != &dlg)
                box->close();
            // Exit code 1 makes the comparison with 0 below fail.
            QCoreApplication::exit(1);
        });
        failsafe.start(6000);

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(QApplication::exec(), 0);
        // Well under the 8 s time-out, so the quit is what ended the search.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        // A quit during the pause ends the search before any request is sent.
        QCOMPARE(m_server.requests().size(), inThePause ? 0 : 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Opens a port, notes its number and closes it again, so connecting to it is refused.
    void reportsARefusedConnection()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        auto dlg = openDialog();
        dlg->placeSearch()->setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        search(*dlg, QStringLiteral("Bern"));
        QCOMPARE(answerer.texts().size(), 1);
        // Only the presence of some text is checked, since the wording of the connection error is
        // not fixed.
        QVERIFY(!answerer.texts().first().isEmpty());
        QVERIFY(dlg->places().isEmpty());
    }

    // In TwoHits the first hit lies at 47.3769 / 8.5417 and the second at 43.422 / -81.637.
    void choosingAHitMovesTheMarkerAtZoom14()
    {
        m_answer = xml(TwoHits);
        auto dlg = openDialog();
        TileMap *map = dlg->ECNativeMap1;

        // Closing the list without a choice takes the first hit.
        search(*dlg, QStringLiteral("Zurich"));
        QVERIFY(dlg->cbSearch->view()->isVisible());
        QTest::keyClick(dlg->cbSearch->view(), Qt::Key_Escape);
        // QTRY_COMPARE waits for the choice to be applied after the list closes.
        QTRY_COMPARE(dlg->getLat(), 47.3769);
        QCOMPARE(dlg->getLon(), 8.5417);
        QCOMPARE(map->zoom(), 14);
        QCOMPARE(map->latitude(), 47.3769);
        QCOMPARE(map->longitude(), 8.5417);
        QCOMPARE(map->markerLat(), 47.3769);
        // The hint gives both values with five decimals and a decimal comma, so 47.3769 becomes
        // "47,37690".
        QCOMPARE(map->markerHint(), QStringLiteral("47,37690 / 8,54170"));

        // Choosing the second entry takes the second place.
        map->setZoom(5);
        // The zoom was set to 5 first, so a zoom of 14 afterwards shows that choosing the hit sets
        // it again.
        dlg->cbSearch->showPopup();
        // Down moves from the selected first entry to the second, and Return chooses it.
        QTest::keyClick(dlg->cbSearch->view(), Qt::Key_Down);
        QTest::keyClick(dlg->cbSearch->view(), Qt::Key_Return);
        QTRY_COMPARE(dlg->getLat(), 43.422);
        QCOMPARE(dlg->getLon(), -81.637);
        QCOMPARE(map->zoom(), 14);
        QCOMPARE(map->longitude(), -81.637);
        QCOMPARE(map->markerHint(), QStringLiteral("43,42200 / -81,63700"));
    }

    // Both the main Return key and the keypad Enter with its modifier must start a search.
    void enterTypedIntoTheFocusedFieldSearches_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void enterTypedIntoTheFocusedFieldSearches()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        m_answer = xml(TwoHits);
        auto dlg = openDialog();
        // Key events only reach the focus widget once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        dlg->cbSearch->setFocus();
        // Keys go to whatever holds the focus, which is the combo's line edit, just as they would
        // for a user typing.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zurich"));
        QCOMPARE(dlg->cbSearch->currentText(), QStringLiteral("Zurich"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCOMPARE(m_server.targets(), QList<QByteArray>{"/search.php?format=xml&limit=10&q=Zurich"});
        QCOMPARE(dlg->places().size(), 2);
        QVERIFY(dlg->isVisible());

        // With the first hit selected, Enter does not search again.
        dlg->cbSearch->hidePopup();
        // Closing the list hands the focus back, and this waits until that has happened.
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCOMPARE(m_server.requests().size(), 1);
        QVERIFY(dlg->isVisible());
    }

    void enterSearchesOnlyWithoutASelection()
    {
        m_answer = xml(TwoHits);
        auto dlg = openDialog();
        QLineEdit *field = dlg->cbSearch->lineEdit();
        dlg->activateWindow();
        field->setFocus();

        // Enter with an empty field: no request, and the dialog stays open.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(dlg->isVisible());
        // Still visible and with a result of 0: Enter neither accepted nor closed the dialog.
        QCOMPARE(dlg->result(), 0);

        QTest::keyClicks(field, QStringLiteral("Zurich"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_server.requests().size(), 1);
        // The search selects the first hit.
        QCOMPARE(dlg->cbSearch->currentIndex(), 0);
        dlg->cbSearch->hidePopup();
        QTest::qWait(10);

        // The first hit is selected: Enter does not search again.
        Clock::setFixed(m_start.addSecs(120));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_server.requests().size(), 1);

        // Typing another text drops the selection; Enter searches for the new text.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Bern"));
        QCOMPARE(dlg->cbSearch->currentIndex(), -1);
        QCOMPARE(dlg->cbSearch->currentText(), QStringLiteral("Bern"));
        QTest::keyClick(field, Qt::Key_Return);
        // The second target belongs to the new search for Bern.
        QCOMPARE(m_server.targets().value(1), QByteArray("/search.php?format=xml&limit=10&q=Bern"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->result(), 0);
    }
};

// QTEST_MAIN creates the application and runs the slots. Because the class with Q_OBJECT lives in
// this .cpp file, its moc output is included below.
QTEST_MAIN(TestPlaceSearch)
#include "tst_placesearch.moc"

#include "Clock.h"
#include "Helper.h"
#include "HostileXml.h"
#include "LoopbackHttpServer.h"
#include "ModalAnswerer.h"
#include "PlaceAnswer.h"
#include "Sanitizer.h"
#include "TileMap.h"
#include "TypeText.h"
#include "dlgMap.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QtTest>

using Response = LoopbackHttpServer::Response;

namespace {
const QByteArray TwoHits =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<searchresults querystring=\"x\">\n"
    "  <place place_id=\"1\" display_name=\"Z\xC3\xBCrich HB, Schweiz\" lat=\"47.3769\" "
    "lon=\"8.5417\"/>\n"
    "  <place place_id=\"2\" display_name=\"Zurich, Ontario\" lat=\"43.4220\" "
    "lon=\"-81.6370\"/>\n"
    "</searchresults>\n";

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

Response xml(const QByteArray &body)
{
    return LoopbackHttpServer::ok(body, "text/xml; charset=UTF-8");
}

// An answer without a charset in its header: the document's own encoding holds.
Response undeclared(const QByteArray &body)
{
    return LoopbackHttpServer::ok(body, "text/xml");
}

// A hit whose element nests elements to the given depth, the root counted.
QByteArray nestedTo(int depth)
{
    return "<r><place display_name=\"Deep\" lat=\"1\" lon=\"2\">" + hostile::nested(depth - 2) +
           "</place></r>";
}

// A hit that carries the given number of attributes.
QByteArray placeWithAttributes(int count)
{
    QByteArray place = "<r><place display_name=\"Many\" lat=\"1\" lon=\"2\"";
    for (int i = 3; i < count; ++i)
        place += " x" + hostile::attributeName(i) + "=\"\"";
    return place + "/></r>";
}

// How the end of an answer's body shows on the wire.
enum Delivery { WithLength, UntilClosed, Chunked };

Response delivered(const QByteArray &body, const QByteArray &contentType, Delivery delivery)
{
    Response r = LoopbackHttpServer::ok(body, contentType);
    if (delivery == WithLength)
        return r;
    r.noContentLength = true;
    if (delivery == Chunked) {
        QByteArray chunks;
        for (qsizetype at = 0; at < body.size(); at += 65536) {
            const QByteArray chunk = body.mid(at, 65536);
            chunks += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        r.body = chunks + "0\r\n\r\n";
        r.headers << qMakePair(QByteArray("Transfer-Encoding"), QByteArray("chunked"));
    }
    return r;
}

// A document type whose subset opens with open, repeats item (its %1 numbered from
// 0) and closes with close, between before and after: size bytes at most in all.
QByteArray withDocumentType(const QByteArray &before, const QByteArray &open, const QByteArray &item,
                            const QByteArray &close, const QByteArray &after, qsizetype size)
{
    const QByteArray start = before + "<!DOCTYPE r [" + open;
    const QByteArray end = close + "]>" + after;
    QByteArray body = start;
    for (int i = 0;; ++i) {
        const QByteArray next = QByteArray(item).replace("%1", QByteArray::number(i));
        if (body.size() + next.size() + end.size() > size)
            break;
        body += next;
    }
    return body + end;
}

// Latin-1 text as UTF-16 bytes.
QByteArray utf16(const QByteArray &latin1, QSysInfo::Endian order, bool byteOrderMark)
{
    QStringEncoder encoder(
        order == QSysInfo::LittleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
        byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(QString::fromLatin1(latin1));
}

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

class TestPlaceSearch : public QObject
{
    Q_OBJECT
private:
    LoopbackHttpServer m_server;
    LoopbackHttpServer m_tiles; // answers 404: no tiles needed here
    QTemporaryDir m_temp;
    Response m_answer;
    QDateTime m_start = QDateTime(QDate(2026, 5, 4), QTime(10, 0));

    // A dialog as the main window opens it; the clock stands far from its creation, so
    // the first search does not wait unless a test says so.
    std::unique_ptr<TMapDlg> openDialog()
    {
        Clock::setFixed(m_start);
        auto dlg = std::make_unique<TMapDlg>();
        dlg->show();
        Clock::setFixed(m_start.addSecs(60));
        return dlg;
    }

    void search(TMapDlg &dlg, const QString &text)
    {
        dlg.cbSearch->setEditText(text);
        QTest::mouseClick(dlg.btnSearch, Qt::LeftButton);
    }

    // A search whose answer fails ends within 5 s with no hits, the dialog usable again; the
    // texts of the boxes it showed go to boxes.
    void failingSearch(int timeoutMs, QStringList &boxes)
    {
        auto dlg = openDialog();
        dlg->placeSearch()->setTimeoutMs(timeoutMs);
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        QElapsedTimer timer;
        timer.start();
        search(*dlg, QStringLiteral("Bern"));
        boxes = answerer.texts();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(dlg->places().isEmpty());
        QCOMPARE(dlg->cbSearch->count(), 0);
        QVERIFY(dlg->isVisible() && dlg->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

private slots:
    void initTestCase()
    {
        m_server.setScript([this](const LoopbackHttpServer::Request &) { return m_answer; });
        QVERIFY(m_server.listen());
        qputenv("NYKCONF_SEARCH_URL", m_server.url().toEncoded());
        QVERIFY(m_tiles.listen());
        qputenv("NYKCONF_TILE_URL", m_tiles.url().toEncoded() + "/{z}/{x}/{y}.png");
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_temp.path()));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void init()
    {
        m_server.clearLog();
        m_answer = xml("<searchresults><other/></searchresults>");
    }

    void cleanup() { Clock::setFixed(QDateTime()); }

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
        QCOMPARE(request.headers.value("user-agent"), "NYKCONF Editor/" + GetAppVersionStr().toUtf8());
    }

    void anEmptyFieldSendsNothing()
    {
        auto dlg = openDialog();
        m_answer = xml(TwoHits);
        search(*dlg, QStringLiteral("Bern"));
        QCOMPARE(dlg->places().size(), 2);
        dlg->cbSearch->hidePopup();
        m_server.clearLog();
        ModalAnswerer answerer;
        search(*dlg, QString());
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(dlg->places().isEmpty());
        QCOMPARE(dlg->cbSearch->count(), 0);
        QTest::qWait(50);
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(answerer.unexpected(), 0);
    }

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
        Clock::setFixed(m_start);
        TMapDlg dlg;
        dlg.show();
        Clock::setFixed(m_start.addMSecs(sinceLastMs));
        QElapsedTimer timer;
        timer.start();
        search(dlg, QStringLiteral("Bern"));
        QCOMPARE(m_server.requests().size(), 1);
        if (waits)
            QVERIFY2(timer.elapsed() >= PlaceSearch::ThrottlePauseMs,
                     qPrintable(QString::number(timer.elapsed())));
        else
            QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

        // The request just sent is the one the next search measures from.
        if (!waits) {
            Clock::setFixed(m_start.addMSecs(sinceLastMs + 1500));
            timer.restart();
            search(dlg, QStringLiteral("Bern"));
            QVERIFY(timer.elapsed() >= PlaceSearch::ThrottlePauseMs);
        }
    }

    void holdsTheDialogWhileSearching()
    {
        auto dlg = openDialog();
        bool enabled = true;
        int cursor = -1;
        m_server.setScript([&](const LoopbackHttpServer::Request &) {
            enabled = dlg->isEnabled();
            cursor = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
            // Esc and the close box while the search runs do not close the dialog.
            dlg->reject();
            QCloseEvent closeBox; // as the window system sends it
            QSpontaneKeyEvent::setSpontaneous(&closeBox);
            QApplication::sendEvent(dlg->windowHandle(), &closeBox);
            return xml(TwoHits);
        });
        search(*dlg, QStringLiteral("Bern"));
        m_server.setScript([this](const LoopbackHttpServer::Request &) { return m_answer; });
        QVERIFY(!enabled);
        QCOMPARE(cursor, int(Qt::WaitCursor));
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    // What the parser makes of an answer, without the dialog.
    void readsAnAnswer_data()
    {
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
        QTest::newRow("the same in UTF-16 with a byte order mark")
            << utf16(prolog.mid(3) + "<r>" + hit + "</r>", QSysInfo::LittleEndian, true) << QByteArray()
            << QStringList() << doctypeAt.arg(QLatin1String("line 4, column 3"));
        QTest::newRow("the same in UTF-16 without one")
            << utf16(prolog.mid(3) + "<r>" + hit + "</r>", QSysInfo::BigEndian, false) << QByteArray()
            << QStringList() << doctypeAt.arg(QLatin1String("line 4, column 3"));
        QTest::newRow("the same in UTF-16 as the header says")
            << utf16(prolog.mid(3) + "<r>" + hit + "</r>", QSysInfo::LittleEndian, false)
            << QByteArray("UTF-16LE") << QStringList() << doctypeAt.arg(QLatin1String("line 4, column 3"));
        QTest::newRow("document type with an external subset only")
            << "<!DOCTYPE r SYSTEM \"r.dtd\"><r>" + hit + "</r>" << QByteArray() << QStringList()
            << doctypeAt.arg(QLatin1String("line 1, column 1"));
        QTest::newRow("document type inside the root, after a hit")
            << "<r>" + hit + "<!DOCTYPE r></r>" << QByteArray() << QStringList()
            << doctypeAt.arg(QStringLiteral("line 1, column %1").arg(hit.size() + 4));
        QTest::newRow("document type after the root")
            << "<r>" + hit + "</r>\r\n<!DOCTYPE r>" << QByteArray() << QStringList()
            << doctypeAt.arg(QLatin1String("line 2, column 1"));

        // Names are cut to 1,000 characters at most, the last of them an ellipsis.
        const auto named = [](const QString &name) {
            return "<r><place display_name=\"" + name.toUtf8() + "\" lat=\"1\" lon=\"2\"/></r>";
        };
        const QString a998(998, u'a');
        const QChar ellipsis(0x2026);
        QTest::newRow("a name of 1,000 characters stays whole")
            << named(QString(1000, u'a')) << QByteArray() << QStringList{QString(1000, u'a')} << QString();
        QTest::newRow("a name of 1,001 characters keeps 999")
            << named(QString(1001, u'a')) << QByteArray() << QStringList{QString(999, u'a') + ellipsis}
            << QString();
        QTest::newRow("a surrogate pair that fits stays")
            << named(QString(997, u'a') + QStringLiteral("\U0001F3D4bb")) << QByteArray()
            << QStringList{QString(997, u'a') + QStringLiteral("\U0001F3D4") + ellipsis} << QString();
        QTest::newRow("a surrogate pair across the cut goes whole")
            << named(a998 + QStringLiteral("\U0001F3D4b")) << QByteArray() << QStringList{a998 + ellipsis}
            << QString();
        QTest::newRow("a letter and its combining marks across the cut go whole")
            << named(a998 + QStringLiteral("e\u0301\u0301b")) << QByteArray() << QStringList{a998 + ellipsis}
            << QString();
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
        QTest::newRow("a long latitude beyond the pole")
            << "<r><place display_name=\"Far\" lat=\"1" + QByteArray(100, '0') + "\" lon=\"1\"/></r>"
            << QByteArray() << QStringList()
            << QString(QStringLiteral("'1") + QString(38, u'0') + ellipsis +
                       QLatin1String("' is not a valid latitude"));
        QTest::newRow("a long encoding name")
            << "<?xml version=\"1.0\" encoding=\"" + QByteArray(1024 * 1024, 'x') + "\"?><r/>" << QByteArray()
            << QStringList()
            << QString(QStringLiteral("Encoding ") + QString(990, u'x') + ellipsis +
                       QLatin1String(" (line 1, column 1048609)"));
        QTest::newRow("a long entity name")
            << "<r>&" + QByteArray(4000, 'x') + ";</r>" << QByteArray() << QStringList()
            << QString(QStringLiteral("Entity '") + QString(991, u'x') + ellipsis +
                       QLatin1String(" (line 1, column 4005)"));
    }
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
        const QString name = words.repeated(int(PlaceSearch::MaxAnswerBytes / (words.size() + 1)) - 10);
        m_answer = xml("<r><place display_name=\"" + name.toUtf8() +
                       "\" lat=\"47.3769\" lon=\"8.5417\"/>"
                       "<place display_name=\"Zurich, Ontario\" lat=\"43.422\" lon=\"-81.637\"/></r>");
        QVERIFY(m_answer.body.size() <= PlaceSearch::MaxAnswerBytes);
        auto dlg = openDialog();
        ModalAnswerer answerer;
        search(*dlg, QStringLiteral("Zurich"));
        const qint64 ms = m_server.elapsedMs() - m_server.requests().first().atMs;
        QVERIFY2(ms < 1000 * sanitizerSlowdown, qPrintable(QString::number(ms)));
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(answerer.unexpected(), 0);

        const QString shown = name.left(999) + QChar(0x2026);
        QCOMPARE(dlg->cbSearch->itemText(0), shown);
        QCOMPARE(dlg->cbSearch->itemText(1), QStringLiteral("Zurich, Ontario"));
        QCOMPARE(dlg->cbSearch->currentText(), shown);
        QVERIFY(dlg->cbSearch->view()->isVisible());
        // grab() paints the list and the field as a repaint does.
        QElapsedTimer timer;
        timer.start();
        dlg->cbSearch->view()->grab();
        dlg->cbSearch->lineEdit()->grab();
        QVERIFY2(timer.elapsed() < 1000 * sanitizerSlowdown, qPrintable(QString::number(timer.elapsed())));

        // The hit still takes the user there.
        QTest::keyClick(dlg->cbSearch->view(), Qt::Key_Escape);
        QTRY_COMPARE(dlg->getLat(), 47.3769);
        QCOMPARE(dlg->getLon(), 8.5417);
    }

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
        const QString notRead = QStringLiteral("The answer of the place search is not read. ");
        QTest::newRow("nested as deep as an answer may")
            << 29 << QStringList{QStringLiteral("Deep")} << emptyBox << true;
        QTest::newRow("nested one deeper")
            << 30 << QStringList()
            << notRead + QStringLiteral("Elements nest more than 16 deep (line 1, column %1).")
                             .arg(nestedTo(17).lastIndexOf("<a>") + 1)
            << false;
        QTest::newRow("as many attributes as an answer may")
            << 31 << QStringList{QStringLiteral("Many")} << emptyBox << true;
        QTest::newRow("one attribute more")
            << 32 << QStringList()
            << notRead + QStringLiteral("Element place carries more than 64 attributes (line 1, column 4).")
            << false;
        // Nodes outside the root are no children of it.
        QTest::newRow("comments before and after a root without children")
            << 33 << QStringList() << QStringLiteral("No results found.") << false;
        QTest::newRow("instructions before and after a root without children")
            << 34 << QStringList() << QStringLiteral("No results found.") << false;
        QTest::newRow("a status line of 1 MB")
            << 35 << QStringList()
            << QString(QStringLiteral("HTTP/1.1 404 ") + QString(986, u'x') + QChar(0x2026)) << false;
    }
    void showsTheAnswer()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, hits);
        QFETCH(QString, box);
        QFETCH(bool, listOpen);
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
        m_answer = answers.at(answer);

        auto dlg = openDialog();
        const double lat = dlg->getLat();
        ModalAnswerer answerer;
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
        QCOMPARE(m_server.targets().size(), 1); // a redirect is not followed

        QStringList names;
        for (const TPlace &p : dlg->places())
            names << p.name;
        QCOMPARE(names, hits);
        QStringList items;
        for (int i = 0; i < dlg->cbSearch->count(); ++i)
            items << dlg->cbSearch->itemText(i);
        QCOMPARE(items, hits);
        QCOMPARE(dlg->cbSearch->view()->isVisible(), listOpen);
        QCOMPARE(dlg->cbSearch->currentIndex(), listOpen ? 0 : -1);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->isEnabled());
        QCOMPARE(dlg->getLat(), lat);
        if (answer == 0) {
            // Numbers are read with a point, whatever the user's locale.
            QCOMPARE(dlg->places().at(0).lat, 47.3769);
            QCOMPARE(dlg->places().at(1).lon, -81.637);
        }
        if (answer == 3) {
            QCOMPARE(dlg->places().at(0).lat, 46.948);
            // The typed text stays in the field.
            QCOMPARE(dlg->cbSearch->currentText(), QStringLiteral("Zurich"));
        }
    }

    // The time-out's number has ASCII digits also in a locale with digits of
    // its own; only the separator follows the locale.
    void givesUpOnASilentService_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("seconds");
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "0,3";
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << QStringLiteral("0\u066B3");
    }

    void givesUpOnASilentService()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, seconds);
        Response silent;
        silent.silent = true;
        m_answer = silent;
        QStringList boxes;
        QLocale::setDefault(locale);
        failingSearch(300, boxes);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(QLatin1String("no answer")), qPrintable(boxes.first()));
        QCOMPARE(boxes.first(),
                 QStringLiteral("The place search got no answer within %1 seconds.").arg(seconds));
    }

    void refusesAnOversizedAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        const QString tooLarge = QStringLiteral("The answer of the place search is larger than 2 MB.");
        QTest::newRow("declared 1 GB, still coming") << 0 << tooLarge;
        QTest::newRow("no length, 3 MB and still coming") << 1 << tooLarge;
        QTest::newRow("3 MB, complete") << 2 << tooLarge;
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
        const QByteArray hit = "<r><place display_name=\"Bern\" lat=\"46.9480\" lon=\"7.4474\"/><!-- ";
        const QByteArray padding(3 * 1024 * 1024, 'x');
        QList<Response> answers = {xml(hit), xml(hit + padding), xml(hit + padding + " --></r>"),
                                   xml("<!DOCTYPE r [<!ENTITY b \"Bern\">]><r><place display_name=\"&b;\" "
                                       "lat=\"46.9480\" lon=\"7.4474\"/></r>")};
        answers[0].declaredLength = qint64(1) << 30;
        answers[1].noContentLength = true;
        m_answer = answers.at(answer);

        QStringList boxes;
        failingSearch(8000, boxes);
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
        QTest::newRow("nested 150,000 deep")
            << hostile::nested(150000) << utf8 << int(WithLength)
            << notRead + QStringLiteral("Elements nest more than 16 deep (line 1, column 49).") << 0;
        QTest::newRow("276,000 attributes on the root")
            << "<r" + hostile::attributes(276000) + "/>" << utf8 << int(WithLength)
            << notRead + QStringLiteral("Element r carries more than 64 attributes (line 1, column 1).") << 0;

        // The reader parses all of a document type before it can be refused, whatever it
        // declares and wherever it stands.
        struct Kind
        {
            const char *name;
            QByteArray open, item, close;
        };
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
        const QByteArray root = "<r><place display_name=\"Bern\" lat=\"46.948\" lon=\"7.447\"/></r>";
        for (const Kind &kind : kinds)
            for (const auto &delivery : deliveries)
                QTest::addRow("document type of %s, 2 MB, %s", kind.name, delivery.first)
                    << withDocumentType("", kind.open, kind.item, kind.close, root, cap) << utf8
                    << int(delivery.second) << doctypeAt.arg(1).arg(1) << 0;
        const Kind &attributes = kinds.first();
        const QByteArray prolog =
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- answer -->\n<?note x?>\n\t ";
        QTest::newRow("document type after a byte order mark, the declaration, a comment, an instruction")
            << withDocumentType(prolog, attributes.open, attributes.item, attributes.close, root, cap) << utf8
            << int(WithLength) << doctypeAt.arg(4).arg(3) << 0;
        const QByteArray hit = "<r><place display_name=\"Bern\" lat=\"46.948\" lon=\"7.447\"/>";
        QTest::newRow("document type inside the root, after a hit")
            << withDocumentType(hit, attributes.open, attributes.item, attributes.close, "</r>", cap) << utf8
            << int(WithLength) << doctypeAt.arg(1).arg(hit.size() + 1) << 0;
        QTest::newRow("document type after the root")
            << withDocumentType("<r/>\n", attributes.open, attributes.item, attributes.close, "", cap) << utf8
            << int(WithLength) << doctypeAt.arg(2).arg(1) << 0;
        const QByteArray utf16Text = withDocumentType("<?xml version=\"1.0\"?>\n", attributes.open,
                                                      attributes.item, attributes.close, root, cap / 2);
        QTest::newRow("document type in UTF-16 with a byte order mark")
            << utf16(utf16Text, QSysInfo::LittleEndian, true) << QByteArray("text/xml") << int(WithLength)
            << doctypeAt.arg(2).arg(1) << 0;
        QTest::newRow("document type in UTF-16 without a byte order mark")
            << utf16(utf16Text, QSysInfo::BigEndian, false) << QByteArray("text/xml") << int(Chunked)
            << doctypeAt.arg(2).arg(1) << 0;
        QTest::newRow("document type in the charset of the header")
            << withDocumentType("<r a='\xE2'/>", attributes.open, attributes.item, attributes.close, "", cap)
            << QByteArray("text/xml; charset=ISO-8859-1") << int(UntilClosed) << doctypeAt.arg(1).arg(11)
            << 0;

        // Costly answers that are still read: all the attributes an element may carry, and hits.
        const QByteArray element = "<e" + hostile::attributes(64) + "/>";
        QTest::newRow("2 MB of elements with all the attributes they may carry")
            << "<r>" + element.repeated((cap - 7) / element.size()) + "</r>" << utf8 << int(WithLength)
            << QString() << 0;
        const QByteArray serviceHit =
            "<place place_id='1001' osm_type='relation' osm_id='1682248' place_rank='16' address_rank='16' "
            "boundingbox=\"46.919,46.990,7.294,7.495\" lat='46.9484742' lon='7.4521749' "
            "display_name='Bern, Schweiz' class='boundary' type='administrative' importance='0.76' "
            "icon='https://example.org/boundary.png'/>\n";
        const int serviceHits = int((cap - 7) / serviceHit.size());
        QTest::newRow("2 MB of hits as the service writes them")
            << "<r>" + serviceHit.repeated(serviceHits) + "</r>" << utf8 << int(Chunked) << QString()
            << serviceHits;
    }
    void endsEveryAnswerSoon()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, delivery);
        QFETCH(QString, box);
        QFETCH(int, hits);
        QVERIFY(body.size() <= PlaceSearch::MaxAnswerBytes);
        m_answer = delivered(body, contentType, Delivery(delivery));
        auto dlg = openDialog();
        ModalAnswerer answerer;
        if (!box.isEmpty())
            answerer.press(QMessageBox::Ok);
        search(*dlg, QStringLiteral("Bern"));
        // Counted from the request's arrival, so that sending the answer counts too.
        const qint64 ms = m_server.elapsedMs() - m_server.requests().first().atMs;
        QVERIFY2(ms < 1000 * sanitizerSlowdown, qPrintable(QString::number(ms)));
        QCOMPARE(answerer.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(dlg->places().size(), hits);
        QCOMPARE(dlg->cbSearch->count(), hits);
        QVERIFY(dlg->isVisible() && dlg->isEnabled());
        QVERIFY(!QApplication::overrideCursor());

        dlg->cbSearch->hidePopup();
        m_answer = xml(TwoHits);
        Clock::setFixed(m_start.addSecs(120));
        search(*dlg, QStringLiteral("Zurich"));
        QCOMPARE(dlg->places().size(), 2);
        QVERIFY(dlg->cbSearch->view()->isVisible());
    }

    void aQuitRequestEndsASearch_data()
    {
        QTest::addColumn<bool>("inThePause");
        QTest::newRow("waiting for the answer") << false;
        QTest::newRow("in the pause before the request") << true;
    }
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
        dlg.placeSearch()->setTimeoutMs(8000);
        dlg.cbSearch->setEditText(QStringLiteral("Bern"));

        // The dialog is shown as the main window shows it, and the quit comes the way the
        // program's signal handler sends it.
        int result = -1;
        QTimer::singleShot(0, &dlg, [&]() { result = dlg.exec(); });
        QTimer::singleShot(50, &dlg, [&]() { QTest::mouseClick(dlg.btnSearch, Qt::LeftButton); });
        QTimer quitter;
        connect(&quitter, &QTimer::timeout, this, [&]() {
            if (QApplication::overrideCursor() && (inThePause || !m_server.requests().isEmpty())) {
                quitter.stop();
                QCoreApplication::quit();
            }
        });
        quitter.start(10);
        // Should the quit be lost, the test ends the loop itself and fails.
        QTimer failsafe;
        connect(&failsafe, &QTimer::timeout, this, [&]() {
            if (QWidget *box = QApplication::activeModalWidget(); box && box != &dlg)
                box->close();
            QCoreApplication::exit(1);
        });
        failsafe.start(6000);

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(m_server.requests().size(), inThePause ? 0 : 1);
        QVERIFY(!QApplication::overrideCursor());
    }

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
        QVERIFY(!answerer.texts().first().isEmpty());
        QVERIFY(dlg->places().isEmpty());
    }

    void choosingAHitMovesTheMarkerAtZoom14()
    {
        m_answer = xml(TwoHits);
        auto dlg = openDialog();
        TileMap *map = dlg->ECNativeMap1;

        // Closing the list without a choice takes the first hit.
        search(*dlg, QStringLiteral("Zurich"));
        QVERIFY(dlg->cbSearch->view()->isVisible());
        QTest::keyClick(dlg->cbSearch->view(), Qt::Key_Escape);
        QTRY_COMPARE(dlg->getLat(), 47.3769);
        QCOMPARE(dlg->getLon(), 8.5417);
        QCOMPARE(map->zoom(), 14);
        QCOMPARE(map->latitude(), 47.3769);
        QCOMPARE(map->longitude(), 8.5417);
        QCOMPARE(map->markerLat(), 47.3769);
        QCOMPARE(map->markerHint(), QStringLiteral("47,37690 / 8,54170"));

        // Choosing the second entry takes the second place.
        map->setZoom(5);
        dlg->cbSearch->showPopup();
        QTest::keyClick(dlg->cbSearch->view(), Qt::Key_Down);
        QTest::keyClick(dlg->cbSearch->view(), Qt::Key_Return);
        QTRY_COMPARE(dlg->getLat(), 43.422);
        QCOMPARE(dlg->getLon(), -81.637);
        QCOMPARE(map->zoom(), 14);
        QCOMPARE(map->longitude(), -81.637);
        QCOMPARE(map->markerHint(), QStringLiteral("43,42200 / -81,63700"));
    }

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
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        dlg->cbSearch->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zurich"));
        QCOMPARE(dlg->cbSearch->currentText(), QStringLiteral("Zurich"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCOMPARE(m_server.targets(), QList<QByteArray>{"/search.php?format=xml&limit=10&q=Zurich"});
        QCOMPARE(dlg->places().size(), 2);
        QVERIFY(dlg->isVisible());

        // With the first hit selected, Enter does not search again.
        dlg->cbSearch->hidePopup();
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
        QCOMPARE(dlg->result(), 0);

        QTest::keyClicks(field, QStringLiteral("Zurich"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_server.requests().size(), 1);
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
        QCOMPARE(m_server.targets().value(1), QByteArray("/search.php?format=xml&limit=10&q=Bern"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->result(), 0);
    }
};

QTEST_MAIN(TestPlaceSearch)
#include "tst_placesearch.moc"

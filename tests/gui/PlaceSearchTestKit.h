#pragma once

// Shared fixture of the place search tests: a loopback search service whose answer each test
// sets, and the map dialog that asks it.

#include "Clock.h"
#include "LoopbackHttpServer.h"
#include "ModalAnswerer.h"
#include "dlgMap.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace searchkit {

using Response = LoopbackHttpServer::Response;

inline const QByteArray TwoHits =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<searchresults querystring=\"x\">\n"
    "  <place place_id=\"1\" display_name=\"Z\xC3\xBCrich HB, Schweiz\" lat=\"47.3769\" "
    "lon=\"8.5417\"/>\n"
    "  <place place_id=\"2\" display_name=\"Zurich, Ontario\" lat=\"43.4220\" "
    "lon=\"-81.6370\"/>\n"
    "</searchresults>\n";

inline Response xml(const QByteArray &body)
{
    return LoopbackHttpServer::ok(body, "text/xml; charset=UTF-8");
}

// The test classes derive from it besides QObject: startSearchServer() belongs in their
// initTestCase(), resetSearchServer() in their init().
class SearchServerFixture
{
protected:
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

    void startSearchServer()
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

    void resetSearchServer()
    {
        m_server.clearLog();
        m_answer = xml("<searchresults><other/></searchresults>");
    }
};

} // namespace searchkit

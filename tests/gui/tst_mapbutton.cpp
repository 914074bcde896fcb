/*
 * Tests the main window's map button: clicking btnMap opens a modal TMapDlg, and OK carries the
 * picked latitude and longitude back into FLat/FLon, the location fields and the CH1903 grid pair,
 * in either coordinate format. Cancel, Esc and the close box leave all of that unchanged. Window
 * builds a form with a location already set and can snapshot its state; pickOnMap answers the
 * dialog with an action the test supplies. initTestCase points the tile and search URLs at a local
 * server, and the temporary and cache directories at a temporary folder, before any dialog opens.
 */
#include "LoopbackHttpServer.h"
#include "MainFrm.h"
#include "ModalAnswerer.h"
#include "SwissGrid.h"
#include "TileMap.h"
#include "dlgMap.h"

#include <QtTest>

namespace {
// The window with a parameter set open, showing the location in the given format.
struct Window
{
    TForm1 form;

    // format 0 shows WGS84 degrees in the fields and format 1 shows the CH1903 grid pair,
    // following the order of cbGPSFormat's items.
    Window(int format, double lat, double lon)
    {
        form.pnlClient->setEnabled(true);
        // Only the degree fields are filled directly; for the grid, switching the format below
        // fills the fields.
        if (format == 0) {
            form.edtLocLat->setValue(lat);
            form.edtLocLon->setValue(lon);
        }
        form.FLat = lat;
        form.FLon = lon;
        // The grid pair is derived from the same location, so all three forms agree before the
        // dialog opens.
        ConvWGS84toCH1903(form.FxCH1903, form.FyCH1903, lat, lon);
        // The switch to the grid lays the fields out and fills them from the location.
        form.cbGPSFormat->setCurrentIndex(format);
        // Cleared after setup so that only the dialog's outcome can set it.
        form.FChanged = false;
        form.show();
    }

    struct State
    {
        // Everything the dialog may change: the stored location, both fields, the grid pair and
        // the changed flag.
        double lat, lon, fieldLat, fieldLon;
        int x, y;
        bool changed;
        // Exact equality, because the tests check that nothing moved at all, not that it moved
        // only a little.
        bool operator==(const State &o) const
        {
            return lat == o.lat && lon == o.lon && fieldLat == o.fieldLat && fieldLon == o.fieldLon &&
                   x == o.x && y == o.y && changed == o.changed;
        }
    };
    State state() const
    {
        return {form.FLat,     form.FLon,    form.edtLocLat->value(), form.edtLocLon->value(), form.FxCH1903,
                form.FyCH1903, form.FChanged};
    }
};
} // namespace

class TestMapButton : public QObject
{
    Q_OBJECT
private:
    LoopbackHttpServer m_tiles; // answers 404: the map stays empty
    // Holds the cache and temporary files; QTemporaryDir removes it with the test object.
    QTemporaryDir m_temp;

    // Clicks the map button; the action runs on the dialog while it is open.
    static void pickOnMap(Window &w, const std::function<void(TMapDlg *)> &action)
    {
        // QVERIFY inside the handler only leaves the lambda, which is why seen and unexpected are
        // checked after the click.
        ModalAnswerer answerer;
        bool seen = false;
        answerer.handle([&](QWidget *modal) {
            auto *dlg = qobject_cast<TMapDlg *>(modal);
            QVERIFY(dlg);
            seen = true;
            action(dlg);
        });
        QTest::mouseClick(w.form.btnMap, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(answerer.unexpected(), 0);
        // The dialog is made for one use only.
        QCOMPARE(w.form.findChild<TMapDlg *>(), nullptr);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tiles.listen());
        // The tile URL ends in a {z}/{x}/{y}.png pattern, and the search URL is the server itself.
        qputenv("NYKCONF_TILE_URL", m_tiles.url().toEncoded() + "/{z}/{x}/{y}.png");
        qputenv("NYKCONF_SEARCH_URL", m_tiles.url().toEncoded());
        // Both variables point at the temporary folder, so the map keeps its files there.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_temp.path()));
    }

    void okTakesThePickedPositionInWgs84()
    {
        Window w(0, 46.9, 7.4);
        pickOnMap(w, [&](TMapDlg *dlg) {
            QCOMPARE(dlg->parentWidget(), &w.form);
            QVERIFY(dlg->isModal());
            QCOMPARE(dlg->getLat(), 46.9);
            QCOMPARE(dlg->getLon(), 7.4);
            QCOMPARE(dlg->ECNativeMap1->markerLat(), 46.9);
            dlg->SetLat(47.375);
            dlg->setLon(8.5);
            QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
        });
        QCOMPARE(w.form.FLat, 47.375);
        QCOMPARE(w.form.FLon, 8.5);
        QCOMPARE(w.form.edtLocLat->value(), 47.375);
        QCOMPARE(w.form.edtLocLon->value(), 8.5);
        // The grid pair follows from the new location: 47.375, 8.5 gives x 247671 and y 680158, as
        // in the Zurich row below.
        QCOMPARE(w.form.FxCH1903, 247671);
        QCOMPARE(w.form.FyCH1903, 680158);
    }

    void aClickOnTheMapBecomesTheLocation()
    {
        Window w(0, 46.9, 7.4);
        double picked = 0;
        pickOnMap(w, [&](TMapDlg *dlg) {
            TileMap *map = dlg->ECNativeMap1;
            // A click 80 pixels right of the map centre moves the picked point east.
            QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 2 + 80, map->height() / 2));
            picked = dlg->getLon();
            QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
        });
        // The picked longitude must lie more than a degree east of where it started.
        QVERIFY(picked > 7.4 + 1.0);
        // The field holds the picked longitude as a float, whatever its decimals show.
        QCOMPARE(w.form.edtLocLon->value(), double(float(picked)));
        QCOMPARE(w.form.FLon, double(float(picked)));
    }

    void okInCh1903PutsTheGridPairInRange_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // In grid format the latitude field holds y and the longitude field holds x.
        QTest::addColumn<double>("fieldY");
        QTest::addColumn<double>("fieldX");
        // The location ends as the grid pair in the fields converted back.
        QTest::addColumn<double>("endLat");
        QTest::addColumn<double>("endLon");
        QTest::newRow("Zurich") << 47.375 << 8.5 << 680158.0 << 247671.0 << 47.3749967 << 8.5000025;
        // Positions outside the grid are held at its bounds, 480000 and 70000 at the minimums and
        // 840000 and 300000 at the maximums, and the location is converted back from the held
        // pair.
        QTest::newRow("0, 0 held at the minimums")
            << 0.0 << 0.0 << 480000.0 << 70000.0 << 45.7710652 << 5.8960811;
        QTest::newRow("far north-east held at the maximums")
            << 60.0 << 30.0 << 840000.0 << 300000.0 << 47.8064203 << 10.6432539;
    }
    void okInCh1903PutsTheGridPairInRange()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, fieldY);
        QFETCH(double, fieldX);
        QFETCH(double, endLat);
        QFETCH(double, endLon);
        Window w(1, 46.9, 7.4);
        // In grid format the latitude field shows the y value 597056 for 46.9, 7.4.
        QCOMPARE(w.form.edtLocLat->value(), 597056.0);
        pickOnMap(w, [&](TMapDlg *dlg) {
            // The dialog still opens at the stored degrees, not at the grid pair shown in the
            // fields.
            QCOMPARE(dlg->getLat(), 46.9);
            dlg->SetLat(lat);
            dlg->setLon(lon);
            QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
        });
        QCOMPARE(w.form.edtLocLat->value(), fieldY);
        QCOMPARE(w.form.edtLocLon->value(), fieldX);
        QCOMPARE(w.form.FyCH1903, int(fieldY));
        QCOMPARE(w.form.FxCH1903, int(fieldX));
        // Converting back gives degrees only to within 1e-7; the message prints nine decimals to
        // show the gap.
        QVERIFY2(qAbs(w.form.FLat - endLat) < 1e-7, qPrintable(QString::number(w.form.FLat, 'f', 9)));
        QVERIFY2(qAbs(w.form.FLon - endLon) < 1e-7, qPrintable(QString::number(w.form.FLon, 'f', 9)));
    }

    void okWithoutMovingChangesNoField()
    {
        Window w(0, 47.3769, 8.5417);
        const Window::State before = w.state();
        pickOnMap(w, [&](TMapDlg *dlg) { QTest::mouseClick(dlg->btnOK, Qt::LeftButton); });
        // OK without a pick must leave every part of the snapshot equal.
        QVERIFY(w.state() == before);
        QVERIFY(!w.form.FChanged);
    }

    void cancelKeepsTheLocation_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel, WGS84") << 0 << "cancel";
        QTest::newRow("Esc, WGS84") << 0 << "esc";
        QTest::newRow("close box, CH1903") << 1 << "close";
    }
    void cancelKeepsTheLocation()
    {
        QFETCH(int, format);
        QFETCH(QString, how);
        Window w(format, 46.9, 7.4);
        const Window::State before = w.state();
        pickOnMap(w, [&](TMapDlg *dlg) {
            TileMap *map = dlg->ECNativeMap1;
            // Clicking near a corner moves the position, so cancelling has a change to throw away.
            QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(40, 40));
            QVERIFY(dlg->getLat() != 46.9);
            if (how == QLatin1String("cancel"))
                QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
            else if (how == QLatin1String("esc"))
                QTest::keyClick(dlg, Qt::Key_Escape);
            else
                dlg->close();
        });
        // Whatever way the dialog closes without OK, the snapshot must be unchanged.
        QVERIFY(w.state() == before);
    }
};

QTEST_MAIN(TestMapButton)
#include "tst_mapbutton.moc"

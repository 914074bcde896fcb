// The map dialog's window and what the user does on the map: clicks, drags, zooms, touch and
// trackpad gestures, a turned map, the mouse position.
#include "MapDialogTestKit.h"
#include "ModalAnswerer.h"
#include "TileMap.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace mapkit;

namespace {
// Degrees of longitude per pixel at zoom 6.
const double DegreesPerPixel6 = 360.0 / (256 * 64);

// True when both latitude and longitude differ by less than 1e-7 degrees. At zoom 6 a pixel spans
// 360 / 16384 ≈ 0.02197 degrees, so that is under five millionths of a pixel: it checks that two
// computations reach the same place, not merely the same pixel.
bool near(const TileMath::GeoPoint &a, const TileMath::GeoPoint &b)
{
    return qAbs(a.lat - b.lat) < 1e-7 && qAbs(a.lon - b.lon) < 1e-7;
}

// Averages the finger positions. For two fingers from fingers() this is their centre, and for one
// finger it is the finger itself. The polygon must not be empty, as the sum is divided by its
// size.
QPointF midpoint(const QPolygon &fingers)
{
    QPointF sum;
    for (const QPoint &p : fingers)
        sum += p;
    return sum / fingers.size();
}

// Two fingers at the distance from the centre point, turned by the angle (clockwise).
QPolygon fingers(const QPoint &centre, double distance, double degrees)
{
    // The offset is rounded to whole pixels, so 100 pixels at 30 degrees gives v = (87, 50). The
    // fingers are 2 × distance apart, so going from fingers(c, 50, 0) to fingers(c, 100, 0)
    // doubles their gap from 100 to 200 pixels. Positive angles turn clockwise because screen y
    // grows downward.
    const double a = qDegreesToRadians(degrees);
    const QPoint v(qRound(distance * std::cos(a)), qRound(distance * std::sin(a)));
    return QPolygon({centre - v, centre + v});
}

QNativeGestureEvent gesture(Qt::NativeGestureType type, const QPointF &pos, double value)
{
    // The one point serves as local, scene and global position, and 2 is passed as the finger
    // count. Value is the amount each step carries, and the empty QPointF leaves the delta at
    // zero.
    return QNativeGestureEvent(type, QPointingDevice::primaryPointingDevice(), 2, pos, pos, pos, value,
                               QPointF());
}
} // namespace

// QtTest runs each private slot as a test case, calling initTestCase once and init before each
// case; a case with a _data slot runs once per row.
class TestMapDialog : public QObject, protected TileServerFixture
{
    Q_OBJECT
private:
    // Created once in initTestCase with this object as parent, so it lives as long as the test
    // object; touch() needs it set first.
    QPointingDevice *m_touchScreen = nullptr;

    // Integer halves round down: a map 721 pixels wide gets centre x 360, half a pixel left of its
    // true middle at 360.5, which is why some checks use width() / 2.0 instead.
    static QPoint centreOf(const TileMap *map) { return QPoint(map->width() / 2, map->height() / 2); }

    // Each stroke is one touch sequence: the fingers press at its first frame, move
    // through the others and lift at the last.
    void touch(TileMap *map, const QList<QList<QPolygon>> &strokes)
    {
        // Finger offsets in the strokes are relative to the map's centre. Each frame builds its
        // own event sequence, which QTest sends when the object is destroyed at the end of the
        // loop body. The first frame presses every finger and later frames move them by id, so a
        // one-frame stroke is a tap and two such strokes in a row form a double tap.
        const QPoint centre = centreOf(map);
        for (const QList<QPolygon> &frames : strokes) {
            for (int f = 0; f < frames.size(); ++f) {
                auto sequence = QTest::touchEvent(map, m_touchScreen);
                for (int id = 0; id < frames.at(f).size(); ++id) {
                    if (f == 0)
                        sequence.press(id, centre + frames.at(f).at(id));
                    else
                        sequence.move(id, centre + frames.at(f).at(id));
                }
            }
            // The fingers lift where the last frame put them, and the last frame's finger count
            // decides how many ids are released.
            auto release = QTest::touchEvent(map, m_touchScreen);
            for (int id = 0; id < frames.last().size(); ++id)
                release.release(id, centre + frames.last().at(id));
        }
    }

private slots:
    void initTestCase()
    {
        m_touchScreen = QTest::createTouchDevice();
        m_touchScreen->setParent(this);
        startTileServer();
    }

    // Resetting before every case keeps the server's state from one case out of the next.
    void init() { resetTileServer(); }

    void windowBasics()
    {
        TMapDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Choose a location"));
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        // The expected cache base differs by platform; the folder under it is compared with native
        // separators, as tileCacheFolder() returns it.
        const QString base = m_temp.path();
#else
        const QString base = m_cacheHome;
#endif
        QCOMPARE(TMapDlg::tileCacheFolder(),
                 QDir::toNativeSeparators(base + QStringLiteral("/Korvath AG/NYKCONFEditor/mapcache")));
        QCOMPARE(dlg.ECNativeMap1->localCache(), TMapDlg::tileCacheFolder());
        // No button is default or auto-default, so Enter has no button to press; the "enter" row
        // of closesWithTheRightResult relies on this.
        for (QPushButton *b : {dlg.btnOK, dlg.btnCancel, dlg.btnSearch})
            QVERIFY(!b->isDefault() && !b->autoDefault());
        QCOMPARE(dlg.btnOK->text(), QStringLiteral("OK"));
        QCOMPARE(dlg.btnCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(dlg.btnSearch->text(), QStringLiteral("Search"));
        QCOMPARE(dlg.lblCurrentLoc->text(), QString());
        QCOMPARE(dlg.getLat(), 0.0);
        QCOMPARE(dlg.ECNativeMap1->markerLat(), 0.0);

        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // At the default size the map takes 721 × 481 pixels at (16, 48).
        QCOMPARE(dlg.size(), QSize(750, 569));
        QCOMPARE(dlg.ECNativeMap1->geometry(), QRect(16, 48, 721, 481));
        dlg.resize(300, 200);
        // The window refuses sizes below its minimum, so only a lower bound of 500 × 400 is
        // checked.
        QVERIFY(dlg.width() >= 500 && dlg.height() >= 400);
        dlg.resize(900, 700);
        // The map takes all the extra space: 150 more pixels of width turn 721 into 871, and 131
        // more of height turn 481 into 612, while Cancel stays 15 pixels from the right edge.
        QCOMPARE(dlg.ECNativeMap1->geometry(), QRect(16, 48, 871, 612));
        QCOMPARE(dlg.btnCancel->geometry().right(), 900 - 15);

        // Tab order: Search, the search field, Cancel, OK.
        dlg.btnSearch->setFocus();
        QList<QWidget *> order;
        // The focus widget is recorded before each Tab, so the four entries are the start and the
        // three widgets reached; where focus goes after OK is not checked.
        for (int i = 0; i < 4; ++i) {
            order << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QList<QWidget *>{dlg.btnSearch, dlg.cbSearch, dlg.btnCancel, dlg.btnOK}));
    }

    void closesWithTheRightResult_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "ok" << int(QDialog::Accepted);
        QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("Esc") << "esc" << int(QDialog::Rejected);
        QTest::newRow("close box") << "close" << int(QDialog::Rejected);
        // -1 marks the row where Return and Enter must not close the dialog; the handler then ends
        // it with done(-1), so exec returns that value.
        QTest::newRow("Enter on the search field stays open") << "enter" << -1;
    }
    void closesWithTheRightResult()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        TMapDlg dlg;
        int got = -1;
        ModalAnswerer answerer;
        // The handler runs once exec below shows the dialog, acting on it from inside its modal
        // loop.
        answerer.handle([&](QWidget *w) {
            QCOMPARE(w, &dlg);
            if (how == QLatin1String("ok"))
                QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
            else if (how == QLatin1String("cancel"))
                QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
            else if (how == QLatin1String("esc"))
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                dlg.close();
            else {
                dlg.cbSearch->lineEdit()->setFocus();
                QTest::keyClick(dlg.cbSearch->lineEdit(), Qt::Key_Return);
                // Both the main Return key and the keypad Enter are tried.
                QTest::keyClick(dlg.cbSearch->lineEdit(), Qt::Key_Enter);
                QVERIFY(dlg.isVisible());
                dlg.done(-1);
            }
        });
        got = dlg.exec();
        QCOMPARE(got, result);
        QCOMPARE(answerer.unexpected(), 0);
    }

    void aClickMovesTheMarkerOnly()
    {
        auto dlg = showDialog(47.3769, 8.5417);
        TileMap *map = dlg->ECNativeMap1;
        QCOMPARE(map->markerLat(), 47.3769);
        QCOMPARE(map->markerHint(), QStringLiteral("47.37690 / 8.54170"));

        // 100 pixels right of the centre pixel, whose middle lies half a pixel off the centre.
        const QPoint target = centreOf(map) + QPoint(100, 0);
        QTest::mouseClick(map, Qt::LeftButton, {}, target);
        // If the map is 721 pixels wide, as at the default size, target x is 460 against a middle
        // of 360.5. The click then lies 99.5 pixels east, and 8.5417 + 99.5 × 0.02197 ≈ 10.7280.
        const double expectedLon = 8.5417 + (target.x() - map->width() / 2.0) * DegreesPerPixel6;
        QVERIFY2(qAbs(dlg->getLon() - expectedLon) < 1e-9,
                 qPrintable(QString::number(dlg->getLon(), 'f', 9)));
        // Latitude only has to lie within one pixel's worth of degrees, since the pixel's middle
        // is also half a pixel off vertically.
        QVERIFY(qAbs(dlg->getLat() - 47.3769) < DegreesPerPixel6);
        QCOMPARE(map->markerLat(), dlg->getLat());
        QCOMPARE(map->markerLon(), dlg->getLon());
        QCOMPARE(map->markerHint(), TMapDlg::formatPosition(dlg->getLat(), dlg->getLon()));
        // The view's centre and zoom stay as they were: a click moves only the marker.
        QCOMPARE(map->latitude(), 47.3769);
        QCOMPARE(map->longitude(), 8.5417);
        QCOMPARE(map->zoom(), 6);
    }

    void draggingTheMarkerReportsEveryMove()
    {
        auto dlg = showDialog(47.3769, 8.5417);
        TileMap *map = dlg->ECNativeMap1;
        // The pin's head, well inside its picture.
        QPoint grip = map->markerRect().topLeft() + QPoint(18, 10);
        QTest::mousePress(map, Qt::LeftButton, {}, grip);
        // Each move shifts the grip 20 pixels right and 10 down. The dialog's value must already
        // have moved east after every move, not only on release, and the marker and hint must
        // follow it.
        double lastLon = dlg->getLon();
        for (int step = 1; step <= 3; ++step) {
            grip += QPoint(20, 10);
            QTest::mouseMove(map, grip);
            QVERIFY2(dlg->getLon() > lastLon, qPrintable(QStringLiteral("step %1").arg(step)));
            QCOMPARE(dlg->getLat(), map->markerLat());
            QCOMPARE(dlg->getLon(), map->markerLon());
            QCOMPARE(map->markerHint(), TMapDlg::formatPosition(dlg->getLat(), dlg->getLon()));
            lastLon = dlg->getLon();
        }
        QTest::mouseRelease(map, Qt::LeftButton, {}, grip);
        // Three moves add 60 pixels east, so 8.5417 + 60 × 0.02197 ≈ 9.8601; the 30 pixels down
        // make the latitude fall.
        QVERIFY(qAbs(dlg->getLon() - (8.5417 + 60 * DegreesPerPixel6)) < 1e-9);
        QVERIFY(dlg->getLat() < 47.3769);
        // Dragging the pin neither pans nor zooms.
        QCOMPARE(map->latitude(), 47.3769);
        QCOMPARE(map->longitude(), 8.5417);
        QCOMPARE(map->zoom(), 6);
    }

    void draggingTheMapPans()
    {
        auto dlg = showDialog(47.3769, 8.5417);
        TileMap *map = dlg->ECNativeMap1;
        // The press lands far from the marker, which sits at the view's centre, so the drag pans
        // instead of moving the pin.
        const QPoint start = centreOf(map) + QPoint(-200, 100);
        QTest::mousePress(map, Qt::LeftButton, {}, start);
        QTest::mouseMove(map, start + QPoint(-30, 0));
        QTest::mouseMove(map, start + QPoint(-100, 0));
        QTest::mouseRelease(map, Qt::LeftButton, {}, start + QPoint(-100, 0));
        // Dragging the map 100 pixels left brings land from the east into view. The centre
        // longitude rises by 100 × 0.02197 ≈ 2.1973 to about 10.7390, while the dialog's value and
        // the marker keep their place.
        QVERIFY(qAbs(map->longitude() - (8.5417 + 100 * DegreesPerPixel6)) < 1e-9);
        QCOMPARE(dlg->getLat(), 47.3769);
        QCOMPARE(dlg->getLon(), 8.5417);
        QCOMPARE(map->markerLon(), 8.5417);
    }

    void zoomButtonsStayInTheRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<int>("zoom");
        // The rows show the range 2 to 19: a button press that would leave it keeps the zoom
        // unchanged.
        QTest::newRow("plus at the top") << 19 << true << 19;
        QTest::newRow("minus at the top") << 19 << false << 18;
        QTest::newRow("minus at the bottom") << 2 << false << 2;
        QTest::newRow("plus at the bottom") << 2 << true << 3;
    }
    void zoomButtonsStayInTheRange()
    {
        QFETCH(int, start);
        QFETCH(bool, plus);
        QFETCH(int, zoom);
        auto dlg = showDialog(46.9, 7.4);
        dlg->ECNativeMap1->setZoom(start);
        QTest::mouseClick(plus ? dlg->btnZoomPlus : dlg->btnZoomMinus, Qt::LeftButton);
        QCOMPARE(dlg->ECNativeMap1->zoom(), zoom);
        // Zooming by button moves neither the centre latitude nor the chosen position.
        QCOMPARE(dlg->ECNativeMap1->latitude(), 46.9);
        QCOMPARE(dlg->getLat(), 46.9);
    }

    void wheelAndDoubleClickZoomAroundTheMouse()
    {
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        const QPoint point = centreOf(map) + QPoint(120, -60);
        // The place under the pointer is noted before zooming and must come back under it, to 1e-9
        // degrees, after each step.
        const TileMath::GeoPoint under = map->positionAt(point);

        // A double click zooms in one level around the pointer.
        QTest::mouseDClick(map, Qt::LeftButton, {}, point);
        QCOMPARE(map->zoom(), 7);
        TileMath::GeoPoint now = map->positionAt(point);
        QVERIFY(qAbs(now.lat - under.lat) < 1e-9 && qAbs(now.lon - under.lon) < 1e-9);

        // One wheel notch down (angle delta -120) zooms out one level, again around the pointer.
        QWheelEvent down(point, map->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &down);
        QCOMPARE(map->zoom(), 6);
        now = map->positionAt(point);
        QVERIFY(qAbs(now.lat - under.lat) < 1e-9 && qAbs(now.lon - under.lon) < 1e-9);
    }

    void shiftDragZoomsToTheRectangle_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("zoom");
        // Offsets are from the map's centre. A 180 × 120 rectangle, about a quarter of the
        // 721-pixel width, zooms in two levels, and 360 × 40, about half the width, zooms in one.
        // 690 × 460 keeps the level and only recentres, and a 40 × 30 rectangle at 18 stops at 19,
        // the top of the range.
        QTest::newRow("a quarter of the view") << 6 << QPoint(-30, 10) << QPoint(150, 130) << 8;
        QTest::newRow("wide and low, drawn backwards") << 6 << QPoint(200, -20) << QPoint(-160, 20) << 7;
        QTest::newRow("nearly the whole view only centres")
            << 6 << QPoint(-340, -230) << QPoint(350, 230) << 6;
        QTest::newRow("kept at the highest level") << 18 << QPoint(30, 20) << QPoint(70, 50) << 19;
    }
    void shiftDragZoomsToTheRectangle()
    {
        QFETCH(int, start);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, zoom);
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        map->setZoom(start);
        // Waiting for the tiles stops a late tile from changing the sampled pixel between the two
        // grabs, so a colour change can only come from the drawn rectangle.
        QTRY_VERIFY(!map->loading());
        const QPoint a = centreOf(map) + from;
        const QPoint b = centreOf(map) + to;
        const QPoint inside = (a + b) / 2 + QPoint(1, 1);
        // The expected centre comes from the normalized rectangle, so the row drawn from right to
        // left expects the same middle as one drawn forwards.
        const TileMath::GeoPoint middle = map->positionAt(QRectF(a, b).normalized().center());
        const QColor plain = map->grab().toImage().pixelColor(inside);

        QTest::mousePress(map, Qt::LeftButton, Qt::ShiftModifier, a);
        QTest::mouseMove(map, (a + b) / 2);
        QTest::mouseMove(map, b);
        // While the button is held the rectangle is drawn, but the view does not move yet.
        QVERIFY2(map->grab().toImage().pixelColor(inside) != plain, "the rectangle is not shown");
        QCOMPARE(map->latitude(), 46.9);
        QTest::mouseRelease(map, Qt::LeftButton, Qt::ShiftModifier, b);

        // On release the zoom and centre change, while the dialog's position and the marker stay
        // put.
        QCOMPARE(map->zoom(), zoom);
        QVERIFY(near({map->latitude(), map->longitude()}, middle));
        QCOMPARE(dlg->getLat(), 46.9);
        QCOMPARE(dlg->getLon(), 7.4);
        QCOMPARE(map->markerLat(), 46.9);
    }

    void shiftClickStillMovesTheMarker()
    {
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        const QPoint at = centreOf(map) + QPoint(80, 40);
        // Shift without a drag acts as a plain click: the marker moves to the place under the
        // pointer and the zoom stays 6.
        const TileMath::GeoPoint under = map->positionAt(at);
        QTest::mouseClick(map, Qt::LeftButton, Qt::ShiftModifier, at);
        QVERIFY(near({dlg->getLat(), dlg->getLon()}, under));
        QCOMPARE(map->zoom(), 6);
    }

    void touchGestures_data()
    {
        QTest::addColumn<QList<QList<QPolygon>>>("strokes");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<bool>("markerMoves");
        QTest::addColumn<QPoint>("marker");

        // c is the centre itself and m a point 150 right of it and 80 below; every position is
        // relative to the centre.
        const QPoint c(0, 0);
        const QPoint m(150, 80);
        QTest::newRow("tap moves the marker")
            << QList<QList<QPolygon>>{{QPolygon({QPoint(100, -50)})}} << 6 << 0.0 << true << QPoint(100, -50);
        QTest::newRow("one finger pans")
            << QList<QList<QPolygon>>{{QPolygon({QPoint(-200, 100)}), QPolygon({QPoint(-230, 100)}),
                                       QPolygon({QPoint(-300, 140)})}}
            << 6 << 0.0 << false << QPoint();
        // The second tap lands 2 pixels from the first and counts as a double tap. It zooms in,
        // and the first tap has already moved the marker to (100, -50).
        QTest::newRow("double tap zooms in")
            << QList<QList<QPolygon>>{{QPolygon({QPoint(100, -50)})}, {QPolygon({QPoint(102, -50)})}} << 7
            << 0.0 << true << QPoint(100, -50);
        // Taps about 224 pixels apart stay two taps: each moves the marker, the second one last,
        // and the zoom stays.
        QTest::newRow("taps apart are two taps")
            << QList<QList<QPolygon>>{{QPolygon({QPoint(100, -50)})}, {QPolygon({QPoint(-100, 50)})}} << 6
            << 0.0 << true << QPoint(-100, 50);
        // The finger gap goes from 100 to 200 pixels, a factor of 2 and one level in. The next row
        // goes from 100 to 400, a factor of 4 and two levels, while the fingers' centre moves from
        // c to m; the pinch from 200 to 100 is one level out.
        QTest::newRow("spread to twice zooms in")
            << QList<QList<QPolygon>>{{fingers(c, 50, 0), fingers(c, 75, 0), fingers(c, 100, 0)}} << 7 << 0.0
            << false << QPoint();
        QTest::newRow("spread to four times, moving")
            << QList<QList<QPolygon>>{{fingers(c, 50, 0), fingers(m, 120, 0), fingers(m, 200, 0)}} << 8 << 0.0
            << false << QPoint();
        QTest::newRow("pinch to half zooms out")
            << QList<QList<QPolygon>>{{fingers(m, 100, 0), fingers(m, 70, 0), fingers(m, 50, 0)}} << 5 << 0.0
            << false << QPoint();
        // An 8-degree turn during a spread zooms but leaves the rotation at zero. Turns of 90 and
        // -45 degrees at a constant gap turn the map without zooming, the last one around m.
        QTest::newRow("small turn while spreading")
            << QList<QList<QPolygon>>{{fingers(c, 50, 0), fingers(c, 100, 8)}} << 7 << 0.0 << false
            << QPoint();
        QTest::newRow("turn by a quarter")
            << QList<QList<QPolygon>>{{fingers(c, 100, 0), fingers(c, 100, 30), fingers(c, 100, 60),
                                       fingers(c, 100, 90)}}
            << 6 << 90.0 << false << QPoint();
        QTest::newRow("turn back off the centre")
            << QList<QList<QPolygon>>{{fingers(m, 100, 0), fingers(m, 100, -20), fingers(m, 100, -45)}} << 6
            << -45.0 << false << QPoint();
    }
    void touchGestures()
    {
        QFETCH(QList<QList<QPolygon>>, strokes);
        QFETCH(int, zoom);
        QFETCH(double, rotation);
        QFETCH(bool, markerMoves);
        QFETCH(QPoint, marker);
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const QPoint centre = centreOf(map);
        // The place under the last stroke's start ends under its end.
        const TileMath::GeoPoint held = map->positionAt(centre + midpoint(strokes.last().first()));
        // The marker's target is taken before touching, because a double tap zooms and changes
        // what lies under that point.
        const TileMath::GeoPoint markerTarget = map->positionAt(centre + marker);

        touch(map, strokes);

        QCOMPARE(map->zoom(), zoom);
        QVERIFY2(qAbs(map->rotation() - rotation) < 1e-6, qPrintable(QString::number(map->rotation())));
        // After the gesture, the place first under the fingers' centre lies under their final
        // centre; for a tap both are the same point.
        QVERIFY(near(map->positionAt(centre + midpoint(strokes.last().last())), held));
        if (markerMoves)
            QVERIFY(near({dlg->getLat(), dlg->getLon()}, markerTarget));
        else
            QCOMPARE(dlg->getLat(), 46.9);
        // The marker follows the dialog's position whether or not it moved.
        QCOMPARE(map->markerLat(), dlg->getLat());
    }

    void trackpadGestures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("rotation");
        // Read as factors of one plus each value, the zoom steps multiply to 1.5 × 1.34 = 2.01 and
        // 0.7 × 0.7 = 0.49, about twice and half. The turn steps add up to 20 + 10 = 30 degrees,
        // and a smart-zoom step zooms in one level.
        QTest::newRow("pinch to twice") << int(Qt::ZoomNativeGesture) << QList<double>{0.5, 0.34} << 7 << 0.0;
        QTest::newRow("pinch to half") << int(Qt::ZoomNativeGesture) << QList<double>{-0.3, -0.3} << 5 << 0.0;
        QTest::newRow("turn") << int(Qt::RotateNativeGesture) << QList<double>{20.0, 10.0} << 6 << 30.0;
        QTest::newRow("double tap") << int(Qt::SmartZoomNativeGesture) << QList<double>{1.0} << 7 << 0.0;
    }
    void trackpadGestures()
    {
        QFETCH(int, type);
        QFETCH(QList<double>, values);
        QFETCH(int, zoom);
        QFETCH(double, rotation);
        auto dlg = showDialog(46.9, 7.4);
        TileMap *map = dlg->ECNativeMap1;
        const QPointF at = centreOf(map) + QPoint(120, -70);
        const TileMath::GeoPoint held = map->positionAt(at);
        // Each gesture's steps are framed by a begin and an end event at the same point, and the
        // map place under that point must stay under it.
        QNativeGestureEvent begin = gesture(Qt::BeginNativeGesture, at, 0);
        QApplication::sendEvent(map, &begin);
        for (double value : values) {
            QNativeGestureEvent step = gesture(Qt::NativeGestureType(type), at, value);
            QApplication::sendEvent(map, &step);
        }
        QNativeGestureEvent end = gesture(Qt::EndNativeGesture, at, 0);
        QApplication::sendEvent(map, &end);
        QCOMPARE(map->zoom(), zoom);
        QCOMPARE(map->rotation(), rotation);
        QVERIFY(near(map->positionAt(at), held));
        // Gestures change the view only, never the chosen position.
        QCOMPARE(dlg->getLat(), 46.9);
    }

    void aTurnedMapTurnsTilesMarkerAndPointer()
    {
        auto dlg = showDialog(0, 0);
        TileMap *map = dlg->ECNativeMap1;
        map->setTileUrl(m_tiles.url().toString() + QStringLiteral("/striped/{z}/{x}/{y}.png"));
        const QPoint centre = centreOf(map);
        map->setRotation(30);
        // Tiles load after the turn; waiting for loading to end makes the grab show every tile,
        // including those the turned view brings in.
        QTRY_VERIFY(!map->loading());

        // The tiles turn: the column border through the centre leans, and the corners
        // that the turned view brings in are loaded too.
        const QImage shown = map->grab().toImage();
        QCOMPARE(shown.pixelColor(centre + QPoint(0, -40)), OddColumnColour);
        QCOMPARE(shown.pixelColor(centre + QPoint(0, 40)), TileColour);
        // Each of these corner pixels must show a tile, not the colour drawn where no tile is.
        for (const QPoint &corner : {QPoint(2, 2), QPoint(map->width() - 3, map->height() - 30),
                                     QPoint(map->width() - 3, 2), QPoint(2, map->height() - 3)})
            QVERIFY2(shown.pixelColor(corner) != NoTileColour, qPrintable(QDebug::toString(corner)));

        // positionAt and pointOf must undo each other on the turned map, to a millionth of a
        // pixel, near a corner, off centre and far out.
        for (const QPoint &p : {QPoint(10, 10), centre + QPoint(200, -100), QPoint(700, 470)}) {
            const TileMath::GeoPoint g = map->positionAt(p);
            QVERIFY(QLineF(map->pointOf(g.lat, g.lon), p).length() < 1e-6);
        }

        // A click puts the pin's tip under the pointer; dragging the pin keeps it there.
        const QPoint click = centre + QPoint(150, 60);
        QTest::mouseClick(map, Qt::LeftButton, {}, click);
        // The tip is taken as 6 right of and 41 below the pin's top-left corner, and after the
        // click it must sit exactly on the clicked pixel.
        QCOMPARE(map->markerRect().topLeft() + QPoint(6, 41), click);
        QPoint grip = map->markerRect().topLeft() + QPoint(18, 10);
        QTest::mousePress(map, Qt::LeftButton, {}, grip);
        QTest::mouseMove(map, grip + QPoint(10, 30));
        QTest::mouseMove(map, grip + QPoint(-20, 60));
        // Only the release point counts: after moves totalling (-20, 60) the tip sits at click +
        // (-20, 60), and the dialog holds the place there.
        QTest::mouseRelease(map, Qt::LeftButton, {}, grip + QPoint(-20, 60));
        QCOMPARE(map->markerRect().topLeft() + QPoint(6, 41), click + QPoint(-20, 60));
        QVERIFY(near({dlg->getLat(), dlg->getLon()}, map->positionAt(click + QPoint(-20, 60))));

        // Panning keeps the place under the pointer.
        const QPoint from = centre + QPoint(-200, -100);
        const TileMath::GeoPoint grabbed = map->positionAt(from);
        QTest::mousePress(map, Qt::LeftButton, {}, from);
        QTest::mouseMove(map, from + QPoint(-30, 0));
        QTest::mouseMove(map, from + QPoint(-60, 50));
        QTest::mouseRelease(map, Qt::LeftButton, {}, from + QPoint(-60, 50));
        // The drag ends 60 pixels left and 50 down on screen, which on the turned map follows
        // neither a meridian nor a parallel; the grabbed place must still sit under the pointer.
        QVERIFY(near(map->positionAt(from + QPoint(-60, 50)), grabbed));

        // A double click zooms around the pointer, the zoom buttons around the centre;
        // the map stays turned.
        const QPoint point = centre + QPoint(-90, 120);
        const TileMath::GeoPoint under = map->positionAt(point);
        QTest::mouseDClick(map, Qt::LeftButton, {}, point);
        QCOMPARE(map->zoom(), 7);
        QVERIFY(near(map->positionAt(point), under));
        // The exact middle, width / 2.0, is used because the minus button is expected to zoom
        // around the true centre, not centreOf's rounded pixel.
        const TileMath::GeoPoint middle = map->positionAt(QPointF(map->width() / 2.0, map->height() / 2.0));
        QTest::mouseClick(dlg->btnZoomMinus, Qt::LeftButton);
        QCOMPARE(map->zoom(), 6);
        QVERIFY(near(map->positionAt(QPointF(map->width() / 2.0, map->height() / 2.0)), middle));
        QCOMPARE(map->rotation(), 30.0);
    }

    void showsTheMousePositionInTheUsersLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("hint");
        QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates) << "47.37690 / 8.54170";
        // The hint uses the default locale's decimal separator and five decimals.
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "47,37690 / 8,54170";
        // A locale with digits of its own gives only its separator.
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt)
                                << QStringLiteral("47\u066B37690 / 8\u066B54170");
    }
    void showsTheMousePositionInTheUsersLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, hint);
        // The default locale must be set before the dialog is made. It stays set for later cases,
        // which is why formatsWithFiveDecimals sets its own.
        QLocale::setDefault(locale);
        auto dlg = showDialog(47.3769, 8.5417);
        TileMap *map = dlg->ECNativeMap1;
        QCOMPARE(map->markerHint(), hint);
        // Until the pointer moves over the map the label is empty, yet it is not hidden.
        QCOMPARE(dlg->lblCurrentLoc->text(), QString());
        QVERIFY(dlg->lblCurrentLoc->isVisibleTo(dlg.get()));

        // An enter event followed by a move without buttons fills the label with the place under
        // the pointer, in the same format as the hint.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), map->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(map, &enter);
        const QPoint at = centreOf(map) + QPoint(33, 17);
        QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(map, &move);
        const TileMath::GeoPoint under = map->positionAt(at);
        QCOMPARE(dlg->lblCurrentLoc->text(), TMapDlg::formatPosition(under.lat, under.lon));
        // Each coordinate carries one decimal separator, two in all.
        QCOMPARE(dlg->lblCurrentLoc->text().count(locale.decimalPoint()), 2);
        QVERIFY(dlg->lblCurrentLoc->isVisible());

        // Leaving the map hides the label, and entering it again shows it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(map, &leave);
        QVERIFY(!dlg->lblCurrentLoc->isVisible());
        QApplication::sendEvent(map, &enter);
        QVERIFY(dlg->lblCurrentLoc->isVisible());
    }

    void formatsWithFiveDecimals_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("text");
        // Values are rounded to five decimals: -151.2153449 becomes -151.21534 and 89.999999
        // rounds up to 90.00000, and 180.00000 gets no group separator.
        QTest::newRow("zero") << 0.0 << 0.0 << "0.00000 / 0.00000";
        QTest::newRow("negative, rounded") << -33.856849 << -151.2153449 << "-33.85685 / -151.21534";
        QTest::newRow("no group separator") << 89.999999 << 179.999999 << "90.00000 / 180.00000";
    }
    void formatsWithFiveDecimals()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, text);
        // A locale with a point separator is set because an earlier case may have left another
        // default.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(TMapDlg::formatPosition(lat, lon), text);
    }
};

QTEST_MAIN(TestMapDialog)
#include "tst_mapdialog.moc"

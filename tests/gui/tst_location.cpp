#include "MainFrm.h"
#include "SwissGrid.h"

#include <QAccessible>
#include <QtTest>

#include <memory>

// The manual location as the user sees and edits it in the two location
// fields, in degrees or on the Swiss grid.
class TestLocation : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> w;

    // The location as the reader leaves it: degrees, the grid pair converted
    // from them, the fields rewritten for the chosen format.
    void setLocation(double lat, double lon)
    {
        w->FLat = lat;
        w->FLon = lon;
        ConvWGS84toCH1903(w->FxCH1903, w->FyCH1903, lat, lon);
        w->cbGPSFormatChange(nullptr);
        w->FChanged = false;
    }

    // Moves the format list by one entry with the arrow keys.
    void chooseFormat(Qt::Key arrow)
    {
        w->cbGPSFormat->setFocus();
        QTest::keyClick(w->cbGPSFormat, arrow);
    }

    static void typeInto(SpinBox *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        w = std::make_unique<TForm1>();
        w->pnlClient->setEnabled(true);
        w->expGPS->setExpanded(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanup() { w.reset(); }

    void formatSwitchKeepsTheLocation()
    {
        setLocation(47.2, 7.4);
        QCOMPARE(w->FxCH1903, 227674);
        QCOMPARE(w->FyCH1903, 597073);
        // The switch shows the same place, so the schedule summary is left as it is.
        w->lblT1->setText(QStringLiteral("unchanged"));

        chooseFormat(Qt::Key_Down);
        QCOMPARE(w->cbGPSFormat->currentIndex(), 1);
        QCOMPARE(w->lblManLocLat->text(), QStringLiteral("Man. Loc. y [CH1903]:"));
        QCOMPARE(w->lblManLocLon->text(), QStringLiteral("Man. Loc. x [CH1903]:"));
        QCOMPARE(w->edtLocLat->text(), QStringLiteral("597073"));
        QCOMPARE(w->edtLocLon->text(), QStringLiteral("227674"));
        QCOMPARE(w->edtLocLat->minimum(), 480000.0);
        QCOMPARE(w->edtLocLat->maximum(), 840000.0);
        QCOMPARE(w->edtLocLon->minimum(), 70000.0);
        QCOMPARE(w->edtLocLon->maximum(), 300000.0);
        QCOMPARE(w->edtLocLat->singleStep(), 1.0);
        QVERIFY(w->FLat == 47.2 && w->FLon == 7.4);
        QCOMPARE(w->FxCH1903, 227674);
        QCOMPARE(w->FyCH1903, 597073);
        QVERIFY(w->FChanged);

        w->FChanged = false;
        chooseFormat(Qt::Key_Up);
        QCOMPARE(w->lblManLocLat->text(), QStringLiteral("Man. Loc. Latitude [WGS84 \u00B0]:"));
        QCOMPARE(w->lblManLocLon->text(), QStringLiteral("Man. Loc. Longitude [WGS84 \u00B0]:"));
        QCOMPARE(w->edtLocLat->text(), QStringLiteral("47.2000"));
        QCOMPARE(w->edtLocLon->text(), QStringLiteral("7.4000"));
        QCOMPARE(w->edtLocLat->minimum(), -90.0);
        QCOMPARE(w->edtLocLon->maximum(), 180.0);
        QCOMPARE(w->edtLocLon->singleStep(), 0.1);
        QVERIFY(w->FLat == 47.2 && w->FLon == 7.4);
        QCOMPARE(w->FxCH1903, 227674);
        QCOMPARE(w->FyCH1903, 597073);
        QVERIFY(w->FChanged);
        QCOMPARE(w->edtLocLat->property("Tag").toInt(), 0);
        QCOMPARE(w->edtLocLon->property("Tag").toInt(), 0);
        QCOMPARE(w->lblT1->text(), QStringLiteral("unchanged"));
    }

    void fieldsAnnouncedByTheirCaptions_data()
    {
        QTest::addColumn<QList<int>>("arrows");
        QTest::addColumn<QString>("latCaption");
        QTest::addColumn<QString>("lonCaption");

        const QString wgsLat = QStringLiteral("Man. Loc. Latitude [WGS84 \u00B0]:");
        const QString wgsLon = QStringLiteral("Man. Loc. Longitude [WGS84 \u00B0]:");
        QTest::newRow("CH1903") << QList<int>{Qt::Key_Down} << QStringLiteral("Man. Loc. y [CH1903]:")
                                << QStringLiteral("Man. Loc. x [CH1903]:");
        QTest::newRow("back to WGS84") << QList<int>{Qt::Key_Down, Qt::Key_Up} << wgsLat << wgsLon;
    }

    void fieldsAnnouncedByTheirCaptions()
    {
        QFETCH(QList<int>, arrows);
        QFETCH(QString, latCaption);
        QFETCH(QString, lonCaption);

        setLocation(47.2, 7.4);
        for (int arrow : arrows)
            chooseFormat(Qt::Key(arrow));
        QCOMPARE(w->lblManLocLat->text(), latCaption);
        QCOMPARE(w->lblManLocLon->text(), lonCaption);
        QCOMPARE(QAccessible::queryAccessibleInterface(w->edtLocLat)->text(QAccessible::Name), latCaption);
        QCOMPARE(QAccessible::queryAccessibleInterface(w->edtLocLon)->text(QAccessible::Name), lonCaption);
    }

    void gridOutsideTheFieldsIsHeldAtTheEnds()
    {
        setLocation(0, 0);
        chooseFormat(Qt::Key_Down);
        QCOMPARE(w->edtLocLat->value(), 480000.0);
        QCOMPARE(w->edtLocLon->value(), 70000.0);
        // Showing the held values does not move the location.
        QCOMPARE(w->FxCH1903, -5525742);
        QCOMPARE(w->FyCH1903, -460316);
        QVERIFY(w->FLat == 0 && w->FLon == 0);
    }

    void typedDegreesAreHeldAsFloat()
    {
        setLocation(47.2, 7.4);
        typeInto(w->edtLocLon, QStringLiteral("8.2267"));
        QCOMPARE(w->FLon, 8.226699829101562);
        QVERIFY(w->FLat == 47.2);
        int x = 0, y = 0;
        ConvWGS84toCH1903(x, y, 47.2, 8.226699829101562);
        QCOMPARE(w->FxCH1903, x);
        QCOMPARE(w->FyCH1903, y);
        QVERIFY(w->FChanged);
    }

    void typedGridMovesTheDegrees()
    {
        w->FxCH1903 = 200000;
        w->FyCH1903 = 500000;
        ConvCH1903toWGS84(w->FxCH1903, w->FyCH1903, w->FLat, w->FLon);
        w->cbGPSFormatChange(nullptr);
        chooseFormat(Qt::Key_Down);
        QCOMPARE(w->edtLocLat->value(), 500000.0);

        w->lblT1->setText(QStringLiteral("stale"));
        typeInto(w->edtLocLat, QStringLiteral("600000"));
        QCOMPARE(w->FyCH1903, 600000);
        QCOMPARE(w->FxCH1903, 200000);
        QVERIFY(qAbs(w->FLat - 46.9510811) < 1e-7);
        QVERIFY(qAbs(w->FLon - 7.4386372) < 1e-7);
        // The new place gets its schedule summary.
        QVERIFY(w->lblT1->text() != QLatin1String("stale"));
    }

    void unknownFormatLeavesFieldsAndLocationAlone()
    {
        setLocation(47.2, 7.4);
        w->cbGPSFormat->setCurrentIndex(2);
        QVERIFY(w->FChanged);
        QCOMPARE(w->lblManLocLat->text(), QStringLiteral("Man. Loc. Latitude [WGS84 \u00B0]:"));
        QCOMPARE(w->edtLocLat->maximum(), 90.0);

        typeInto(w->edtLocLat, QStringLiteral("12"));
        QCOMPARE(w->edtLocLat->value(), 12.0);
        QVERIFY(w->FLat == 47.2 && w->FLon == 7.4);
        QCOMPARE(w->FyCH1903, 597073);
    }
};

QTEST_MAIN(TestLocation)
#include "tst_location.moc"

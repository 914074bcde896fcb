/*
 * Checks the manual location fields of the main window TForm1 by driving the widgets with keys and
 * mouse clicks, then reading FLat/FLon, the grid pair FxCH1903/FyCH1903, the field texts and the
 * saved file. Each test starts from a fresh window made by init and destroyed by cleanup; tests
 * that reopen a file make a second one with newWindow. Saving goes through openFile and then save,
 * so the window has a file path to write to and the written elements can be read back with
 * kit::elementText. Tile and search requests go to a local server, and temporary and cache files
 * go into one temporary directory.
 */
#include "LoopbackHttpServer.h"
#include "MainFrm.h"
#include "ModalAnswerer.h"
#include "ParamFileTestKit.h"
#include "SwissGrid.h"
#include "TypeText.h"
#include "dlgMap.h"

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
        // Sets the degrees and the grid pair directly, bypassing the fields, so the pair always
        // matches the degrees (47.2, 7.4 gives x 227674, y 597073).
        w->FLat = lat;
        w->FLon = lon;
        ConvWGS84toCH1903(w->FxCH1903, w->FyCH1903, lat, lon);
        // Rewrites captions, ranges and texts for the current format; this handler also sets
        // FChanged, which is why the flag is cleared on the next line.
        w->cbGPSFormatChange(nullptr);
        w->FChanged = false;
    }

    // Moves the format list by one entry with the arrow keys.
    void chooseFormat(Qt::Key arrow)
    {
        // With the list focused, Down goes from entry 0 (WGS84) to 1 (CH1903) and Up goes back.
        w->cbGPSFormat->setFocus();
        QTest::keyClick(w->cbGPSFormat, arrow);
    }

    // Ctrl+A selects the whole text so the typed keys replace it; the focus stays in the field
    // afterwards.
    static void typeInto(SpinBox *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    LoopbackHttpServer m_tiles; // answers 404: the map stays empty
    QTemporaryDir m_temp;

    // Opens a file of type NYKTOR that holds the location in format WGS84, as
    // Open would, and shows the location fields.
    QString openFile(const QByteArray &lat, const QByteArray &lon)
    {
        const QString path = m_temp.filePath(QStringLiteral("NYKCONF.xml"));
        // GPS_FORMAT 0 is WGS84; lat and lon are the file's integer form, degrees times 10000, so
        // "472000" and "74000" mean 47.2 and 7.4. The fixed name means each call overwrites the
        // same file.
        kit::writeBytes(path, "<NykConf><GPS_FORMAT>0</GPS_FORMAT><LOC_LAT>" + lat + "</LOC_LAT><LOC_LON>" +
                                  lon + "</LOC_LON></NykConf>");
        // Any box the open shows counts as unexpected; that, or a path label that does not match,
        // makes the result empty, which callers check with QVERIFY.
        ModalAnswerer answerer;
        w->TryOpenFile(path);
        if (answerer.unexpected() != 0 || w->lblLocation->text() != path)
            return QString();
        w->expGPS->setExpanded(true);
        return path;
    }

    // Clicks Save; the one box that follows is the report.
    void save()
    {
        ModalAnswerer answerer;
        // Answers the report with Ok; exactly one box may appear, and a successful save must clear
        // FChanged.
        answerer.press(QMessageBox::Ok);
        QTest::mouseClick(w->btnSave, Qt::LeftButton);
        QCOMPARE(answerer.texts().size(), 1);
        QVERIFY(answerer.texts().first().startsWith(QLatin1String("Parameters saved to")));
        QCOMPARE(answerer.unexpected(), 0);
        QVERIFY(!w->FChanged);
    }

    // Clicks into the field and types the text over the whole of it, then
    // leaves it with Tab, all as keys to the focused widget.
    static void typeOver(SpinBox *field, const QString &text)
    {
        // The click goes to the inner line edit, and the focus check confirms it landed inside the
        // field before any keys are sent.
        QTest::mouseClick(field->findChild<QLineEdit *>(), Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && field->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        typeText(focus, text);
        // Tab moves the focus on, ending the edit before the caller reads the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // Same steps as init, for tests that need a second window or one built after the default
    // locale has changed.
    void newWindow()
    {
        w = std::make_unique<TForm1>();
        w->pnlClient->setEnabled(true);
        w->expGPS->setExpanded(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

private slots:
    void initTestCase()
    {
        // Fixes the number format, so texts such as "47.2000" compare the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_temp.isValid());
        QVERIFY(m_tiles.listen());
        // Map tiles and searches go to the loopback server, which keeps every request local.
        qputenv("NYKCONF_TILE_URL", m_tiles.url().toEncoded() + "/{z}/{x}/{y}.png");
        qputenv("NYKCONF_SEARCH_URL", m_tiles.url().toEncoded());
        // Temporary and cache files of the program land in the test's own directory.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_temp.path()));
    }

    void init()
    {
        // Resets the locale for each test, because decimalPointInEveryLocale changes the default
        // for its rows.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        w = std::make_unique<TForm1>();
        // The panel is enabled and the GPS section opened so the location fields can take focus
        // and keys.
        w->pnlClient->setEnabled(true);
        w->expGPS->setExpanded(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // Destroying the window between tests keeps one test's state from reaching the next.
    void cleanup() { w.reset(); }

    void formatSwitchKeepsTheLocation()
    {
        setLocation(47.2, 7.4);
        QCOMPARE(w->FxCH1903, 227674);
        QCOMPARE(w->FyCH1903, 597073);
        // The switch shows the same place, so the schedule summary is left as it is.
        w->lblT1->setText(QStringLiteral("unchanged"));

        // In CH1903 the latitude field shows y and the longitude field shows x, each with the grid
        // range and a step of 1.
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
        // Switching the format only changes how the place is shown: the degrees and the grid pair
        // stay as they were, yet FChanged is set.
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
        // The Tag property of both fields is 0 again after returning to WGS84.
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

    // The accessible name of each field must follow its caption through every switch.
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
        // The degrees 0, 0 convert to a grid pair far below the field minimums (x -5525742 against
        // 70000, y -460316 against 480000), so the fields clamp to their lowest values.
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
        // 8.2267 is kept as a float, and 8.226699829101562 is that float widened to double, so
        // FLon is compared exactly against it.
        typeInto(w->edtLocLon, QStringLiteral("8.2267"));
        QCOMPARE(w->FLon, 8.226699829101562);
        QVERIFY(w->FLat == 47.2);
        // The grid pair must match a fresh conversion of the typed degrees.
        int x = 0, y = 0;
        ConvWGS84toCH1903(x, y, 47.2, 8.226699829101562);
        QCOMPARE(w->FxCH1903, x);
        QCOMPARE(w->FyCH1903, y);
        QVERIFY(w->FChanged);
    }

    void typedDegreesAreWrittenAsShown_data()
    {
        QTest::addColumn<bool>("latitude");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // The written form is degrees times 10000 as an integer: 8.5678 gives 85678, 0.0001 gives
        // 1 and -180 gives -1800000.
        QTest::newRow("longitude 8.5678") << false << "8.5678"
                                          << "85678";
        QTest::newRow("latitude 47.3769") << true << "47.3769"
                                          << "473769";
        QTest::newRow("longitude -179.9999") << false << "-179.9999"
                                             << "-1799999";
        QTest::newRow("longitude 179.9999") << false << "179.9999"
                                            << "1799999";
        QTest::newRow("latitude 0.0001") << true << "0.0001"
                                         << "1";
        QTest::newRow("latitude -0.0001") << true << "-0.0001"
                                          << "-1";
        QTest::newRow("latitude 46.8013") << true << "46.8013"
                                          << "468013";
        QTest::newRow("longitude -180") << false << "-180"
                                        << "-1800000";
    }

    // A location typed with the four decimals the field shows reaches the
    // file as shown, and the file opens again showing the same.
    void typedDegreesAreWrittenAsShown()
    {
        QFETCH(bool, latitude);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // The file starts at 47.2, 7.4; the field that was not typed in must keep its value in the
        // file.
        const QString path = openFile("472000", "74000");
        QVERIFY(!path.isEmpty());
        SpinBox *field = latitude ? w->edtLocLat : w->edtLocLon;
        typeOver(field, typed);
        // The field shows four decimals, so "-180" is expected as "-180.0000".
        const QString shown = QString::number(typed.toDouble(), 'f', 4);
        QCOMPARE(field->text(), shown);

        save();
        QCOMPARE(kit::elementText(path, latitude ? "LOC_LAT" : "LOC_LON"), written);
        QCOMPARE(kit::elementText(path, latitude ? "LOC_LON" : "LOC_LAT"), latitude ? "74000" : "472000");
        // A window built fresh reads the saved file and must show the same text again.
        newWindow();
        ModalAnswerer answerer;
        w->TryOpenFile(path);
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE((latitude ? w->edtLocLat : w->edtLocLon)->text(), shown);
    }

    // The map's position, shown in the fields with four decimals, reaches
    // the file as shown.
    void mapPositionIsWrittenAsShown()
    {
        const QString path = openFile("472000", "74000");
        QVERIFY(!path.isEmpty());
        {
            // Gone before Save, so that the box Save shows meets one answerer only.
            ModalAnswerer answerer;
            // Runs when the map dialog opens: it sets the position and confirms with OK.
            answerer.handle([](QWidget *modal) {
                auto *dlg = qobject_cast<TMapDlg *>(modal);
                QVERIFY(dlg);
                dlg->SetLat(47.3769);
                dlg->setLon(8.5678);
                QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(w->btnMap, Qt::LeftButton);
            QCOMPARE(answerer.unexpected(), 0);
            // A pending count of 0 means the dialog did appear and was handled.
            QCOMPARE(answerer.pending(), 0);
        }
        QCOMPARE(w->edtLocLat->text(), QStringLiteral("47.3769"));
        QCOMPARE(w->edtLocLon->text(), QStringLiteral("8.5678"));

        save();
        // 47.3769 and 8.5678 are written as 473769 and 85678.
        QCOMPARE(kit::elementText(path, "LOC_LAT"), QStringLiteral("473769"));
        QCOMPARE(kit::elementText(path, "LOC_LON"), QStringLiteral("85678"));
    }

    void decimalPointInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
        const QLocale persian(QLocale::Persian, QLocale::Iran);
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // Arabic and Persian write the separator U+066B; German writes ","
        // and groups digits with ".", which the field never shows.
        QTest::newRow("Arabic, point") << arabic << "46.5" << QStringLiteral("46\u066B5000") << "465000";
        QTest::newRow("Arabic, own separator")
            << arabic << QStringLiteral("46\u066B5") << QStringLiteral("46\u066B5000") << "465000";
        QTest::newRow("Arabic, negative")
            << arabic << "-46.5" << QStringLiteral("-46\u066B5000") << "-465000";
        QTest::newRow("Persian, point") << persian << "46.5" << QStringLiteral("46\u066B5000") << "465000";
        QTest::newRow("German, point") << german << "46.5"
                                       << "46,5000"
                                       << "465000";
        QTest::newRow("German, comma") << german << "46,5"
                                       << "46,5000"
                                       << "465000";
        QTest::newRow("German, four decimals") << german << "8.5678"
                                               << "8,5678"
                                               << "85678";
        QTest::newRow("English, point") << english << "46.5"
                                        << "46.5000"
                                        << "465000";
        QTest::newRow("English, comma") << english << "46,5"
                                        << "46.5000"
                                        << "465000";
    }

    // A decimal point typed as "." (or ",") is the decimal point in every
    // locale: the value is the one the user meant, and reaches the file.
    void decimalPointInEveryLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        // Set before newWindow so that the window and its fields are built in the row's locale.
        QLocale::setDefault(locale);
        newWindow();
        const QString path = openFile("472000", "74000");
        QVERIFY(!path.isEmpty());

        typeOver(w->edtLocLat, typed);
        QCOMPARE(w->edtLocLat->text(), shown);
        // The value is the written integer divided by 10000 and passed through float: 465000 gives
        // 46.5.
        QCOMPARE(w->edtLocLat->value(), double(float(written.toInt() / 10000.0)));
        save();
        QCOMPARE(kit::elementText(path, "LOC_LAT"), written);
    }

    void typedGridMovesTheDegrees()
    {
        // Starts from the grid pair and derives the degrees from it, the reverse of setLocation.
        w->FxCH1903 = 200000;
        w->FyCH1903 = 500000;
        ConvCH1903toWGS84(w->FxCH1903, w->FyCH1903, w->FLat, w->FLon);
        w->cbGPSFormatChange(nullptr);
        chooseFormat(Qt::Key_Down);
        QCOMPARE(w->edtLocLat->value(), 500000.0);

        w->lblT1->setText(QStringLiteral("stale"));
        // Typing y 600000 in CH1903 keeps x 200000, and the degrees are converted from the new
        // pair to within 1e-7.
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
        // Index 2 is a third entry past the two formats; FChanged is set, but the captions and
        // ranges stay those of WGS84.
        w->cbGPSFormat->setCurrentIndex(2);
        QVERIFY(w->FChanged);
        QCOMPARE(w->lblManLocLat->text(), QStringLiteral("Man. Loc. Latitude [WGS84 \u00B0]:"));
        QCOMPARE(w->edtLocLat->maximum(), 90.0);

        // The field takes 12, yet the degrees and the grid pair keep their earlier values.
        typeInto(w->edtLocLat, QStringLiteral("12"));
        QCOMPARE(w->edtLocLat->value(), 12.0);
        QVERIFY(w->FLat == 47.2 && w->FLon == 7.4);
        QCOMPARE(w->FyCH1903, 597073);
    }
};

QTEST_MAIN(TestLocation)
#include "tst_location.moc"

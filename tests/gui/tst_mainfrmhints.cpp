/*
 * Checks the hints of the main window TForm1: which controls get a hint text and the hint mouse
 * callbacks, the hint settings the window leaves, and how the callout behaves when the mouse rests
 * on a control. Creation attaches the hints listed by CreationHints; the number-of-days field gets
 * its hint only when the window is shown, and the two location hints change with the GPS format.
 * The callout is one shared widget, read through HintCalloutWidget and HintTimerObject, which is
 * why cleanup hides it after every test.
 */
#include "Helper.h"
#include "MainFrm.h"
#include "ParamHints.h"
#include "XT_FMXHints.h"

#include <QtTest>

namespace {
// A control counts as hooked only if its direct MouseEvents child has both callbacks set and each
// holds exactly the plain functions HintEnter and HintExit.
bool hookedToHints(QWidget *control)
{
    MouseEvents *events = control->findChild<MouseEvents *>(QString(), Qt::FindDirectChildrenOnly);
    if (!events || !events->OnMouseEnter || !events->OnMouseLeave)
        return false;
    const auto *enter = events->OnMouseEnter.target<void (*)(QObject *)>();
    const auto *leave = events->OnMouseLeave.target<void (*)(QObject *)>();
    return enter && *enter == &HintEnter && leave && *leave == &HintExit;
}

bool isShowing()
{
    // The callout may not exist yet, which counts as not showing.
    HintCallout *c = HintCalloutWidget();
    return c && !c->isHidden();
}
} // namespace

class TestMainFrmHints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitHintSetting(); }

    // Hides any callout a test left showing, so the next test starts without one.
    void cleanup() { HintExit(nullptr); }

    void windowCreationAttachesTheHints()
    {
        // These settings are made before the form exists, and the checks below expect other
        // values, so building the form sets them again.
        SetHintSetting(1, 2, false, 0xFF000000);
        TForm1 form;
        for (const ParamHint &hint : CreationHints()) {
            auto *control = form.findChild<QWidget *>(hint.control);
            QVERIFY2(control, qPrintable(hint.control));
            QCOMPARE(Hint(control), hint.text);
            QVERIFY2(hookedToHints(control), qPrintable(hint.control));
            // Each listed control shows its text through the callout, with its tool tip left
            // empty.
            QVERIFY2(control->toolTip().isEmpty(), qPrintable(hint.control));
        }
        QCOMPARE(HintDelay(), 800);
        QCOMPARE(HintDuration(), 3000);
        QVERIFY(HintLengthBonus());
        QCOMPARE(HintColour(), QRgb(0xFFE0E0E0));
        QCOMPARE(HintCalloutWidget()->fill(), QColor(0xE0, 0xE0, 0xE0));
    }

    void numberOfDaysGetsItsHintWhenShown()
    {
        TForm1 form;
        // Before the form is shown, this field has neither a hint text nor the callbacks.
        QVERIFY(Hint(form.edtDelayDays).isEmpty());
        QVERIFY(!hookedToHints(form.edtDelayDays));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The hint has three lines: the parameter name, its meaning and the meaning of 0.
        const QStringList lines = Hint(form.edtDelayDays).split(PlatformLineBreak());
        QCOMPARE(lines, QStringList({QStringLiteral("RECDLY_NRDAYS"),
                                     QStringLiteral("Enter the number of days (0..999) on which the time "
                                                    "windows (one or both) are performed."),
                                     QStringLiteral("0 = time control (delay) disabled")}));
        QVERIFY(hookedToHints(form.edtDelayDays));
    }

    // Each location row's hint says what the row holds in the chosen format.
    void locationHintsFollowTheFormat_data()
    {
        QTest::addColumn<QList<int>>("arrows");
        QTest::addColumn<QStringList>("latHint");
        QTest::addColumn<QStringList>("lonHint");

        const QStringList wgsLat{"LOC_LAT",
                                 "Latitude of the manual location in WGS84 degrees (north positive)"};
        const QStringList wgsLon{"LOC_LON",
                                 "Longitude of the manual location in WGS84 degrees (east positive)"};
        QTest::newRow("CH1903") << QList<int>{Qt::Key_Down}
                                << QStringList{"LOC_LAT",
                                               "Swiss grid y (east) of the manual location in CH1903 "
                                               "metres; the file keeps the location in WGS84"}
                                << QStringList{"LOC_LON",
                                               "Swiss grid x (north) of the manual location in CH1903 "
                                               "metres; the file keeps the location in WGS84"};
        QTest::newRow("back to WGS84") << QList<int>{Qt::Key_Down, Qt::Key_Up} << wgsLat << wgsLon;
        QTest::newRow("as created") << QList<int>{} << wgsLat << wgsLon;
    }

    void locationHintsFollowTheFormat()
    {
        QFETCH(QList<int>, arrows);
        QFETCH(QStringList, latHint);
        QFETCH(QStringList, lonHint);

        TForm1 form;
        form.pnlClient->setEnabled(true);
        form.expGPS->setExpanded(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.cbGPSFormat->setFocus();
        // Keys go to whichever widget has focus, as a user's would.
        for (int arrow : arrows)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(arrow));
        // Each Down or Up changes the entry by one, so the index is the arrow count mod 2: none
        // gives 0, Down gives 1, Down and Up give 0.
        QCOMPARE(form.cbGPSFormat->currentIndex(), arrows.size() % 2);

        QCOMPARE(Hint(form.edtLocLat).split(PlatformLineBreak()), latHint);
        QCOMPARE(Hint(form.edtLocLon).split(PlatformLineBreak()), lonHint);
        QVERIFY(hookedToHints(form.edtLocLat));
        QVERIFY(hookedToHints(form.edtLocLon));
    }

    // Resting on a control shows its hint under it after 800 ms, for 3000 ms
    // plus 45 ms per character.
    void restingOnAControlShowsItsHint_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("displayTime");
        QTest::newRow("trigger mode list")
            << "cbTriggerMode"
            << "expTrigger" << (PlatformLineBreak().size() == 1 ? 30180 : 30540);
        // 58 characters give 3000 + 45 * 58 = 5610 ms.
        QTest::newRow("operation time label") << "lblOperationtimeC"
                                              << "expSchedule" << 3000 + 45 * 58;
        // -1 means the time is worked out from the hint's own length during the test.
        QTest::newRow("switch frame") << "cbxSetupLocked"
                                      << "expMisc" << -1;
    }

    void restingOnAControlShowsItsHint()
    {
        QFETCH(QString, control);
        QFETCH(QString, section);
        QFETCH(int, displayTime);

        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // As after opening a file: the panel enabled and the section open.
        form.pnlClient->setEnabled(true);
        form.findChild<Expander *>(section)->setExpanded(true);
        QTest::qWait(50);

        auto *target = form.findChild<QWidget *>(control);
        QVERIFY(target);
        // Scrolls the control into view so the mouse can reach it.
        form.VertScrollBox1->ensureWidgetVisible(target);
        // Starting from the form's corner makes moving onto the control a fresh enter, and the
        // clock starts just before it.
        QTest::mouseMove(&form, QPoint(5, 5));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseMove(target, target->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        QVERIFY(clock.elapsed() >= 750); // a coarse timer may fire up to 5 % early

        HintCallout *callout = HintCalloutWidget();
        QCOMPARE(callout->parentWidget(), &form);
        QCOMPARE(callout->label()->text(), Hint(target));
        const QRect controlRect(target->mapTo(&form, QPoint(0, 0)), target->size());
        // The callout sits 2 px below the control's bottom edge, or, when its pointer is at its
        // bottom, its lower edge lies 2 px below the control's top.
        if (callout->pointerAtBottom())
            QCOMPARE(callout->geometry().bottom() + 1, controlRect.top() + 2);
        else
            QCOMPARE(callout->y(), controlRect.bottom() + 1 + 2);
        QVERIFY(callout->geometry().right() < form.width());
        if (displayTime < 0)
            displayTime = 3000 + 45 * int(Hint(target).size());
        // The callout's timer interval is the display time.
        QCOMPARE(HintTimerObject()->interval(), displayTime);

        // Leaving the control must hide the callout right away, with no wait.
        QTest::mouseMove(&form, QPoint(5, 5));
        QVERIFY(!isShowing());
    }
};

QTEST_MAIN(TestMainFrmHints)
#include "tst_mainfrmhints.moc"

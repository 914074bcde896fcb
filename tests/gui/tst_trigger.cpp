/*
 * Drives the main form's Trigger and Audio sections through their widgets and checks the panels
 * shown, the expanded height, labels and the change flag. init() creates a fresh TForm1 for each
 * test, enables its client area, expands both sections and waits until it is active, and cleanup()
 * destroys it. The tests switch modes and fields either by direct setters or by simulated keys,
 * and reset FChanged first where they check that a change was recorded. The default locale is US
 * English from initTestCase on and is put back after each locale test.
 */
#include "MainFrm.h"

#include <QAccessible>
#include <QtTest>

#include <memory>

// The Trigger section follows the trigger mode; the lowest-frequency label
// and the playback speed follow their fields.
class TestTrigger : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> w;

    // isHidden reflects only a panel's own hide state, so the result does not depend on whether
    // the sections around it are shown; names come back in a fixed order.
    QStringList shownModePanels() const
    {
        QStringList shown;
        for (QWidget *panel :
             {w->pnlCrest, w->pnlCrestAdv, w->pnlPeriod, w->pnlSD, w->pnlThreshold, w->pnlFreq})
            if (!panel->isHidden())
                shown << panel->objectName();
        return shown;
    }

private slots:
    // Numbers in labels and typed values then use English formatting in every test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        w = std::make_unique<TForm1>();
        w->pnlClient->setEnabled(true);
        w->expTrigger->setExpanded(true);
        w->expAudio->setExpanded(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanup() { w.reset(); }

    // Index −1 means no selection and 7 is past the listed modes; both expect the same layout as
    // Manual and Continuous, with no panels and height 161.
    void layoutByMode_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("panels");
        QTest::addColumn<bool>("autoRecord");
        QTest::addColumn<int>("height");

        const QStringList none;
        QTest::newRow("none selected") << -1 << none << false << 161;
        QTest::newRow("Manual") << 0 << none << false << 161;
        QTest::newRow("Continuous") << 1 << none << false << 161;
        QTest::newRow("CrestAdv") << 2 << QStringList{"pnlCrestAdv", "pnlFreq"} << true << 221;
        QTest::newRow("Crest") << 3 << QStringList{"pnlCrest"} << true << 254;
        QTest::newRow("Period") << 4 << QStringList{"pnlPeriod"} << true << 188;
        QTest::newRow("SD") << 5 << QStringList{"pnlSD", "pnlFreq"} << true << 221;
        QTest::newRow("Threshold from a file") << 6 << QStringList{"pnlThreshold"} << true << 189;
        QTest::newRow("beyond the modes") << 7 << none << false << 161;
    }

    void layoutByMode()
    {
        QFETCH(int, position);
        QFETCH(QStringList, panels);
        QFETCH(bool, autoRecord);
        QFETCH(int, height);

        // Come from a mode that shows other panels, so every panel must be set.
        w->cbTriggerMode->setCurrentIndex(position == 3 ? 2 : 3);
        // The flag is cleared so the check below proves that the mode change set it.
        w->FChanged = false;
        w->cbTriggerMode->setCurrentIndex(position);

        QCOMPARE(shownModePanels(), panels);
        QCOMPARE(!w->lblAutoRec->isHidden(), autoRecord);
        QCOMPARE(!w->cbxAutorec->isHidden(), autoRecord);
        QCOMPARE(w->expTrigger->expandedHeight(), height);
        QVERIFY(w->FChanged);
    }

    void userChoosesAMode()
    {
        w->cbTriggerMode->setFocus();
        // A key press goes through the user's path rather than setCurrentIndex.
        QTest::keyClick(w->cbTriggerMode, Qt::Key_End);
        QCOMPARE(w->cbTriggerMode->currentText(), QStringLiteral("SD"));
        QCOMPARE(shownModePanels(), (QStringList{"pnlSD", "pnlFreq"}));
        QCOMPARE(w->expTrigger->expandedHeight(), 221);

        // Laid out again even when the mode stays, as after opening a file.
        w->pnlSD->hide();
        w->FChanged = false;
        w->cbTriggerModeChange(w.get());
        QCOMPARE(shownModePanels(), (QStringList{"pnlSD", "pnlFreq"}));
        QVERIFY(w->FChanged);
    }

    // Rows 25, 75 and 125 fall exactly halfway between two kHz values and expect rounding up.
    void lowestFrequency_data()
    {
        QTest::addColumn<int>("par3");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << "Lowest frequency: (0 kHz)";
        QTest::newRow("6") << 6 << "Lowest frequency: (7 kHz)";
        QTest::newRow("25, half up") << 25 << "Lowest frequency: (31 kHz)";
        QTest::newRow("75, half up") << 75 << "Lowest frequency: (92 kHz)";
        QTest::newRow("125, half up") << 125 << "Lowest frequency: (153 kHz)";
        QTest::newRow("127") << 127 << "Lowest frequency: (155 kHz)";
    }

    void lowestFrequency()
    {
        QFETCH(int, par3);
        QFETCH(QString, label);
        // Starting from 1 makes any typed value other than 1 a real change. Ctrl+A selects the old
        // text so the digits replace it, and Tab commits the edit.
        w->edtTrigPar3->setValue(1);
        w->edtTrigPar3->setFocus();
        QTest::keyClick(w->edtTrigPar3, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->edtTrigPar3, QString::number(par3));
        QTest::keyClick(w->edtTrigPar3, Qt::Key_Tab);
        QCOMPARE(w->edtTrigPar3->value(), double(par3));
        QCOMPARE(w->lblTrigPar3->text(), label);
        // The label is the field's caption, so the field is announced by it.
        QCOMPARE(QAccessible::queryAccessibleInterface(w->edtTrigPar3)->text(QAccessible::Name), label);
    }

    // Locales with digits of their own still show ASCII digits, as the recorder does.
    void lowestFrequencyInLocalesWithOwnDigits_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt);
        QTest::newRow("Persian") << QLocale(QLocale::Persian, QLocale::Iran);
        QTest::newRow("Bengali") << QLocale(QLocale::Bangla, QLocale::Bangladesh);
    }

    void lowestFrequencyInLocalesWithOwnDigits()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        // Setting 1 first makes 125 a real change while the other locale is the default, so the
        // label is rebuilt under it.
        w->edtTrigPar3->setValue(1);
        w->edtTrigPar3->setValue(125);
        // English is restored before the comparison so that a failing check cannot leave the other
        // locale in place for later tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(w->lblTrigPar3->text(), QStringLiteral("Lowest frequency: (153 kHz)"));
    }

    void highestFrequencyRewritesTheLowestLabel()
    {
        w->edtTrigPar3->setValue(25);
        // The label is set to its bare text, so the check proves that the change to edtTrigPar8
        // rebuilt it from edtTrigPar3's value 25, which gives 31 kHz.
        w->lblTrigPar3->setText(QStringLiteral("Lowest frequency:"));
        w->FChanged = false;
        w->edtTrigPar8->setValue(100);
        QCOMPARE(w->lblTrigPar3->text(), QStringLiteral("Lowest frequency: (31 kHz)"));
        QVERIFY(w->FChanged);
    }

    void playbackSpeedForPitchOnly()
    {
        w->edtPlaybackSpeed->setValue(7);
        w->cbPBMode->setFocus();
        // Moving to Mixer disables the speed field but keeps its value of 7.
        QTest::keyClick(w->cbPBMode, Qt::Key_Down);
        QCOMPARE(w->cbPBMode->currentText(), QStringLiteral("Mixer"));
        QVERIFY(!w->edtPlaybackSpeed->isEnabled());
        QCOMPARE(w->edtPlaybackSpeed->value(), 7.0);

        QTest::keyClick(w->cbPBMode, Qt::Key_Up);
        QVERIFY(w->edtPlaybackSpeed->isEnabled());

        // With no entry selected the speed field is disabled.
        w->cbPBMode->setCurrentIndex(-1);
        QVERIFY(!w->edtPlaybackSpeed->isEnabled());

        // A profile may choose Pitch while the device type keeps the list itself disabled.
        w->cbPBMode->setEnabled(false);
        w->FChanged = false;
        // Index 0 set in code enables the speed field even while the list itself is disabled, and
        // marks the form changed.
        w->cbPBMode->setCurrentIndex(0);
        QVERIFY(w->edtPlaybackSpeed->isEnabled());
        QVERIFY(w->FChanged);
    }
};

QTEST_MAIN(TestTrigger)
#include "tst_trigger.moc"

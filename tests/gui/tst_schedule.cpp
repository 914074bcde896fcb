/*
 * Tests the main form's schedule summary and the time fields that feed it. The summary covers the
 * T1 and T2 frame labels and their headers, the operation-time estimate, the status-message send
 * time and the interval labels. The time-field tests cover typing, stepping by buttons, keys and
 * wheel, leaving a field, and changing modes. Window builds a TForm1 in a fixed state with a
 * ModalAnswerer for the boxes. Tests set each time through setTime, mode before text. initTestCase
 * fixes the clock at noon of Today and sets the German locale, so the expected texts use German
 * dates and decimals such as "20,4".
 */
#include "Clock.h"
#include "MainFrm.h"
#include "ModalAnswerer.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest>
#include <qtestspontaneevent.h>

namespace {
// Midsummer day. The clock is fixed at its noon, so the sun times and the "today" and "tomorrow"
// in the expected texts refer to it.
const QDate Today(2017, 6, 21);

// Labels write dates in the default locale's short format, so the expected texts are built the
// same way.
QString date(const QDate &d)
{
    return QLocale().toString(d, QLocale::ShortFormat);
}

// A window with a file open as far as the schedule needs it: Bern, UTC+2,
// midsummer 2017 (sunrise 05:34:15, sunset 21:29:54), a year of recording.
struct Window
{
    TForm1 form;
    // Answers the boxes a test expects and closes, and counts, any other.
    ModalAnswerer modal;

    // The setters below mark the form changed, as zeroDays shows, so FChanged is cleared last to
    // leave nothing to save. pnlClient is enabled because a disabled panel ignores input, as
    // disabledFieldIgnoresTheWheel shows.
    explicit Window(TDevType type = dtNYKTOR)
    {
        form.SwitchMode(type);
        form.pnlClient->setEnabled(true);
        form.FLat = 47.2;
        form.FLon = 7.4;
        form.edtTimezone->setValue(2);
        form.edtDelayDays->setValue(365);
        form.edtBacklight->setValue(10);
        form.cbGPSMode->setCurrentIndex(1);
        form.cbMonitoring->setCurrentIndex(0);
        form.edtDelayInterval->setValue(0);
        form.FChanged = false;
    }

    // Tests that use focus, keys or the wheel need the window shown and active. A failing QVERIFY
    // here leaves only this helper, not the test.
    void show()
    {
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // Mode first, then the text, as a file is read.
    static void setTime(ComboBox *mode, int position, QLineEdit *field, const QString &text)
    {
        // A mode change resets the field to 00:00, as modeChangeResetsTheTime shows, so the text
        // has to come after the mode or it would be lost.
        mode->setCurrentIndex(position);
        field->setText(text);
    }

    void setT1(int startMode, const QString &start, int stopMode, const QString &stop)
    {
        setTime(form.cbxT1startMode, startMode, form.edtT1Start, start);
        setTime(form.cbxT1stopMode, stopMode, form.edtT1Stop, stop);
    }

    void setT2(int startMode, const QString &start, int stopMode, const QString &stop)
    {
        setTime(form.cbxT2startMode, startMode, form.edtT2Start, start);
        setTime(form.cbxT2stopMode, stopMode, form.edtT2Stop, stop);
    }
};

void wheel(QWidget *target, int delta)
{
    // The event aims at the widget's centre, in local and global coordinates, with a vertical
    // delta only; 120 is one notch.
    const QPointF pos = QRectF(target->rect()).center();
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered as from the mouse, so that an event the field leaves goes on to its parents.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// One notch of the wheel with the pointer at a point of the parameter area,
// as the mouse turns it: the event goes to the widget under the pointer and
// on to its parents while none of them takes it.
void wheelOver(QScrollArea *area, const QPoint &at, int delta)
{
    // childAt finds the deepest widget under the point. If there is none, QVERIFY leaves the
    // helper.
    QWidget *target = area->viewport()->childAt(at);
    QVERIFY(target);
    // The event needs the point both in the target's coordinates and in global ones.
    const QPointF local = target->mapFrom(area->viewport(), QPointF(at));
    QWheelEvent event(local, area->viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

void sendKey(QWidget *target, QEvent::Type type, Qt::Key key, bool autoRepeat)
{
    // autoRepeat lets a test mark each press or release as part of a held key; sendEvent delivers
    // at once, without the event loop.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

// How a stepping row moves a time field: with its arrow buttons, the up and down keys, or the
// wheel.
enum Trigger { Buttons, Keys, Wheel };
// The values are the indices of the mode combo boxes and go to setCurrentIndex unchanged.
enum Mode { Fixed = 0, Sunset = 1, Sunrise = 2 };
} // namespace

// Lets Trigger be a column of test data.
Q_DECLARE_METATYPE(Trigger)

class TestSchedule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Clock::setFixed(QDateTime(Today, QTime(12, 0)));
        // German locale, so estimates show decimals with a comma, as the expected texts do.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void cleanupTestCase() { Clock::setFixed(QDateTime()); }

    // ---- schedule summary ------------------------------------------------

    void zeroDays()
    {
        Window w;
        w.setT1(Sunset, "00:00", Fixed, "23:00");
        w.form.edtDelayInterval->setValue(10);
        // Before the days drop to zero, the header is dated, since T1 starts at sunset.
        QCOMPARE(w.form.lblT1h->text(), QStringLiteral("T1: (@%1)").arg(date(Today)));
        // A text that the zero-days computation must replace.
        w.form.lblGSMSendTime->setText("before");
        w.form.FChanged = false;

        w.form.edtDelayDays->setValue(0);

        // With no days there is no frame, and the estimate falls back to hours instead of nights.
        QCOMPARE(w.form.lblT1->text(), QStringLiteral("n/a (schedule days = 0)"));
        QCOMPARE(w.form.lblT2->text(), QStringLiteral("n/a (schedule days = 0)"));
        // This window is of type dtNYKTOR, whose send-time label sendTimeOnlyForTypeC leaves
        // alone; with zero days the label is written all the same.
        QCOMPARE(w.form.lblGSMSendTime->text(), QStringLiteral("Status message not enabled"));
        QCOMPARE(w.form.lblOperationtime->text(),
                 QStringLiteral("\u224820,4 hours\n(\u2248205,7 hours with Strongbox)"));
        // The header keeps the date it had.
        QCOMPARE(w.form.lblT1h->text(), QStringLiteral("T1: (@%1)").arg(date(Today)));
        QVERIFY(w.form.lblIntervallModeC->isHidden());
        QVERIFY(w.form.lblIntervallMode->isHidden());
        // Setting the days marks the form changed.
        QVERIFY(w.form.FChanged);
    }

    void frames_data()
    {
        QTest::addColumn<int>("startMode");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("stopMode");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("hours"); // recording hours per day in the estimate; empty: none

        // plain when both ends are fixed; dated with today when an end depends on the sun.
        const QString plain = QStringLiteral("T1:");
        const QString dated = QStringLiteral("T1: (@%1)").arg(date(Today));
        // 20:00 to 06:00 crosses midnight and lasts 10 hours.
        QTest::newRow("over midnight") << int(Fixed) << "20:00" << int(Fixed) << "06:00"
                                       << "20:00 - 06:00" << plain << "10";
        // A frame from 00:00 to 00:00 records nothing, so the estimate names no nights.
        QTest::newRow("empty frame") << int(Fixed) << "00:00" << int(Fixed) << "00:00"
                                     << "n/a" << plain << "";
        // Sunset 21:29:54 and sunrise 05:34:15 are shown cut to the quarter, as 21:15 and 05:30; 8
        // hours 15 minutes make 8,25.
        QTest::newRow("sunset to sunrise") << int(Sunset) << "00:00" << int(Sunrise) << "00:00"
                                           << "21:15 - 05:30" << dated << "8,25";
        // 21:15 less 1:30 gives 19:45, so the frame lasts 1,5 hours.
        QTest::newRow("before sunset") << int(Sunset) << "-01:30" << int(Sunset) << "00:00"
                                       << "19:45 - 21:15" << dated << "1,5";
        // 21:15 less 0:30 is 20:45, and from there to 23:00 is 2,25 hours.
        QTest::newRow("half an hour before sunset") << int(Sunset) << "-00:30" << int(Fixed) << "23:00"
                                                    << "20:45 - 23:00" << dated << "2,25";
        // Sunrise 05:30 plus 2:15 is 07:45; from 04:00 that is 3,75 hours.
        QTest::newRow("after sunrise") << int(Fixed) << "04:00" << int(Sunrise) << "02:15"
                                       << "04:00 - 07:45" << dated << "3,75";
        // A minus on zero is accepted in Fixed mode and shown without the sign.
        QTest::newRow("minus zero is midnight") << int(Fixed) << "-00:00" << int(Fixed) << "01:00"
                                                << "00:00 - 01:00" << plain << "1";
        // A time that cannot be used gives n/a and leaves the header as it was, here "before".
        QTest::newRow("hour 24 in Fixed") << int(Fixed) << "24:00" << int(Fixed) << "06:00"
                                          << "n/a"
                                          << "before"
                                          << "";
        QTest::newRow("negative Fixed start") << int(Fixed) << "-01:00" << int(Fixed) << "06:00"
                                              << "n/a"
                                              << "before"
                                              << "";
        // A stop that cannot be worked out leaves the whole frame out, not a
        // span back to the origin of the calendar.
        QTest::newRow("minute 60 in Fixed stop") << int(Fixed) << "08:00" << int(Fixed) << "12:60"
                                                 << "n/a"
                                                 << "before"
                                                 << "";
    }

    void frames()
    {
        QFETCH(int, startMode);
        QFETCH(QString, start);
        QFETCH(int, stopMode);
        QFETCH(QString, stop);
        QFETCH(QString, text);
        QFETCH(QString, header);
        QFETCH(QString, hours);

        Window w;
        w.setT1(startMode, start, stopMode, stop);
        // T2 is emptied so that the estimate counts T1 alone.
        w.setT2(Fixed, "00:00", Fixed, "00:00");
        // A sentinel that shows whether the header is rewritten.
        w.form.lblT1h->setText("before");
        w.form.FChanged = false;
        // setT1 has already recomputed, so the summary is recomputed once more after the sentinel
        // to see what is written to the header.
        w.form.OnScheduleChange(nullptr);

        QCOMPARE(w.form.lblT1->text(), text);
        QCOMPARE(w.form.lblT1h->text(), header);
        QCOMPARE(w.form.lblT2->text(), QStringLiteral("n/a"));
        const QString estimate = w.form.lblOperationtime->text();
        // With no usable frame the estimate is in hours; otherwise it names the hours per night.
        if (hours.isEmpty())
            QVERIFY2(estimate.startsWith(QStringLiteral("\u224820,4 hours")), qPrintable(estimate));
        else
            QVERIFY2(estimate.contains(QStringLiteral(" nights \u00E0 %1 hours\n").arg(hours)),
                     qPrintable(estimate));
        QVERIFY(w.form.FChanged);
    }

    void bothFramesAddUp()
    {
        Window w;
        w.setT1(Fixed, "20:00", Fixed, "06:00");
        w.setT2(Fixed, "12:00", Fixed, "13:30");
        QCOMPARE(w.form.lblT2->text(), QStringLiteral("12:00 - 13:30"));
        QCOMPARE(w.form.lblT2h->text(), QStringLiteral("T2:"));
        // 10 hours of T1 and 1,5 hours of T2 make 11,5 hours a night.
        QVERIFY(w.form.lblOperationtime->text().contains(QStringLiteral("\u00E0 11,5 hours")));
    }

    void timesFollowTheLocale()
    {
        // The window is built under the US locale, and German is set back right after. The labels
        // keep the US form, so they were formatted when they were computed.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Window w;
        w.setT1(Fixed, "20:00", Fixed, "06:00");
        w.setT2(Fixed, "12:00", Fixed, "13:30");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(w.form.lblT1->text(),
                 QStringLiteral("%1 - %2").arg(us.toString(QTime(20, 0), QLocale::ShortFormat),
                                               us.toString(QTime(6, 0), QLocale::ShortFormat)));
        // The decimal point instead of the comma shows that the US locale was used.
        QVERIFY(w.form.lblOperationtime->text().contains(QStringLiteral("\u00E0 11.5 hours")));
    }

    void sendTime_data()
    {
        QTest::addColumn<QString>("t1Start");
        QTest::addColumn<QString>("t1Stop");
        QTest::addColumn<int>("sendMode");
        QTest::addColumn<QString>("send");
        QTest::addColumn<QString>("text");

        // Shown when the send time falls inside the recording frame.
        const QString warning =
            QStringLiteral("WARNING: Status message will be sent after recoding time frame");
        // Builds the expected text for a message sent on day at time; the trailing space is part
        // of it.
        const auto on = [](const QDate &day, const QString &time) {
            return QStringLiteral("Send status message (@%1) on: %2 ").arg(date(day), time);
        };
        const QDate tomorrow = Today.addDays(1);
        // The night frame ends at 06:00 tomorrow, and the message goes at 10:00 that day.
        QTest::newRow("morning after a night frame")
            << "20:00"
            << "06:00" << int(Fixed) << "10:00" << on(tomorrow, "10:00");
        QTest::newRow("inside the frame") << "20:00"
                                          << "06:00" << int(Fixed) << "22:00" << warning;
        // The frame's start counts as inside it.
        QTest::newRow("at the frame's start") << "20:00"
                                              << "06:00" << int(Fixed) << "20:00" << warning;
        QTest::newRow("last quarter of the frame") << "20:00"
                                                   << "06:00" << int(Fixed) << "05:45" << warning;
        // The frame's stop counts as outside, so the message goes at 06:00 tomorrow.
        QTest::newRow("at the frame's stop") << "20:00"
                                             << "06:00" << int(Fixed) << "06:00" << on(tomorrow, "06:00");
        // The day frame from 08:00 to 20:00 has ended by 22:00 of the same day.
        QTest::newRow("after a day frame") << "08:00"
                                           << "20:00" << int(Fixed) << "22:00" << on(Today, "22:00");
        // 07:00 comes before the frame's start, and the date given is tomorrow's.
        QTest::newRow("before a day frame") << "08:00"
                                            << "20:00" << int(Fixed) << "07:00" << on(tomorrow, "07:00");
        // Sunset 21:15 less 1:00 is 20:15, after the day frame ends at 20:00.
        QTest::newRow("before sunset, after a day frame")
            << "08:00"
            << "20:00" << int(Sunset) << "-01:00" << on(Today, "20:15");
        // 20:15 falls inside the night frame that starts at 20:00.
        QTest::newRow("before sunset, inside a night frame") << "20:00"
                                                             << "06:00" << int(Sunset) << "-01:00" << warning;
        // A Fixed time takes no sign, so no send time is shown.
        QTest::newRow("negative Fixed send time") << "20:00"
                                                  << "06:00" << int(Fixed) << "-01:00"
                                                  << "Status message n/a";
    }

    void sendTime()
    {
        QFETCH(QString, t1Start);
        QFETCH(QString, t1Stop);
        QFETCH(int, sendMode);
        QFETCH(QString, send);
        QFETCH(QString, text);

        // The send time is computed for type C with a status message on.
        Window w(dtNYKTOR_C);
        w.form.cbxSMSStatus->setIsChecked(true);
        w.setT1(Fixed, t1Start, Fixed, t1Stop);
        w.setT2(Fixed, "00:00", Fixed, "00:00");
        // The send time takes its mode first and then its text, like the frame times.
        Window::setTime(w.form.cbGSMSendMode, sendMode, w.form.edtGSMSendTime, send);
        QCOMPARE(w.form.lblGSMSendTime->text(), text);
    }

    void sendTimeNeedsAStatusMessage()
    {
        Window w(dtNYKTOR_C);
        w.setT1(Fixed, "08:00", Fixed, "20:00");
        w.form.edtGSMSendTime->setText("22:00");
        QCOMPARE(w.form.lblGSMSendTime->text(), QStringLiteral("Status message not enabled"));
        // An e-mail status message enables the send time just as an SMS does.
        w.form.cbxEmailStatus->setIsChecked(true);
        QCOMPARE(w.form.lblGSMSendTime->text(),
                 QStringLiteral("Send status message (@%1) on: 22:00 ").arg(date(Today)));
    }

    void sendTimeOnlyForTypeC()
    {
        Window w(dtNYKTOR);
        w.form.cbxSMSStatus->setIsChecked(true);
        w.form.lblGSMSendTime->setText("kept");
        w.setT1(Fixed, "08:00", Fixed, "20:00");
        w.form.edtGSMSendTime->setText("22:00");
        // For this type the label is not written, so the sentinel stays.
        QCOMPARE(w.form.lblGSMSendTime->text(), QStringLiteral("kept"));
    }

    void intervalLabels_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("shown");
        // Both labels show only when the interval and the days are both above zero.
        QTest::newRow("interval with days") << 10 << 5 << true;
        QTest::newRow("no interval") << 0 << 5 << false;
        QTest::newRow("no days") << 10 << 0 << false;
    }

    void intervalLabels()
    {
        QFETCH(int, interval);
        QFETCH(int, days);
        QFETCH(bool, shown);
        Window w;
        w.form.edtDelayDays->setValue(days);
        w.form.edtDelayInterval->setValue(interval);
        w.form.OnScheduleChange(nullptr);
        QCOMPARE(!w.form.lblIntervallModeC->isHidden(), shown);
        QCOMPARE(!w.form.lblIntervallMode->isHidden(), shown);
        // An interval of 10 gives "10min blocked".
        if (shown)
            QCOMPARE(w.form.lblIntervallMode->text(), QStringLiteral("1min recording -> 10min blocked"));
    }

    void timeZoneThatIsNoNumber()
    {
        Window w(dtNYKTOR_C);
        w.form.cbxSMSStatus->setIsChecked(true);
        w.setT1(Sunset, "00:00", Fixed, "23:00");
        w.form.edtGSMSendTime->setText("12:00");
        w.form.edtDelayInterval->setValue(10);
        const QString header = w.form.lblT1h->text();
        const QString send = w.form.lblGSMSendTime->text();

        // The spin box's own line edit gets text that is not a number, without any value being set
        // on the spin box.
        w.form.edtTimezone->findChild<QLineEdit *>()->setText("x");
        w.form.FChanged = false;
        // Changing the interval makes the form recompute with the unreadable time zone.
        w.form.edtDelayInterval->setValue(20);

        // Every time that needs the zone becomes n/a, while the header and the send-time label
        // keep what they had.
        QCOMPARE(w.form.lblT1->text(), QStringLiteral("n/a"));
        QCOMPARE(w.form.lblT2->text(), QStringLiteral("n/a"));
        QCOMPARE(w.form.lblOperationtime->text(), QStringLiteral("n/a"));
        QCOMPARE(w.form.lblT1h->text(), header);
        QCOMPARE(w.form.lblGSMSendTime->text(), send);
        QVERIFY(!w.form.lblIntervallMode->isHidden());
        // The interval label stays shown, and its text is still the one for 10, not 20.
        QCOMPARE(w.form.lblIntervallMode->text(), QStringLiteral("1min recording -> 10min blocked"));
        QVERIFY(w.form.FChanged);
    }

    void timeZoneTakesEffectAtTheNextRecompute()
    {
        Window w;
        w.setT1(Sunset, "00:00", Fixed, "23:00");
        QCOMPARE(w.form.lblT1->text(), QStringLiteral("21:15 - 23:00"));
        // Changing the time zone alone does not redo the labels.
        w.form.edtTimezone->setValue(1);
        QCOMPARE(w.form.lblT1->text(), QStringLiteral("21:15 - 23:00"));
        // The next change of another input does: with UTC+1, sunset comes an hour earlier, at
        // 20:15.
        w.form.edtDelayDays->setValue(100);
        QCOMPARE(w.form.lblT1->text(), QStringLiteral("20:15 - 23:00"));
    }

    void estimateFollowsItsInputs()
    {
        Window w(dtNYKTOR_C);
        w.setT1(Fixed, "20:00", Fixed, "06:00");
        w.form.edtBacklight->setValue(10);
        w.form.cbGPSMode->setCurrentIndex(3);
        w.form.cbxSMSStatus->setIsChecked(true);
        // With type C, GPS mode 3 and an SMS status message, a charge lasts 6,4 nights of 10
        // hours, or 12,7 with two batteries.
        QCOMPARE(
            w.form.lblOperationtime->text(),
            QStringLiteral(
                "\u22486,4 nights \u00E0 10 hours\n(\u224812,7 nights \u00E0 10 hours with 2 Batteries)"));
        // With only 5 schedule days, both figures are cut to 5,0 nights.
        w.form.edtDelayDays->setValue(5);
        QCOMPARE(
            w.form.lblOperationtime->text(),
            QStringLiteral(
                "\u22485,0 nights \u00E0 10 hours\n(\u22485,0 nights \u00E0 10 hours with 2 Batteries)"));
    }

    // ---- time fields -----------------------------------------------------

    void typingKeyByKey()
    {
        Window w;
        w.show();
        QLineEdit *field = w.form.edtT2Start;
        field->clear();
        field->setFocus();
        // A dot typed between hours and minutes shows as a colon.
        QTest::keyClicks(field, "12.30");
        QCOMPARE(field->text(), QStringLiteral("12:30"));
        // A full field takes no more digits, and it never takes letters.
        QTest::keyClick(field, Qt::Key_5);
        QTest::keyClick(field, Qt::Key_A);
        QCOMPARE(field->text(), QStringLiteral("12:30"));
        QCOMPARE(w.form.lblT2->text(), QStringLiteral("12:30 - 00:00"));

        // A minus is refused anywhere but at the front.
        field->setCursorPosition(2);
        QTest::keyClick(field, Qt::Key_Minus);
        QCOMPARE(field->text(), QStringLiteral("12:30"));
        field->setCursorPosition(0);
        QTest::keyClick(field, Qt::Key_Minus);
        QCOMPARE(field->text(), QStringLiteral("-12:30"));

        // Deleting is never refused, also in a full field.
        field->end(false);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("-12:3"));

        // The selected text is replaced by the typed digit.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_7);
        QCOMPARE(field->text(), QStringLiteral("7"));
    }

    void stepping_data()
    {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("steps"); // negative: down
        QTest::addColumn<QString>("result");
        for (Trigger t : {Buttons, Keys, Wheel}) {
            const char *name = t == Buttons ? "buttons" : t == Keys ? "keys" : "wheel";
            // Each step is 15 minutes; going up from 23:45 comes round to 00:00.
            QTest::addRow("%s: up across midnight", name) << t << int(Fixed) << "23:45" << 1 << "00:00";
            QTest::addRow("%s: down across midnight", name) << t << int(Fixed) << "00:00" << -1 << "23:45";
            // A time that is off the quarter goes up to the next quarter.
            QTest::addRow("%s: normalises", name) << t << int(Fixed) << "01:37" << 1 << "01:45";
            // A sun-based time can go below zero, here to 15 minutes before sunset.
            QTest::addRow("%s: before sunset", name) << t << int(Sunset) << "00:00" << -1 << "-00:15";
            // 96 steps of 15 minutes make 1,440 minutes, a whole day before sunset.
            QTest::addRow("%s: a day before sunset", name) << t << int(Sunset) << "00:00" << -96 << "-24:00";
            // One step down from -24:00 comes round to -00:15.
            QTest::addRow("%s: past a day before", name) << t << int(Sunset) << "-24:00" << -1 << "-00:15";
        }
    }

    void stepping()
    {
        QFETCH(Trigger, trigger);
        QFETCH(int, mode);
        QFETCH(QString, start);
        QFETCH(int, steps);
        QFETCH(QString, result);

        Window w;
        w.show();
        Window::setTime(w.form.cbxT1startMode, mode, w.form.edtT1Start, start);
        QLineEdit *field = w.form.edtT1Start;
        // Keys and the wheel act only on the field with the focus; the buttons work without it.
        if (trigger != Buttons)
            field->setFocus();
        for (int i = 0; i < std::abs(steps); ++i) {
            const bool up = steps > 0;
            switch (trigger) {
            case Buttons:
                QTest::mouseClick(up ? w.form.btnT1StartUp : w.form.btnT1StartDown, Qt::LeftButton);
                break;
            case Keys:
                QTest::keyClick(field, up ? Qt::Key_Up : Qt::Key_Down);
                break;
            case Wheel:
                wheel(field, up ? 120 : -120);
                break;
            }
        }
        QCOMPARE(field->text(), result);
        // No box may come up while stepping.
        QCOMPARE(w.modal.unexpected(), 0);
    }

    void steppedTimeTakesASignInFront()
    {
        Window w;
        w.show();
        Window::setTime(w.form.cbxT1startMode, Sunset, w.form.edtT1Start, QStringLiteral("00:30"));
        QLineEdit *field = w.form.edtT1Start;
        field->setFocus();
        field->end(false);
        // The cursor is at the end before the step and at position 0 after it.
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(field->text(), QStringLiteral("00:45"));
        QCOMPARE(field->cursorPosition(), 0);
        // A minus is accepted only at the front, so this works because the step moved the cursor
        // there.
        QTest::keyClick(field, Qt::Key_Minus);
        QCOMPARE(field->text(), QStringLiteral("-00:45"));
    }

    void heldKeyStepsOnce()
    {
        Window w;
        w.show();
        w.form.edtT1Stop->setText("10:00");
        w.form.edtT1Stop->setFocus();
        // A first press without auto-repeat leaves the time as it is.
        sendKey(w.form.edtT1Stop, QEvent::KeyPress, Qt::Key_Up, false);
        QCOMPARE(w.form.edtT1Stop->text(), QStringLiteral("10:00"));
        sendKey(w.form.edtT1Stop, QEvent::KeyRelease, Qt::Key_Up, true);
        sendKey(w.form.edtT1Stop, QEvent::KeyPress, Qt::Key_Up, true);
        sendKey(w.form.edtT1Stop, QEvent::KeyRelease, Qt::Key_Up, false);
        // The whole sequence of a held key gives exactly one step of 15 minutes.
        QCOMPARE(w.form.edtT1Stop->text(), QStringLiteral("10:15"));
    }

    void wheelStepsOnlyTheFocusedField_data()
    {
        QTest::addColumn<QString>("field");
        // The four frame times and the send time of type C.
        for (const char *name : {"edtT1Start", "edtT1Stop", "edtT2Start", "edtT2Stop", "edtGSMSendTime"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Three notches with the pointer over a time field that has no focus
    // scroll the parameter area past it: the time stays and there is nothing
    // to save. The field with the focus steps, and the area stays put.
    void wheelStepsOnlyTheFocusedField()
    {
        QFETCH(QString, field);
        Window w(dtNYKTOR_C);
        // A height of 500 makes the parameter area scroll, with more than 200 of scroll range.
        w.form.resize(w.form.width(), 500);
        w.show();
        QScrollArea *area = w.form.VertScrollBox1;
        QScrollBar *bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 200);
        auto *edit = w.form.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // The field's mode box is reached through TagObject and must be a ComboBox for setTime.
        auto *mode = qobject_cast<ComboBox *>(w.form.TagObject(edit));
        QVERIFY(mode);
        Window::setTime(mode, Sunset, edit, QStringLiteral("-00:30"));
        // The focus goes to another input, so the tested field has none.
        w.form.edtDelayDays->setFocus();
        w.form.FChanged = false;

        // The field is scrolled into view so that the point lies over it.
        area->ensureWidgetVisible(edit);
        const QPoint at = edit->mapTo(area->viewport(), edit->rect().center());
        const int start = bar->value();
        // Down where there is room below, up at the bottom.
        const int delta = start < bar->maximum() ? -120 : 120;
        for (int notch = 0; notch < 3; ++notch)
            wheelOver(area, at, delta);
        // The unfocused field leaves the wheel to the area: the time stays, the area moves, and
        // nothing is marked changed.
        QCOMPARE(edit->text(), QStringLiteral("-00:30"));
        QVERIFY(bar->value() != start);
        QVERIFY(!w.form.FChanged);

        edit->setFocus();
        // The field moved when the area scrolled, so its centre is measured again.
        const QPoint now = edit->mapTo(area->viewport(), edit->rect().center());
        const int scrolled = bar->value();
        for (int notch = 0; notch < 3; ++notch)
            wheelOver(area, now, -120);
        // Three notches down from -00:30 are three quarters, giving -01:15.
        QCOMPARE(edit->text(), QStringLiteral("-01:15"));
        // The focused field takes the events, so the area does not move.
        QCOMPARE(bar->value(), scrolled);
        QVERIFY(w.form.FChanged);
    }

    void disabledFieldIgnoresTheWheel()
    {
        Window w;
        w.show();
        w.form.edtT1Start->setText("10:00");
        w.form.pnlClient->setEnabled(false); // as without a file
        w.form.FChanged = false;

        // With the panel disabled, the wheel changes nothing and leaves nothing to save.
        wheel(w.form.edtT1Start, -120);
        QCOMPARE(w.form.edtT1Start->text(), QStringLiteral("10:00"));
        QVERIFY(!w.form.FChanged);
    }

    void leaving_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result"); // empty: refused with a box
        // A single digit is read as the hour.
        QTest::newRow("hour only") << int(Fixed) << "7"
                                   << "07:00";
        // When the field is left, minutes are cut down to the quarter: 34 becomes 30, and 59
        // becomes 45.
        QTest::newRow("cut to the quarter") << int(Fixed) << "12:34"
                                            << "12:30";
        QTest::newRow("last minute") << int(Fixed) << "23:59"
                                     << "23:45";
        // An empty field becomes midnight.
        QTest::newRow("empty") << int(Fixed) << ""
                               << "00:00";
        // Fixed times take no sign, so it is dropped; a Sunset time keeps it.
        QTest::newRow("sign dropped in Fixed") << int(Fixed) << "-05:30"
                                               << "05:30";
        QTest::newRow("sign kept in Sunset") << int(Sunset) << "-05:30"
                                             << "-05:30";
        // This row and the ones after it are refused with a box.
        QTest::newRow("hour 24") << int(Fixed) << "24:00"
                                 << "";
        QTest::newRow("a day before sunset") << int(Sunset) << "-24:00"
                                             << "";
        QTest::newRow("no minutes") << int(Fixed) << "12:"
                                    << "";
        QTest::newRow("minute 60") << int(Fixed) << "12:60"
                                   << "";
        QTest::newRow("sign alone") << int(Sunset) << "-"
                                    << "";
    }

    void leaving()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, result);

        Window w;
        w.show();
        QLineEdit *field = w.form.edtT1Stop;
        // The mode is chosen before typing, because a sign is treated differently per mode.
        w.form.cbxT1stopMode->setCurrentIndex(mode);
        field->setFocus();
        field->selectAll();
        // Backspace, which is never refused, empties the selected field.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        // The typed text is kept as it is; it is checked only when the field is left.
        QCOMPARE(field->text(), typed);

        ModalAnswerer &answerer = w.modal;
        // The press is queued before Tab, which brings up the box.
        if (result.isEmpty())
            answerer.press(QMessageBox::Ok);
        QTest::keyClick(field, Qt::Key_Tab);

        // When refused, the field keeps the typed text and gets the focus back.
        if (result.isEmpty()) {
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Invalid time format.")});
            QCOMPARE(field->text(), typed);
            QCOMPARE(w.form.focusWidget(), field);
        } else {
            QVERIFY(answerer.texts().isEmpty());
            QCOMPARE(field->text(), result);
            QVERIFY(w.form.focusWidget() != field);
        }
        QCOMPARE(answerer.unexpected(), 0);
    }

    void twoBadFieldsDoNotPingPong()
    {
        Window w;
        w.show();
        // The T2 stop holds an invalid time, as if read from a file.
        w.form.edtT2Stop->setText("24:00"); // as read from a file
        QLineEdit *field = w.form.edtT1Stop;
        field->setFocus();
        field->setText("12:60");

        ModalAnswerer &answerer = w.modal;
        // One press is queued, for one box.
        answerer.press(QMessageBox::Ok);
        w.form.edtT2Stop->setFocus();
        // Moving the focus to the other bad field brings up one box only, for the field that was
        // left, and the focus goes back to that field. T2 stop losing the focus again raises no
        // second box.
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Invalid time format.")});
        QCOMPARE(w.form.focusWidget(), field);
        QCOMPARE(answerer.unexpected(), 0);
    }

    void modeChangeResetsTheTime()
    {
        Window w;
        w.show();
        w.setT1(Fixed, "12:30", Fixed, "23:00");
        QCOMPARE(w.form.lblT1h->text(), QStringLiteral("T1:"));
        w.form.FChanged = false;

        w.form.cbxT1startMode->setFocus();
        // Down on the combo box moves the mode from Fixed to Sunset.
        QTest::keyClick(w.form.cbxT1startMode, Qt::Key_Down);
        QCOMPARE(w.form.cbxT1startMode->currentIndex(), int(Sunset));
        // The mode change resets the time to 00:00, so the frame now starts at sunset, 21:15, with
        // a dated header.
        QCOMPARE(w.form.edtT1Start->text(), QStringLiteral("00:00"));
        QCOMPARE(w.form.lblT1->text(), QStringLiteral("21:15 - 23:00"));
        QCOMPARE(w.form.lblT1h->text(), QStringLiteral("T1: (@%1)").arg(date(Today)));
        QVERIFY(w.form.FChanged);

        // Choosing the same mode again is no change.
        w.form.edtT1Start->setText("01:00");
        // Setting the index the box already has changes nothing, so 01:00 stays.
        w.form.cbxT1startMode->setCurrentIndex(Sunset);
        QCOMPARE(w.form.edtT1Start->text(), QStringLiteral("01:00"));

        // A mode change recomputes also when the time was 00:00 already.
        w.form.cbxT1startMode->setCurrentIndex(Sunrise);
        QCOMPARE(w.form.edtT1Start->text(), QStringLiteral("00:00"));
        QCOMPARE(w.form.lblT1->text(), QStringLiteral("05:30 - 23:00"));
        // The label is cleared so that the next mode change must write it again, even though the
        // time is already 00:00.
        w.form.lblT1->clear();
        w.form.cbxT1startMode->setCurrentIndex(Sunset);
        QCOMPARE(w.form.lblT1->text(), QStringLiteral("21:15 - 23:00"));
    }
};

QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"

/*
 * Qt Test unit tests pin down how the program's own widgets behave: SpinBox, ComboBox, the switch
 * frame TFraMyCheckbox, PopupBox and Expander. Each private slot of TestWidgets is one test, and a
 * slot with a _data twin runs once per row that twin adds, reading the row's columns back with
 * QFETCH. Most tests watch a widget's change signal through a QSignalSpy and count the reports
 * after programmatic sets, simulated keys and mouse clicks. A test therefore fails on a wrong
 * value and also on a missing or repeated signal. Tests that need focus or real geometry first
 * show a window and wait for it before they send input.
 */
#include "ComboBox.h"
#include "Expander.h"
#include "MyCheckbox.h"
#include "PopupBox.h"
#include "SpinBox.h"
#include "TypeText.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

// Qt Test runs each private slot as a test in declaration order; a slot ending in _data is not run
// as a test but feeds rows to the slot of the same name without the suffix.
class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void spinBoxDefaults();
    void spinBoxClampsIntoRange_data();
    void spinBoxClampsIntoRange();
    void spinBoxHoldsFloat_data();
    void spinBoxHoldsFloat();
    void spinBoxReportsRealChangesOnly();
    void spinBoxUserSteps();
    void spinBoxAsciiDigitsInEveryLocale_data();
    void spinBoxAsciiDigitsInEveryLocale();
    // Defined below QTEST_MAIN, next to the wheel helper it uses; this declaration among the
    // private slots is what makes it a test.
    void wheelChangesOnlyAFocusedBox();

    void comboBoxPositions();
    void comboBoxUserPick();
    void comboBoxClearedHasNoPosition();

    void switchFrameProperties();
    void switchFrameSingleChangeSignal();
    void switchFrameClicks();
    void switchFrameEnableAndHideTogether();

    void popupBoxItemsAndIndex();
    void popupBoxPick();

    void expanderCollapsesToHeader();
};

void TestWidgets::spinBoxDefaults()
{
    // The wheel test relies on these defaults: a box left at range 0 to 100 and step 1 goes from 5
    // to 6 on one notch.
    SpinBox box;
    QCOMPARE(box.minimum(), 0.0);
    QCOMPARE(box.maximum(), 100.0);
    QCOMPARE(box.singleStep(), 1.0);
    QCOMPARE(box.value(), 0.0);
}

void TestWidgets::spinBoxClampsIntoRange_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("set");
    QTest::addColumn<double>("held");
    QTest::newRow("above") << 0.0 << 999.0 << 1000.0 << 999.0;
    QTest::newRow("below") << 0.0 << 999.0 << -5.0 << 0.0;
    QTest::newRow("negative range, below") << -30.0 << 0.0 << -31.0 << -30.0;
    QTest::newRow("negative range, above") << -30.0 << 0.0 << 4.0 << 0.0;
    QTest::newRow("inside") << -12.0 << 13.0 << -7.0 << -7.0;
    // A value far past the maximum is still clamped to it.
    QTest::newRow("huge") << 0.0 << 53500.0 << 1e12 << 53500.0;
}

void TestWidgets::spinBoxClampsIntoRange()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, set);
    QFETCH(double, held);
    SpinBox box;
    box.setRange(min, max);
    box.setValue(set);
    QCOMPARE(box.value(), held);
    // The shown text must follow the clamped value, not the one passed in; textFromValue(held) is
    // the box's own formatting of the held number, so the check needs no locale's format written
    // out.
    QCOMPARE(box.text(), box.textFromValue(held));
}

void TestWidgets::spinBoxHoldsFloat_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("set");
    QTest::addColumn<double>("held");
    // 47.2 has no exact float; the box keeps a float, so value() returns that float widened to
    // double, 47.20000076293945, not 47.2.
    QTest::newRow("latitude") << 5 << 47.2 << 47.20000076293945;
    QTest::newRow("negative longitude") << 5 << -7.45 << double(-7.45f);
    QTest::newRow("whole number") << 0 << 37.0 << 37.0;
    // A box without decimals holds whole numbers only, as it shows them.
    QTest::newRow("integer box, fraction below half") << 0 << 2.4 << 2.0;
    // With no decimals the box rounds to the nearest whole number: 2.6 becomes 3 and 2.4 above
    // becomes 2.
    QTest::newRow("integer box, fraction above half") << 0 << 2.6 << 3.0;
    // A decimal box shows its decimals but holds the value it was given.
    QTest::newRow("more decimals than shown") << 2 << 1.23456 << double(1.23456f);
}

void TestWidgets::spinBoxHoldsFloat()
{
    QFETCH(int, decimals);
    QFETCH(double, set);
    QFETCH(double, held);
    SpinBox box;
    box.setDecimals(decimals);
    // A range of -180 to 180 takes every row's value, so only the decimals and the float storage
    // shape what comes back.
    box.setRange(-180, 180);
    box.setValue(set);
    QCOMPARE(box.value(), held);
}

void TestWidgets::spinBoxReportsRealChangesOnly()
{
    SpinBox box;
    box.setDecimals(5);
    box.setRange(-90, 90);
    QSignalSpy changed(&box, &SpinBox::changed);

    box.setValue(47.2);
    QCOMPARE(changed.count(), 1);
    box.setValue(47.2);
    QCOMPARE(changed.count(), 1);
    // Differs as a double, not as the float the box holds.
    box.setValue(47.2000000001);
    QCOMPARE(changed.count(), 1);
    // 91 lies above the range's 90, so the box holds 90 and reports that one change.
    box.setValue(91);
    QCOMPARE(changed.count(), 2);
    box.setValue(95); // clamps to the 90 it holds already
    QCOMPARE(changed.count(), 2);

    // A narrower range that still holds the value changes nothing; one that
    // does not, brings the value in and reports it once.
    box.setRange(0, 90);
    QCOMPARE(changed.count(), 2);
    // 0 to 10 excludes the held 90; the box clamps to 10 and counts that as the third change.
    box.setRange(0, 10);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(box.value(), 10.0);
}

void TestWidgets::spinBoxUserSteps()
{
    SpinBox box;
    box.setRange(0, 5000);
    box.setSingleStep(100);
    QSignalSpy changed(&box, &SpinBox::changed);

    // Key_Up moves one single step of 100 from 0, and a key step is reported like a programmatic
    // set.
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.value(), 100.0);
    QCOMPARE(changed.count(), 1);

    box.setValue(5000);
    changed.clear();
    // At the maximum, stepping up clamps back to the same 5000, so nothing is reported.
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.value(), 5000.0);
    QCOMPARE(changed.count(), 0);

    // selectAll marks the whole text so the typed digits replace "5000" instead of joining it.
    box.selectAll();
    QTest::keyClicks(&box, "250");
    QCOMPARE(box.value(), 250.0);
}

void TestWidgets::spinBoxAsciiDigitsInEveryLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("replace"); // the text typed replaces the shown one, else follows it
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("read");
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    const QLocale bengali(QLocale::Bengali, QLocale::Bangladesh);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Arabic and Persian write the separator U+066B.
    QTest::newRow("Arabic") << arabic << 4 << -47.25 << QStringLiteral("-47\u066B2500") << true
                            << QStringLiteral("-8\u066B125") << -8.125;
    // With replace false the cursor goes to the end and the typed text follows the shown one: "36"
    // then "5" reads 365.
    QTest::newRow("Arabic, whole") << arabic << 0 << 36.0 << QStringLiteral("36") << false
                                   << QStringLiteral("5") << 365.0;
    // "-5" followed by "0" reads -50, so the sign stays in front of the digits typed after it.
    QTest::newRow("Arabic, negative")
        << arabic << 0 << -5.0 << QStringLiteral("-5") << false << QStringLiteral("0") << -50.0;
    QTest::newRow("Persian") << persian << 2 << 12.5 << QStringLiteral("12\u066B50") << true
                             << QStringLiteral("7\u066B75") << 7.75;
    // Nothing is typed here, so leaving the box must read the shown -2.5 back unchanged.
    QTest::newRow("Persian, negative")
        << persian << 1 << -2.5 << QStringLiteral("-2\u066B5") << false << QString() << -2.5;
    QTest::newRow("Bengali") << bengali << 2 << -3.5 << QStringLiteral("-3.50") << true
                             << QStringLiteral("-40.25") << -40.25;
    QTest::newRow("Bengali, whole") << bengali << 0 << 2048.0 << QStringLiteral("2048") << true
                                    << QStringLiteral("365") << 365.0;
    QTest::newRow("comma") << german << 4 << 47.25 << QStringLiteral("47,2500") << true
                           << QStringLiteral("-7,4375") << -7.4375;
    // "1440" followed by "0" reads 14400.
    QTest::newRow("comma, whole") << german << 0 << 1440.0 << QStringLiteral("1440") << false
                                  << QStringLiteral("0") << 14400.0;
    QTest::newRow("point") << english << 4 << 1234.5 << QStringLiteral("1234.5000") << true
                           << QStringLiteral("8.0625") << 8.0625;
    // A box with decimals shows no grouping, so "." and "," typed are its
    // decimal point in every locale; a whole-number box keeps the locale's
    // grouping as it was.
    QTest::newRow("Arabic, point typed") << arabic << 4 << 47.25 << QStringLiteral("47\u066B2500") << true
                                         << QStringLiteral("-8.125") << -8.125;
    QTest::newRow("Arabic, comma typed")
        << arabic << 4 << 47.25 << QStringLiteral("47\u066B2500") << true << QStringLiteral("46,5") << 46.5;
    QTest::newRow("Persian, point typed")
        << persian << 2 << 12.5 << QStringLiteral("12\u066B50") << true << QStringLiteral("7.75") << 7.75;
    QTest::newRow("comma, point typed")
        << german << 4 << 47.25 << QStringLiteral("47,2500") << true << QStringLiteral("-7.4375") << -7.4375;
    QTest::newRow("point, comma typed")
        << english << 4 << 47.25 << QStringLiteral("47.2500") << true << QStringLiteral("46,5") << 46.5;
    // In the German whole-number box "." is the group separator, so "1.440" reads as 1440, not as
    // 1.44.
    QTest::newRow("comma, whole, grouped")
        << german << 0 << 36.0 << QStringLiteral("36") << true << QStringLiteral("1.440") << 1440.0;
}

// Every number in the window is written with ASCII digits and only the
// decimal separator of the locale, and what the user types that way is read.
void TestWidgets::spinBoxAsciiDigitsInEveryLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(bool, replace);
    QFETCH(QString, typed);
    QFETCH(double, read);
    // The default locale is set before the SpinBox exists so the box takes it; the scope guard
    // restores the C locale on every way out, a failed QCOMPARE included, so later rows and tests
    // do not inherit it.
    QLocale::setDefault(locale);
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });

    QWidget window;
    auto *box = new SpinBox(&window);
    box->setDecimals(decimals);
    // A range of -20000 to 20000 takes every row's value and typed number, so no row is clamped.
    box->setRange(-20000, 20000);
    box->setValue(value);
    QCOMPARE(box->text(), shown);

    window.show();
    // Keys are sent to whatever widget holds focus, as a keyboard would, and focus needs an active
    // window first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QVERIFY(QApplication::focusWidget());
    // Ctrl+A selects the whole text so the typed text replaces it; End puts the cursor after it so
    // the typed text follows.
    if (replace)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    typeText(QApplication::focusWidget(), typed);
    // Tab moves focus away, which makes the box finish editing and take in the typed text before
    // value() is read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(box->value(), read);
}

void TestWidgets::comboBoxPositions()
{
    ComboBox box;
    box.addItems({"Manual", "Continuous", "CrestAdv"});
    // Adding items to an empty box makes the first one current; the spy starts after that, so this
    // is not counted.
    QCOMPARE(box.currentIndex(), 0);
    QSignalSpy changed(&box, &ComboBox::changed);

    struct Step
    {
        int set;
        int reported;
        QString shown;
        int reports;
    };
    // Each step sets a position and then checks the position read back, the text, and the reports
    // for that step alone. Setting the same position twice reports once, and -1 and positions past
    // the three entries are kept as given with empty text. Moving between two such positions, 6 to
    // 7, still counts as a change.
    const Step steps[] = {
        {2, 2, "CrestAdv", 1}, {2, 2, "CrestAdv", 0}, {-1, -1, "", 1},
        {-1, -1, "", 0},       {6, 6, "", 1}, // beyond the entries: nothing shown, position kept
        {6, 6, "", 0},         {7, 7, "", 1},         {1, 1, "Continuous", 1},
    };
    for (const Step &step : steps) {
        changed.clear();
        box.setCurrentIndex(step.set);
        QCOMPARE(box.currentIndex(), step.reported);
        QCOMPARE(box.currentText(), step.shown);
        QCOMPARE(changed.count(), step.reports);
    }
}

void TestWidgets::comboBoxUserPick()
{
    ComboBox box;
    box.addItems({"Off", "Dimmed", "Bright"});
    QSignalSpy changed(&box, &ComboBox::changed);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(changed.count(), 1);

    // From a position beyond the entries the user's pick counts again.
    box.setCurrentIndex(9);
    changed.clear();
    QTest::keyClick(&box, Qt::Key_Down);
    QVERIFY(box.currentIndex() >= 0 && box.currentIndex() < 3);
    QCOMPARE(changed.count(), 1);
}

void TestWidgets::comboBoxClearedHasNoPosition()
{
    ComboBox box;
    box.addItems({"Load from profile:", "Factory Defaults"});
    QSignalSpy changed(&box, &ComboBox::changed);
    // Clearing drops the position to -1 and reports that as a change.
    box.clear();
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(changed.count(), 1);

    box.addItems({"Load from profile:", "Factory Defaults"});
    box.setCurrentIndex(0);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.currentText(), QString("Load from profile:"));
}

void TestWidgets::switchFrameProperties()
{
    // A fresh frame shows the caption "Caption" and is unchecked.
    TFraMyCheckbox frame;
    QCOMPARE(frame.getCaption(), QString("Caption"));
    QCOMPARE(frame.getIsChecked(), false);
    frame.setCaption("Off during Sampling");
    QCOMPARE(frame.getCaption(), QString("Off during Sampling"));
    QCOMPARE(frame.property("Caption").toString(), QString("Off during Sampling"));
    // setProperty returns true only for a property the class declares; a false result would mean a
    // dynamic property was added and the frame left unchanged.
    QVERIFY(frame.setProperty("IsChecked", true));
    QCOMPARE(frame.getIsChecked(), true);
    QCOMPARE(frame.swChecked->isChecked(), true);
}

void TestWidgets::switchFrameSingleChangeSignal()
{
    TFraMyCheckbox frame;
    QSignalSpy toggled(frame.swChecked, &Switch::toggled);

    // Setting the state the switch already has emits nothing; toggled fires once per real change
    // and carries the new state.
    frame.setIsChecked(false);
    QCOMPARE(toggled.count(), 0);
    frame.setIsChecked(true);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    frame.setIsChecked(true);
    QCOMPARE(toggled.count(), 1);
    frame.setIsChecked(false);
    QCOMPARE(toggled.count(), 2);
}

void TestWidgets::switchFrameClicks()
{
    TFraMyCheckbox frame;
    // The frame is shown at a fixed size so the switch and caption have real geometry for the
    // clicks below.
    frame.resize(150, 22);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QSignalSpy toggled(frame.swChecked, &Switch::toggled);

    QTest::mouseClick(frame.swChecked, Qt::LeftButton);
    QCOMPARE(frame.getIsChecked(), true);
    QCOMPARE(toggled.count(), 1);

    // The caption takes no clicks: a click there reaches the frame, which ignores it.
    QTest::mouseClick(frame.lblCaption, Qt::LeftButton);
    // This click goes to the frame itself at the point where the caption lies, so neither the
    // label nor the frame may toggle the switch.
    QTest::mouseClick(&frame, Qt::LeftButton, {}, frame.lblCaption->geometry().center());
    QCOMPARE(frame.getIsChecked(), true);
    QCOMPARE(toggled.count(), 1);

    // Once the frame is disabled, a click on the switch changes nothing and emits nothing.
    frame.setEnabled(false);
    QTest::mouseClick(frame.swChecked, Qt::LeftButton);
    QCOMPARE(frame.getIsChecked(), true);
    QCOMPARE(toggled.count(), 1);
}

void TestWidgets::switchFrameEnableAndHideTogether()
{
    QWidget window;
    // The frame sits in a shown window because a child reports isVisible() only when its ancestors
    // are shown; disabling or hiding the frame must then reach both children.
    auto *frame = new TFraMyCheckbox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    frame->setEnabled(false);
    QVERIFY(!frame->swChecked->isEnabled());
    QVERIFY(!frame->lblCaption->isEnabled());
    frame->setEnabled(true);
    frame->hide();
    QVERIFY(!frame->swChecked->isVisible());
    QVERIFY(!frame->lblCaption->isVisible());
}

void TestWidgets::popupBoxItemsAndIndex()
{
    PopupBox box;
    // A fresh PopupBox is 17 pixels wide and has nothing chosen.
    QCOMPARE(box.width(), 17);
    QCOMPARE(box.itemIndex(), -1);
    QSignalSpy changed(&box, &PopupBox::changed);

    const QStringList lines = {"FieldCode\tDescription\t\tFormat\t\tLength", "01\t\tDate\t\t\tDD.MM.YYYY\t10",
                               "02\t\tTime\t\t\tHH:MM\t\t5"};
    box.setItems(lines);
    QCOMPARE(box.items(), lines);
    // Setting lines while nothing is chosen reports nothing.
    QCOMPARE(changed.count(), 0);

    struct Step
    {
        int set;
        int held;
        int reports;
    };
    // Choosing an index in range reports once, and repeating it reports nothing. 3 is past the
    // three lines, so the box falls back to -1 and reports that change. -1 and -5 while already at
    // -1 report nothing, and -5 is held as -1.
    const Step steps[] = {{2, 2, 1}, {2, 2, 0}, {0, 0, 1}, {3, -1, 1}, {-1, -1, 0}, {-5, -1, 0}, {1, 1, 1}};
    for (const Step &step : steps) {
        changed.clear();
        box.setItemIndex(step.set);
        QCOMPARE(box.itemIndex(), step.held);
        QCOMPARE(changed.count(), step.reports);
    }

    // New lines leave nothing chosen.
    changed.clear();
    box.setItems(lines.mid(0, 2));
    QCOMPARE(box.itemIndex(), -1);
    QCOMPARE(changed.count(), 1);
}

void TestWidgets::popupBoxPick()
{
    QWidget window;
    auto *box = new PopupBox(&window);
    box->setItems({"header", "01 Date", "02 Time"});
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A user of the box takes the pick and sets the box back to none, which
    // reports once more; the pick itself must be seen exactly once.
    QList<int> seen;
    // Box and test share a thread, so the connection is direct and the nested setItemIndex(-1)
    // emits again from inside this slot, adding the -1 that follows each pick; index 0 is the
    // header line and is not reset.
    connect(box, &PopupBox::changed, box, [&] {
        seen << box->itemIndex();
        if (box->itemIndex() > 0)
            box->setItemIndex(-1);
    });

    QTest::mouseClick(box, Qt::LeftButton);
    // QTRY_VERIFY keeps processing events until the list shows or its timeout passes.
    QTRY_VERIFY(box->list()->isVisible());
    QCOMPARE(box->list()->count(), 3);
    QListWidget *list = box->list();
    const QRect row = list->visualItemRect(list->item(2));
    // Clicking row 2 in the list's viewport picks it and must close the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(!list->isVisible());
    QCOMPARE(seen, QList<int>({2, -1}));

    seen.clear();
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(list->isVisible());
    // The second pick is made with the keyboard: the current row is set and Return confirms it.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QCOMPARE(seen, QList<int>({1, -1}));
}

void TestWidgets::expanderCollapsesToHeader()
{
    Expander section("Schedule");
    // Setting the expanded height while expanded resizes the section at once.
    section.setExpandedHeight(205);
    QCOMPARE(section.height(), 205);
    QSignalSpy expanded(&section, &Expander::expandedChanged);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));

    // A click on the header collapses the section to the header's height and hides the content.
    QTest::mouseClick(section.header(), Qt::LeftButton);
    QVERIFY(!section.isExpanded());
    QCOMPARE(section.height(), Expander::HeaderHeight);
    QVERIFY(!section.content()->isVisible());
    // A new height while collapsed shows at the next expansion.
    section.setExpandedHeight(128);
    QCOMPARE(section.height(), Expander::HeaderHeight);
    section.setExpanded(true);
    QCOMPARE(section.height(), 128);
    // Two reports, one for the collapse by click and one for setExpanded(true); changing the
    // height reported nothing.
    QCOMPARE(expanded.count(), 2);

    section.setEnabled(false);
    // A disabled section ignores a header click and stays expanded.
    QTest::mouseClick(section.header(), Qt::LeftButton);
    QVERIFY(section.isExpanded());
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"

namespace {
// Sends one wheel notch straight to w at its centre, past the window system; the vertical angle
// delta of 120 is Qt's one notch, turned away from the user.
void turnWheelOver(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the checks right after it already see the result.
    QApplication::sendEvent(w, &wheel);
}
} // namespace

void TestWidgets::wheelChangesOnlyAFocusedBox()
{
    QWidget window;
    auto *spin = new SpinBox(&window);
    auto *list = new ComboBox(&window);
    auto *other = new QLineEdit(&window);
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list->setCurrentIndex(1);
    spin->setValue(5);
    spin->move(0, 0);
    list->move(0, 40);
    other->move(0, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus goes to the line edit so neither box holds it during the first two wheel turns.
    other->setFocus();

    // Scrolling past a box must not change its setting.
    turnWheelOver(spin);
    turnWheelOver(list);
    QCOMPARE(spin->value(), 5.0);
    QCOMPARE(list->currentIndex(), 1);

    spin->setFocus();
    turnWheelOver(spin);
    // With focus, one notch up raises the box by its default single step of 1.
    QCOMPARE(spin->value(), 6.0);
    list->setFocus();
    turnWheelOver(list);
    // On the focused ComboBox the same notch moves to the previous entry, from 1 to 0.
    QCOMPARE(list->currentIndex(), 0);
}

/*
 * Qt Test cases for the hint callout in XT_FMXHints, driven by moving the mouse over a small
 * form's controls. Each case checks the one shared callout and timer that HintCalloutWidget and
 * HintTimerObject return: the wait before showing, how long it stays up, where it sits, which side
 * its pointer is on, its length bonus and fill colour, and how SetAHint reuses a control's
 * MouseEvents handlers. init restores the settings before each case and cleanup calls HintExit, so
 * every case starts with the callout hidden. Each case shows its window and moves the mouse off
 * the controls before SetAHint, so the first hover is a real enter.
 */
#include "XT_FMXHints.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Wait in milliseconds before a hint shows; startsResting reads it back through HintDelay.
constexpr int Delay = 150;
// Display time in milliseconds, compared with the timer's interval while a hint is shown.
constexpr int Duration = 400;

// A small form: one control at the top left, one inside a nested panel near
// the bottom right corner.
struct Form
{
    QWidget window;
    QLineEdit *top;
    QWidget *panel;
    QLineEdit *corner;

    // In window coordinates corner starts at panel (300,200) plus (100,60), which is (400,260), so
    // its right edge at 490 is 10 px from the 500 px window edge.
    Form()
    {
        window.resize(500, 300);
        top = new QLineEdit(&window);
        top->setObjectName(QStringLiteral("top"));
        top->setGeometry(20, 30, 120, 22);
        panel = new QWidget(&window);
        panel->setGeometry(300, 200, 200, 100);
        corner = new QLineEdit(panel);
        corner->setObjectName(QStringLiteral("corner"));
        corner->setGeometry(100, 60, 90, 22);
    }
};

void moveInto(QWidget *control)
{
    QTest::mouseMove(control, control->rect().center());
}

void moveAway(Form &f)
{
    // The point (250,5) lies above top, which starts at y 30, and outside the panel, so no control
    // is under the mouse.
    QTest::mouseMove(&f.window, QPoint(f.window.width() / 2, 5));
}

// A callout that exists but is hidden counts as not showing.
bool isShowing()
{
    HintCallout *c = HintCalloutWidget();
    return c && !c->isHidden();
}
} // namespace

class TestHints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitHintSetting(); }

    // Several cases change the wait, the bonus or the fill, so each case starts again from the
    // defaults.
    void init() { SetHintSetting(Delay, Duration, false, 0xFFE0E0E0); }

    void cleanup()
    {
        // Leaving with no control hides any callout still up and stops the timer; the short wait
        // lets queued events run before the next case.
        HintExit(nullptr);
        QTest::qWait(10);
    }

    void startsResting()
    {
        QCOMPARE(HintDelay(), Delay);
        QVERIFY(HintCalloutWidget());
        QVERIFY(HintCalloutWidget()->isHidden());
        QVERIFY(!HintCalloutWidget()->parentWidget());
        QVERIFY(!HintTimerObject()->isActive());
    }

    void leavingWithinTheDelayShowsNothing()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        moveAway(f);
        SetAHint(f.top, QStringLiteral("TOP\nThe top field"));
        // The wait becomes 600 ms, so pausing 150 ms on the control stays well inside it.
        SetHintSetting(4 * Delay, Duration, false, 0xFFE0E0E0);

        moveInto(f.top);
        QVERIFY(HintTimerObject()->isActive());
        QCOMPARE(HintCalloutWidget()->parentWidget(), &f.window);
        QTest::qWait(Delay);
        moveAway(f);
        // Leaving before the wait ends must stop the pending timer, so the hint never appears.
        QVERIFY(!HintTimerObject()->isActive());
        QTest::qWait(Delay * 5);
        QVERIFY(!isShowing());
        QVERIFY(!HintCalloutWidget()->parentWidget());
        // The hint text is not copied into the Qt tooltip.
        QVERIFY(f.top->toolTip().isEmpty());
    }

    void showsUnderTheControlAfterTheDelayAndHidesAfterTheDisplayTime()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        moveAway(f);
        SetAHint(f.top, QStringLiteral("TOP\nThe top field"));

        QElapsedTimer clock;
        clock.start();
        moveInto(f.top);
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        // Allows 20 ms of timer jitter: the hint must not show before about 130 ms.
        QVERIFY(clock.elapsed() >= Delay - 20);

        HintCallout *c = HintCalloutWidget();
        QCOMPARE(c->parentWidget(), &f.window);
        QCOMPARE(c->label()->text(), QStringLiteral("TOP\nThe top field"));
        // Worked: left edge at 20, control bottom at 30 + 22 = 52, plus a 2 px gap gives y 54.
        QCOMPARE(c->pos(), QPoint(20, 30 + 22 + 2));
        QCOMPARE(c->calloutOffset(), 8);
        QVERIFY(!c->pointerAtBottom());
        // The 10 px top margin leaves room for the pointer above the label while the pointer is on
        // top.
        QCOMPARE(c->labelMargins(), QMargins(5, 10, 5, 0));
        QCOMPARE(c->label()->geometry(), c->rect().marginsRemoved(QMargins(5, 10, 5, 0)));
        QCOMPARE(HintTimerObject()->interval(), Duration);

        QTRY_VERIFY_WITH_TIMEOUT(!isShowing(), 5000);
        // Wait plus display time less 40 ms of slack: 150 + 400 - 40 = 510 ms.
        QVERIFY(clock.elapsed() >= Delay + Duration - 40);
        QVERIFY(!c->parentWidget());
        QVERIFY(!HintTimerObject()->isActive());

        // It stays hidden while the mouse rests on the same control.
        QTest::qWait(Delay * 2);
        QVERIFY(!isShowing());
    }

    void leavingHidesAShownHint()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        moveAway(f);
        SetAHint(f.top, QStringLiteral("TOP"));

        moveInto(f.top);
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        moveAway(f);
        QVERIFY(!isShowing());
        QVERIFY(!HintCalloutWidget()->parentWidget());
        QVERIFY(!HintTimerObject()->isActive());
    }

    void nearTheCornerOpensAboveAndInside()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        moveAway(f);
        SetAHint(f.corner, QStringLiteral("A hint that is wider than the room to the right of its control"));

        moveInto(f.corner);
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        HintCallout *c = HintCalloutWidget();
        // Placed on the form, not on the panel the control lies in.
        QCOMPARE(c->parentWidget(), &f.window);
        // The corner control's rectangle in window coordinates, worked out in the constructor.
        const QRect control(400, 260, 90, 22);
        // With too little room to the right, the callout's right edge is held 5 px inside the
        // window, at 495.
        QCOMPARE(c->geometry().right() + 1, f.window.width() - 5);
        QCOMPARE(c->x() + c->calloutOffset(), control.left() + 3);
        // The callout's bottom edge lands at 262, the control's top 260 plus 2.
        QCOMPARE(c->geometry().bottom() + 1, control.top() + 2);
        QVERIFY(c->pointerAtBottom());
        // The pointer is on the bottom now, so the 10 px margin moves below the label.
        QCOMPARE(c->labelMargins(), QMargins(5, 0, 5, 10));
    }

    // A callout narrower than its pointer, and one with no text at all.
    void tinyHintsArePainted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one character") << QStringLiteral("x");
        QTest::newRow("empty") << QString();
    }

    void tinyHintsArePainted()
    {
        QFETCH(QString, text);
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        moveAway(f);
        SetAHint(f.top, text);

        moveInto(f.top);
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        // Even a one-character or empty hint gets a callout at least 20 px wide; grabbing the
        // window makes it paint.
        QVERIFY(HintCalloutWidget()->width() >= 20);
        QVERIFY(!f.window.grab().isNull());
    }

    void lengthBonusExtendsTheDisplayTime()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        moveAway(f);
        const QString text = QStringLiteral("KEY\n\tTwelve char");
        SetHintSetting(Delay, Duration, true, 0xFF102030);
        SetAHint(f.top, text);

        moveInto(f.top);
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        // Worked: the text has 16 characters, so the interval is 400 + 45 × 16 = 1120 ms.
        QCOMPARE(HintTimerObject()->interval(), Duration + 45 * int(text.size()));
        QCOMPARE(HintCalloutWidget()->fill(), QColor::fromRgba(0xFF102030));
    }

    void secondHintChangesOnlyTheText()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        moveAway(f);
        SetAHint(f.top, QStringLiteral("first"));
        // A second SetAHint on the same control must reuse this MouseEvents child rather than add
        // another.
        MouseEvents *events = MouseEvents::of(f.top);
        SetAHint(f.top, QStringLiteral("second"));
        QCOMPARE(MouseEvents::of(f.top), events);
        QCOMPARE(f.top->findChildren<MouseEvents *>().size(), 1);
        // target<> recovers the plain function pointer stored in the std::function, showing the
        // hint handlers were installed.
        QVERIFY(*events->OnMouseEnter.target<void (*)(QObject *)>() == &HintEnter);
        QVERIFY(*events->OnMouseLeave.target<void (*)(QObject *)>() == &HintExit);
        QCOMPARE(Hint(f.top), QStringLiteral("second"));

        moveInto(f.top);
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        QCOMPARE(HintCalloutWidget()->label()->text(), QStringLiteral("second"));
    }

    void ownHandlersStayInPlace()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        moveAway(f);

        // A control with its own enter handler keeps it and shows no hint.
        int ownEnters = 0;
        // The control's own enter handler is set before SetAHint, which keeps it, so no timer
        // starts on enter.
        MouseEvents::of(f.top)->OnMouseEnter = [&ownEnters](QObject *) { ++ownEnters; };
        SetAHint(f.top, QStringLiteral("never shown"));
        moveInto(f.top);
        QCOMPARE(ownEnters, 1);
        QVERIFY(!HintTimerObject()->isActive());
        QTest::qWait(Delay * 2);
        QVERIFY(!isShowing());
        QCOMPARE(Hint(f.top), QStringLiteral("never shown"));
        moveAway(f);

        // One with only its own leave handler shows the hint until the display time ends.
        int ownLeaves = 0;
        // With its own leave handler kept, leaving does not hide the hint; only the timer does.
        MouseEvents::of(f.corner)->OnMouseLeave = [&ownLeaves](QObject *) { ++ownLeaves; };
        SetAHint(f.corner, QStringLiteral("stays"));
        moveInto(f.corner);
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        moveAway(f);
        QCOMPARE(ownLeaves, 1);
        QVERIFY(isShowing());
        QTRY_VERIFY_WITH_TIMEOUT(!isShowing(), 5000);
    }

    // The first form is destroyed while its hint is showing; a later form must still get a working
    // callout.
    void survivesTheWindowGoing()
    {
        {
            Form f;
            f.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.window));
            moveAway(f);
            SetAHint(f.top, QStringLiteral("gone with the window"));
            moveInto(f.top);
            QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        }
        // Gives the running timer time to fire after its window is gone.
        QTest::qWait(Delay + Duration);

        Form g;
        g.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        moveAway(g);
        SetAHint(g.top, QStringLiteral("new window"));
        moveInto(g.top);
        QTRY_VERIFY_WITH_TIMEOUT(isShowing(), 5000);
        QCOMPARE(HintCalloutWidget()->label()->text(), QStringLiteral("new window"));
    }

    // GetFormParent returns the top of the parent chain: the window for the panel and for the
    // window itself, and the root for any chain of plain QObjects.
    void formParent()
    {
        Form f;
        QCOMPARE(GetFormParent(f.corner->parentWidget()), &f.window);
        QCOMPARE(GetFormParent(f.top->parentWidget()), &f.window);
        QObject loose;
        QObject child(&loose);
        QCOMPARE(GetFormParent(&child), &loose);
    }
};

QTEST_MAIN(TestHints)
#include "tst_hints.moc"

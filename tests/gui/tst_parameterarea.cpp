#include "MainFrm.h"
#include "ModalAnswerer.h"
#include "ParamFileTestKit.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QtTest>
#include <qtestspontaneevent.h>

#include <memory>

// The scrolling parameter area as the user meets it with the mouse wheel and
// the keyboard: the wheel scrolls past every control without changing a
// setting, and the focus never rests on a control out of view.
class TestParameterArea : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> w;

    QWidget *viewport() const { return w->VertScrollBox1->viewport(); }
    QScrollBar *bar() const { return w->VertScrollBox1->verticalScrollBar(); }

    // Every setting the area holds, one line each.
    QStringList settings() const
    {
        QStringList lines;
        for (QWidget *c : w->pnlClient->findChildren<QWidget *>()) {
            const QString name = c->objectName() + QLatin1Char('=');
            if (auto *spin = qobject_cast<SpinBox *>(c))
                lines << name + QString::number(spin->value(), 'g', 17);
            else if (auto *list = qobject_cast<ComboBox *>(c))
                lines << name + QString::number(list->currentIndex());
            else if (auto *popup = qobject_cast<PopupBox *>(c))
                lines << name + QString::number(popup->itemIndex());
            else if (auto *edit = qobject_cast<QLineEdit *>(c))
                lines << name + edit->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(c); button && button->isCheckable())
                lines << name + QString::number(button->isChecked());
            else if (auto *section = qobject_cast<Expander *>(c))
                lines << name + QString::number(section->isExpanded());
        }
        lines << QString::number(w->FLat, 'g', 17) << QString::number(w->FLon, 'g', 17);
        return lines;
    }

    // One notch of the wheel with the pointer at a point of the area, as the
    // mouse turns it: the event goes to the widget under the pointer and on
    // to its parents while none of them takes it.
    void wheelAt(const QPoint &at, int delta)
    {
        QWidget *target = viewport()->childAt(at);
        if (!target)
            target = viewport();
        const QPointF local = target->mapFrom(viewport(), QPointF(at));
        QWheelEvent event(local, viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(target, &event);
    }

    // Whether the control lies in the visible part of the area: all its
    // height, and all its width or, for one wider than the area (a section
    // header), as much of it as the area shows from its left end, where its
    // caption is.
    bool inView(QWidget *control) const
    {
        const QRect shown(control->mapTo(viewport(), QPoint(0, 0)), control->size());
        const QRect visible = viewport()->rect().intersected(shown);
        if (shown.width() <= viewport()->width())
            return visible == shown;
        return visible.height() == shown.height() && visible.left() == shown.left();
    }

    // Waits until the area has laid out the panel after a change of its
    // sections: the panel settles over a few layout passes.
    bool settled() const
    {
        const QWidget *holder = w->VertScrollBox1->widget();
        return QTest::qWaitFor([&] {
            return holder->height() >= w->pnlClient->geometry().bottom() + 1 && bar()->maximum() > 300;
        });
    }

    static QString describe(const QWidget *widget)
    {
        QString path;
        for (const QWidget *p = widget; p && path.count(QLatin1Char('/')) < 3; p = p->parentWidget())
            path += QLatin1Char('/') + QString::fromLatin1(p->metaObject()->className()) + QLatin1Char(':') +
                    p->objectName();
        return path;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        ModalAnswerer answerer;
        w = std::make_unique<TForm1>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Type C shows every section.
        w->TryOpenFile(kit::fixture(QStringLiteral("NYKCCONF.xml")));
        QCOMPARE(answerer.unexpected(), 0);
        QVERIFY(w->pnlClient->isEnabled());
        QVERIFY(!w->FChanged);
        QVERIFY(settled());
    }

    void cleanup() { w.reset(); }

    // Over every part of the area, the wheel scrolls the area while the
    // control under the pointer has no focus: no setting changes on the way,
    // no control takes the focus, and the window has nothing to save.
    void wheelScrollsPastEveryControl()
    {
        // A collapsed section's header is passed over too.
        QTest::mouseClick(w->expAudio->header(), Qt::LeftButton);
        QVERIFY(!w->expAudio->isExpanded());
        QVERIFY(settled());
        w->btnNew->setFocus();
        w->FChanged = false;
        const QStringList before = settings();

        int turns = 0;
        for (QWidget *c : w->pnlClient->findChildren<QWidget *>()) {
            if (!c->isVisible())
                continue;
            w->VertScrollBox1->ensureWidgetVisible(c, 0, 0);
            const QPoint at = c->mapTo(viewport(), c->rect().center());
            if (!viewport()->rect().contains(at))
                continue;
            const int start = bar()->value();
            // Down where there is room below, up at the bottom.
            wheelAt(at, start < bar()->maximum() ? -120 : 120);
            QVERIFY2(bar()->value() != start, qPrintable(describe(viewport()->childAt(at))));
            ++turns;
        }
        QVERIFY(turns > 100);
        QCOMPARE(settings(), before);
        QVERIFY(!w->FChanged);
        QCOMPARE(QApplication::focusWidget(), w->btnNew);
    }

    // Tab from the buttons above the area, and Shift+Tab from those below it,
    // pass every stop of the area in view, whichever way it was scrolled.
    void keyboardFocusIsAlwaysInView_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("Tab from the top, area scrolled down") << true;
        QTest::newRow("Shift+Tab from the bottom, area scrolled up") << false;
    }

    void keyboardFocusIsAlwaysInView()
    {
        QFETCH(bool, forward);
        // A collapsed section shows its header as a stop, and none of its controls.
        QTest::mouseClick(w->expTrigger->header(), Qt::LeftButton);
        QVERIFY(!w->expTrigger->isExpanded());
        QVERIFY(settled());

        QWidget *holder = w->VertScrollBox1->widget();
        QWidget *start = forward ? static_cast<QWidget *>(w->btnNew) : w->cbProfiles;
        start->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        bar()->setValue(forward ? bar()->maximum() : bar()->minimum());

        QList<QWidget *> stops;
        for (int presses = 0; presses < 200; ++presses) {
            if (forward)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            if (!holder->isAncestorOf(focus))
                break;
            QVERIFY2(inView(focus), qPrintable(describe(focus)));
            stops << focus;
        }
        QVERIFY(stops.size() > 40);
        QVERIFY(!holder->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(forward ? stops.first() : stops.last(), w->expSchedule->header());
        QVERIFY(stops.contains(w->expTrigger->header()));
        QVERIFY(!stops.contains(w->edtPreTrigger->findChild<QLineEdit *>()));
        QVERIFY(stops.contains(w->cbxSetupLocked->swChecked));
    }
};

QTEST_MAIN(TestParameterArea)
#include "tst_parameterarea.moc"

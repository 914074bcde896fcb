#include "MainFrm.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QtTest>

#include <memory>

// The main window's geometry as the user sees it: where the sections, their
// columns and the note below them lie.
class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void noteBelowTheSections_data();
    void noteBelowTheSections();
    void columnsLineUp_data();
    void columnsLineUp();
    void numbersAndSwitchCaptionsShowWhole_data();
    void numbersAndSwitchCaptionsShowWhole();

private:
    // A shown window switched to the device type, its panel enabled as after New.
    static std::unique_ptr<TForm1> newWindow(TDevType type);
};

std::unique_ptr<TForm1> TestLayout::newWindow(TDevType type)
{
    auto w = std::make_unique<TForm1>();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    w->pnlClient->setEnabled(true);
    w->SwitchMode(type);
    w->cbTriggerModeChange(w.get());
    return w;
}

void TestLayout::noteBelowTheSections_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<int>("clientHeight");

    // The panel keeps its height where the sections leave room for the note,
    // and grows by what a tall Trigger section needs.
    for (const auto &[type, name, height, sections] :
         {std::tuple(dtNYKTOR, "plain", 942, 0), std::tuple(dtNYKTOR_C, "C", 1227, 285),
          std::tuple(dtNYKTOR_A, "A", 942, 0)}) {
        const int crest = 205 + 254 + 127 + 158 + sections + 64 + 128 + 30;
        QTest::addRow("%s Manual", name) << int(type) << QList<int>{0} << height;
        QTest::addRow("%s CrestAdv", name) << int(type) << QList<int>{2} << height;
        QTest::addRow("%s Crest", name) << int(type) << QList<int>{3} << crest;
        QTest::addRow("%s Period after Crest", name) << int(type) << QList<int>{3, 4} << height;
        QTest::addRow("%s Threshold", name) << int(type) << QList<int>{6} << height;
    }
}

void TestLayout::noteBelowTheSections()
{
    QFETCH(int, type);
    QFETCH(QList<int>, modes);
    QFETCH(int, clientHeight);
    auto w = newWindow(TDevType(type));
    QVERIFY(w);
    for (int mode : modes) {
        if (mode < w->cbTriggerMode->count()) {
            w->cbTriggerMode->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            for (int i = 0; i < mode; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        } else {
            // Only a file can still select it.
            w->cbTriggerMode->setCurrentIndex(mode);
        }
        QCOMPARE(w->cbTriggerMode->currentIndex(), mode);
        QTest::qWait(20);
    }
    // The panel settles over a few layout passes; a busy machine needs longer.
    QTRY_COMPARE(w->pnlClient->height(), clientHeight);
    QCoreApplication::processEvents();

    int sectionsBottom = 0;
    for (Expander *section :
         {w->expSchedule, w->expTrigger, w->expAudio, w->expGPS, w->expGSM, w->expSDCard, w->expMisc}) {
        if (!section->isHidden())
            sectionsBottom = std::max(sectionsBottom, section->geometry().bottom() + 1);
    }
    const QRect note = w->lblSelectModelsOnly->geometry();
    QVERIFY2(note.top() >= sectionsBottom, qPrintable(QString("note at %1, sections end at %2, panel %3 high")
                                                          .arg(note.top())
                                                          .arg(sectionsBottom)
                                                          .arg(w->pnlClient->height())));
    QVERIFY(w->pnlClient->rect().contains(note));
    QCOMPARE(note.left(), 8);
    QCOMPARE(note.top(), w->pnlClient->height() - 30);
    QCOMPARE(w->pnlClient->height(), clientHeight);
    // No caption or control of the last section lies under the note.
    for (QWidget *child : w->expMisc->findChildren<QWidget *>()) {
        if (!child->isVisible() || child->isWindow())
            continue;
        const QRect onPanel(child->mapTo(w->pnlClient, QPoint(0, 0)), child->size());
        QVERIFY2(!onPanel.intersects(note), qPrintable(child->objectName()));
    }
}

void TestLayout::columnsLineUp_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("longTexts");
    QTest::addColumn<int>("pointSize");
    for (int width : {750, 926, 1280}) {
        QTest::addRow("%d", width) << width << false << 0;
        QTest::addRow("%d, long derived texts", width) << width << true << 0;
    }
    // Every caption is narrower than the column's 180 under this font.
    QTest::newRow("926, small font") << 926 << false << 6;
}

void TestLayout::columnsLineUp()
{
    QFETCH(int, width);
    QFETCH(bool, longTexts);
    QFETCH(int, pointSize);
    const QFont testFont = QApplication::font();
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(testFont); });
    if (pointSize > 0) {
        QFont small = testFont;
        small.setPointSize(pointSize);
        QApplication::setFont(small);
    }
    auto w = newWindow(dtNYKTOR_C);
    QVERIFY(w);
    w->cbTriggerMode->setCurrentIndex(3);
    w->resize(width, 700);
    if (longTexts) {
        // As a summary in a wordy locale or the derived captions could read.
        w->edtTrigPar3->setValue(127);
        w->cbGPSFormat->setCurrentIndex(1);
        w->lblT1->setText(
            QStringLiteral("Mittwoch, 14. Dezember 2026 18:45 bis Donnerstag 06:15 (11 h 30 min)"));
        w->lblGSMSendTime->setText(
            QStringLiteral("Statusmeldung am Mittwoch, 14. Dezember 2026 um 18:45 Uhr (Sonnenuntergang)"));
        w->lblSMSPhoneNumber->setText(QStringLiteral("+4179123456789012345678"));
    }
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QTRY_COMPARE(w->width(), width);

    // The first control column of the left and of the right half in each section.
    const struct
    {
        const char *section;
        QWidget *left;
        QWidget *right;
    } rows[] = {
        {"Schedule", w->edtDelayDays, w->edtDelayInterval},
        {"Trigger", w->edtPreTrigger, w->edtPostTrigger},
        {"Crest", w->edtTrigNrBlocks, w->edtTrigPar0},
        {"Audio", w->edtPlaybackVol, w->cbPBMode},
        {"GPS", w->cbGPSMode, w->edtGPSInterval},
        {"GSM", w->cbxSMSStatus, w->edtGSMNumber},
        {"SD Card", w->cbFolders, nullptr},
        {"Misc", w->cbxDisplayMode, w->layDisplCustomL1},
    };
    const auto xOf = [&](QWidget *control) { return control->mapTo(w.get(), QPoint(0, 0)).x(); };
    const int left = xOf(w->edtDelayDays);
    const int right = xOf(w->edtDelayInterval);
    QString columns;
    bool lineUp = true;
    for (const auto &row : rows) {
        QVERIFY2(row.left->isVisible(), row.section);
        columns +=
            QString(" %1 %2|%3").arg(row.section).arg(xOf(row.left)).arg(row.right ? xOf(row.right) : -1);
        lineUp = lineUp && xOf(row.left) == left && (!row.right || xOf(row.right) == right);
    }
    QVERIFY2(lineUp, qPrintable(columns));
    // The caption column is 180 wide, or as wide as the widest caption.
    int widestCaption = 0;
    for (const QGridLayout *grid : w->pnlClient->findChildren<QGridLayout *>()) {
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (column == 0 && columnSpan == 1)
                widestCaption = std::max(widestCaption, grid->itemAt(i)->sizeHint().width());
        }
    }
    if (pointSize > 0)
        QVERIFY2(widestCaption < 180, qPrintable(QString::number(widestCaption)));
    const auto *grid = qobject_cast<QGridLayout *>(w->edtDelayDays->parentWidget()->layout());
    QVERIFY(grid);
    const int beforeControls = grid->contentsMargins().left() + grid->horizontalSpacing();
    QTRY_COMPARE(w->edtDelayDays->x() - beforeControls, std::max(180, widestCaption));
    // Two equal halves with 20 between them.
    QVERIFY2(
        std::abs((right - left) - (w->pnlClient->width() + 20) / 2) <= 1,
        qPrintable(
            QString("columns at %1 and %2, panel %3 wide").arg(left).arg(right).arg(w->pnlClient->width())));
    // Every control lies inside the window, or the parameter area scrolls
    // sideways to it where the window is narrower than the sections need.
    QWidget *viewport = w->VertScrollBox1->viewport();
    for (const auto &row : rows) {
        for (QWidget *control : {row.left, row.right}) {
            if (!control)
                continue;
            const QRect onArea(control->mapTo(w->VertScrollBox1->widget(), QPoint(0, 0)), control->size());
            w->VertScrollBox1->ensureVisible(onArea.center().x(), onArea.center().y(), onArea.width() / 2 + 1,
                                             onArea.height() / 2 + 1);
            const int x = control->mapTo(viewport, QPoint(0, 0)).x();
            QVERIFY2(x >= 0 && x + control->width() <= viewport->width(), row.section);
        }
    }
}

void TestLayout::numbersAndSwitchCaptionsShowWhole_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    for (const auto &[type, name] : {std::pair(dtNYKTOR, "plain"), std::pair(dtNYKTOR_C, "C")}) {
        for (int width : {750, 926, 1280})
            QTest::addRow("%s %d", name, width) << int(type) << width;
    }
}

// A number that goes onto the device, what a switch stands for, and a derived
// text must never show cut, however narrow the window.
void TestLayout::numbersAndSwitchCaptionsShowWhole()
{
    QFETCH(int, type);
    QFETCH(int, width);
    auto w = newWindow(TDevType(type));
    QVERIFY(w);
    for (Expander *section : w->pnlClient->findChildren<Expander *>())
        section->setExpanded(true);
    w->cbTriggerMode->setCurrentIndex(3);
    w->resize(width, 700);
    QTRY_COMPARE(w->width(), width);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();

    QStringList cut;
    int spinBoxes = 0;
    for (SpinBox *box : w->pnlClient->findChildren<SpinBox *>()) {
        if (!box->isVisible())
            continue;
        ++spinBoxes;
        if (box->width() < box->sizeHint().width())
            cut << QString("%1 %2<%3").arg(box->objectName()).arg(box->width()).arg(box->sizeHint().width());
    }
    int switches = 0;
    for (TFraMyCheckbox *frame : w->pnlClient->findChildren<TFraMyCheckbox *>()) {
        if (!frame->isVisible())
            continue;
        ++switches;
        if (frame->lblCaption->width() < frame->lblCaption->sizeHint().width())
            cut << QString("%1 %2<%3")
                       .arg(frame->objectName())
                       .arg(frame->lblCaption->width())
                       .arg(frame->lblCaption->sizeHint().width());
    }
    // A derived text wraps where its cell is narrow, and its row makes room.
    int derived = 0;
    for (QLabel *label : {w->lblT1, w->lblT2, w->lblOperationtime, w->lblIntervallMode, w->lblSMSPhoneNumber,
                          w->lblGSMSendTime}) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++derived;
        const QSize needed = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                               : label->sizeHint();
        if (label->width() < needed.width() || label->height() < needed.height())
            cut << QString("%1 %2x%3<%4x%5")
                       .arg(label->objectName())
                       .arg(label->width())
                       .arg(label->height())
                       .arg(needed.width())
                       .arg(needed.height());
    }
    QVERIFY(spinBoxes >= 20);
    QVERIFY(switches >= 2);
    QVERIFY(derived >= 3);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    // From the design width up the sections fit without scrolling sideways.
    if (width >= 926)
        QCOMPARE(w->VertScrollBox1->horizontalScrollBar()->maximum(), 0);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"

/*
 * Drives the device-type dialog as a user would and checks its captions, the picture it shows, its
 * tab order, the keys that close it and the device type it reports. Pictures are compared as
 * images converted to one pixel format, so a pixmap read back from the label and a picture loaded
 * by name compare pixel for pixel whatever format each was stored in. Every test builds its own
 * dialog. The picture is only checked once the window is exposed, because the constructed dialog
 * holds no pixmap yet.
 */
#include "DevicePicture.h"
#include "ModalAnswerer.h"
#include "dlgChooseDevType.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Reads the picture back out of the dialog's label; converting to premultiplied ARGB32 makes the
// comparison in shows() independent of the pixmap's own format.
QImage shownPicture(const TChooseDevTypeDialog &dlg)
{
    return dlg.imgDevice->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Loads the picture found at devicePicturePath for the given name, converted to the same format as
// shownPicture() so the two compare with ==.
QImage picture(const char *name)
{
    return QImage(devicePicturePath(QLatin1String(name)))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// True only when the label shows exactly the named picture; a null shown pixmap converts to a null
// image and so never equals a picture that loaded.
bool shows(const TChooseDevTypeDialog &dlg, const char *name)
{
    return shownPicture(dlg) == picture(name);
}

// Returns null if no child has that name; callers dereference the result without a check.
QRadioButton *radio(TChooseDevTypeDialog &dlg, const QString &name)
{
    return dlg.findChild<QRadioButton *>(name);
}

// Clicks where a user would: on the button's own text.
void clickRadio(QRadioButton *rb)
{
    // The point is in the button's own coordinates, so the click lands on it wherever the layout
    // places the button.
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(10, rb->height() / 2));
}
} // namespace

// Each slot is one QTest case; a _data slot feeds rows to the slot of the same name without the
// suffix, which runs once per row.
class TestDevTypeDialog : public QObject
{
    Q_OBJECT
private slots:
    void picturesAreBuiltIn();
    void opensWithTheFirstModelAndItsPicture();
    void pictureFollowsTheCheckedButton_data();
    void pictureFollowsTheCheckedButton();
    void tabGoesThroughTheModelsThenCancelAndOk();
    void keysCloseTheDialog_data();
    void keysCloseTheDialog();
    void freshDialogForgetsTheLastChoice();
};

void TestDevTypeDialog::picturesAreBuiltIn()
{
    // All three built-in pictures must load as distinct 200 by 200 images, and an unknown name
    // must give a null picture instead of failing.
    const QImage m = picture("imgNKM"), c = picture("imgNKC"), a = picture("imgNKAP");
    for (const QImage &img : {m, c, a}) {
        QVERIFY(!img.isNull());
        QCOMPARE(img.size(), QSize(200, 200));
    }
    QVERIFY(m != c);
    QVERIFY(m != a);
    QVERIFY(c != a);
    QVERIFY(loadDevicePicture(QStringLiteral("imgNoSuchModel")).isNull());
}

void TestDevTypeDialog::opensWithTheFirstModelAndItsPicture()
{
    TChooseDevTypeDialog dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Device type"));
    QCOMPARE(dlg.findChild<QLabel *>("Label1")->text(), QStringLiteral("Please choose your device type:"));
    QCOMPARE(dlg.findChild<QGroupBox *>("GroupBox1")->title(), QStringLiteral("Device:"));
    QCOMPARE(radio(dlg, "rbdtNYKTOR")->text(), QStringLiteral("NYKTOR / NYKTOR M"));
    QCOMPARE(radio(dlg, "rbdtNYKTORC")->text(), QStringLiteral("NYKTOR C"));
    QCOMPARE(radio(dlg, "rbdtNYKTORA")->text(), QStringLiteral("NYKTOR A / NYKTOR A+"));
    QCOMPARE(dlg.findChild<QPushButton *>("btnCancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(dlg.findChild<QPushButton *>("btnOK")->text(), QStringLiteral("OK"));
    QVERIFY(radio(dlg, "rbdtNYKTOR")->isChecked());
    // No picture is set at construction; it appears only once the dialog is shown, and then it is
    // the first model's.
    QVERIFY(dlg.imgDevice->pixmap().isNull());

    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(shows(dlg, "imgNKM"));
    QCOMPARE(dlg.chosenDevType(), dtNYKTOR);
}

void TestDevTypeDialog::pictureFollowsTheCheckedButton_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<int>("type");
    // Each row lists the buttons clicked in order, the picture expected afterwards and the device
    // type cast to int to match the int column.
    QTest::newRow("C") << QStringList{"rbdtNYKTORC"} << QByteArray("imgNKC") << int(dtNYKTOR_C);
    QTest::newRow("A") << QStringList{"rbdtNYKTORA"} << QByteArray("imgNKAP") << int(dtNYKTOR_A);
    QTest::newRow("C then A") << QStringList{"rbdtNYKTORC", "rbdtNYKTORA"} << QByteArray("imgNKAP")
                              << int(dtNYKTOR_A);
    QTest::newRow("A then C") << QStringList{"rbdtNYKTORA", "rbdtNYKTORC"} << QByteArray("imgNKC")
                              << int(dtNYKTOR_C);
    // Going back to the first model checks that the picture is swapped back, not just set once.
    QTest::newRow("C then back") << QStringList{"rbdtNYKTORC", "rbdtNYKTOR"} << QByteArray("imgNKM")
                                 << int(dtNYKTOR);
}

void TestDevTypeDialog::pictureFollowsTheCheckedButton()
{
    QFETCH(QStringList, clicks);
    QFETCH(QByteArray, picture);
    QFETCH(int, type);

    TChooseDevTypeDialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (const QString &name : clicks) {
        clickRadio(radio(dlg, name));
        // Each click is checked before the next, so a missed click is reported by its button name
        // rather than as a wrong picture later.
        QVERIFY2(radio(dlg, name)->isChecked(), qPrintable(name));
    }
    QVERIFY(shows(dlg, picture.constData()));
    QCOMPARE(int(dlg.chosenDevType()), type);
}

void TestDevTypeDialog::tabGoesThroughTheModelsThenCancelAndOk()
{
    TChooseDevTypeDialog dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // The first model's button holds the focus as soon as the dialog becomes active.
    QCOMPARE(QApplication::focusWidget(), radio(dlg, "rbdtNYKTOR"));

    // The expected order after the first model: A before C, then Cancel and OK; each Tab goes to
    // whichever widget holds the focus at that moment.
    const QStringList order{"rbdtNYKTORA", "rbdtNYKTORC", "btnCancel", "btnOK"};
    for (const QString &next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // Moving through the models by keyboard does not change the choice.
    QVERIFY(radio(dlg, "rbdtNYKTOR")->isChecked());

    // Tab from OK wraps round to the first model, and Shift+Backtab from there goes back to OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), radio(dlg, "rbdtNYKTOR"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnOK"));
}

void TestDevTypeDialog::keysCloseTheDialog_data()
{
    QTest::addColumn<QString>("choose");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("type");
    // An empty choose value means no click, so the dialog closes on the model it opened with;
    // Escape rejects, yet the reported type still follows any click made, so a caller must check
    // the result before using the type.
    QTest::newRow("Escape") << QString() << int(Qt::Key_Escape) << int(QDialog::Rejected) << int(dtNYKTOR);
    QTest::newRow("Escape after C") << "rbdtNYKTORC" << int(Qt::Key_Escape) << int(QDialog::Rejected)
                                    << int(dtNYKTOR_C);
    QTest::newRow("Enter") << QString() << int(Qt::Key_Return) << int(QDialog::Accepted) << int(dtNYKTOR);
    QTest::newRow("Enter after A") << "rbdtNYKTORA" << int(Qt::Key_Return) << int(QDialog::Accepted)
                                   << int(dtNYKTOR_A);
    QTest::newRow("keypad Enter after C")
        << "rbdtNYKTORC" << int(Qt::Key_Enter) << int(QDialog::Accepted) << int(dtNYKTOR_C);
}

void TestDevTypeDialog::keysCloseTheDialog()
{
    QFETCH(QString, choose);
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(int, type);

    // Built with a parent widget that is never shown.
    QWidget owner;
    TChooseDevTypeDialog dlg(&owner);
    ModalAnswerer answerer;
    // exec() blocks in its own event loop, so the click and the key are sent from the handler,
    // which must be called with this very dialog.
    answerer.handle([&](QWidget *w) {
        QCOMPARE(w, &dlg);
        if (!choose.isEmpty())
            clickRadio(radio(dlg, choose));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    });
    QCOMPARE(dlg.exec(), result);
    QCOMPARE(answerer.unexpected(), 0);
    // The type is read after exec() returns, so it must survive both accept and reject.
    QCOMPARE(int(dlg.chosenDevType()), type);
}

void TestDevTypeDialog::freshDialogForgetsTheLastChoice()
{
    // The first dialog is destroyed at the end of the block before the second is built on the same
    // owner.
    QWidget owner;
    {
        TChooseDevTypeDialog first(&owner);
        first.show();
        clickRadio(radio(first, "rbdtNYKTORC"));
        QCOMPARE(first.chosenDevType(), dtNYKTOR_C);
        first.accept();
    }
    TChooseDevTypeDialog fresh(&owner);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    // The fresh dialog opens on the first model and its picture, not on the C chosen before.
    QVERIFY(radio(fresh, "rbdtNYKTOR")->isChecked());
    QVERIFY(shows(fresh, "imgNKM"));
}

QTEST_MAIN(TestDevTypeDialog)
#include "tst_devtypedialog.moc"

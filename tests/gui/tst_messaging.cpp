#include "MainFrm.h"
#include "ModalAnswerer.h"

#include <QApplication>
#include <QtTest>

#include <memory>

// The telephone number label, the e-mail address check on leaving a field
// and the menu that shows or masks both passwords.
class TestMessaging : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> w;

    static void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Opens the password menu on the label with a secondary click and picks its item.
    void usePasswordMenu(QLabel *label)
    {
        const QPoint at = label->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &click);
        QTRY_VERIFY(w->mnuPassword->isVisible());
        QCOMPARE(w->mnuPassword->actions(), QList<QAction *>{w->mnuShowHidePassword});
        QTest::mouseClick(w->mnuPassword, Qt::LeftButton, {},
                          w->mnuPassword->actionGeometry(w->mnuShowHidePassword).center());
        QTRY_VERIFY(!w->mnuPassword->isVisible());
    }

private slots:
    void init()
    {
        w = std::make_unique<TForm1>();
        w->pnlClient->setEnabled(true);
        w->expGSM->setExpanded(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanup() { w.reset(); }

    void telephoneNumberLabel()
    {
        retype(w->edtGSMNumberCode, QStringLiteral("41"));
        w->FChanged = false;
        retype(w->edtGSMNumber, QStringLiteral("123"));
        QCOMPARE(w->lblSMSPhoneNumber->text(), QStringLiteral("+41123"));
        QVERIFY(w->FChanged);

        retype(w->edtGSMNumberCode, QString());
        retype(w->edtGSMNumber, QString());
        QCOMPARE(w->lblSMSPhoneNumber->text(), QStringLiteral("+"));

        // Set by code, as the reader does.
        w->edtGSMNumber->setText(QStringLiteral("791234567"));
        QCOMPARE(w->lblSMSPhoneNumber->text(), QStringLiteral("+791234567"));
    }

    void addressCheckOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complains");
        QTest::newRow("sender, valid") << "edtEmailFrom"
                                       << "anna.muster@mail.example.ch" << false;
        QTest::newRow("sender, empty") << "edtEmailFrom"
                                       << "" << false;
        QTest::newRow("sender, single-label domain") << "edtEmailFrom"
                                                     << "anna@localhost" << true;
        QTest::newRow("sender, trailing blank") << "edtEmailFrom"
                                                << "a@b.ch " << true;
        QTest::newRow("receiver, valid") << "edtEmailTo"
                                         << "\"Anna M\"@b.ch" << false;
        QTest::newRow("receiver, two at signs") << "edtEmailTo"
                                                << "a@b@c.ch" << true;
    }

    void addressCheckOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, complains);
        auto *edit = w->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        retype(edit, text);
        w->FChanged = false;

        ModalAnswerer answerer;
        if (complains)
            answerer.press(QMessageBox::Ok);
        QTest::keyClick(edit, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next != edit);
        if (complains) {
            QTRY_COMPARE(answerer.texts(), QStringList{QStringLiteral("Invalid email address format.")});
            QCOMPARE(w->focusWidget(), next);
        } else {
            QTest::qWait(50);
            QVERIFY(answerer.texts().isEmpty());
        }
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(edit->text(), text);
        QVERIFY(!w->FChanged);
    }

    void wrongAddressIsReportedEveryTimeItIsLeft()
    {
        retype(w->edtEmailTo, QStringLiteral("anna@"));
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        answerer.press(QMessageBox::Ok);
        QTest::keyClick(w->edtEmailTo, Qt::Key_Tab);
        QTRY_COMPARE(answerer.texts().size(), 1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->edtEmailTo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w->edtEmailTo, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(answerer.texts().size(), 2);
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(w->edtEmailTo->text(), QStringLiteral("anna@"));
    }

    void passwordMenuTogglesBothFields()
    {
        QCOMPARE(w->mnuShowHidePassword->text(), QStringLiteral("Show"));
        QCOMPARE(w->edtAPNPW->echoMode(), QLineEdit::Password);
        QCOMPARE(w->edtSMTPPW->echoMode(), QLineEdit::Password);
        w->FChanged = false;

        usePasswordMenu(w->lblAPNPW);
        QCOMPARE(w->edtAPNPW->echoMode(), QLineEdit::Normal);
        QCOMPARE(w->edtSMTPPW->echoMode(), QLineEdit::Normal);
        QCOMPARE(w->mnuShowHidePassword->text(), QStringLiteral("Hide Passwords"));

        usePasswordMenu(w->lblSMTPPW);
        QCOMPARE(w->edtAPNPW->echoMode(), QLineEdit::Password);
        QCOMPARE(w->edtSMTPPW->echoMode(), QLineEdit::Password);
        QCOMPARE(w->mnuShowHidePassword->text(), QStringLiteral("Show Passwords"));
        QVERIFY(!w->FChanged);
    }
};

QTEST_MAIN(TestMessaging)
#include "tst_messaging.moc"

#include "Clock.h"
#include "Helper.h"

#include <QtTest>

class TestHelper : public QObject
{
    Q_OBJECT
private slots:
    void versionIsFourNumbers()
    {
        const QStringList parts = GetAppVersionStr().split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 4);
        for (const QString &p : parts) {
            bool ok = false;
            p.toUInt(&ok);
            QVERIFY2(ok, qPrintable(p));
        }
    }

    void clockCanBeFixedAndReleased()
    {
        const QDateTime moment(QDate(2026, 6, 21), QTime(12, 0));
        Clock::setFixed(moment);
        QCOMPARE(Clock::now(), moment);
        Clock::setFixed(QDateTime());
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(TestHelper)
#include "tst_helper.moc"

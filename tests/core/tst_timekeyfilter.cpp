/*
 * Checks TimeFieldKeyFilter, which decides for each keystroke whether an "HH:MM" field takes the
 * typed character. It returns the character to insert, which may differ from the key, or a null
 * QChar to refuse it. The inputs are the current text, the caret position, the length of the
 * selection and the key.
 */
#include "TimeKeyFilter.h"

#include <QtTest>

class TestTimeKeyFilter : public QObject
{
    Q_OBJECT
private slots:
    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<QChar>("accepted"); // null: refused

        // A default-constructed QChar is null, and a null value in the expected column means
        // refusal.
        const QChar refused;
        QTest::newRow("first digit") << "" << 0 << 0 << QChar(u'1') << QChar(u'1');
        // A point typed where the colon belongs is turned into a colon.
        QTest::newRow("point at the colon's place") << "12" << 2 << 0 << QChar(u'.') << QChar(u':');
        QTest::newRow("minutes") << "12:3" << 4 << 0 << QChar(u'0') << QChar(u'0');
        QTest::newRow("sixth character") << "12:30" << 5 << 0 << QChar(u'1') << refused;
        QTest::newRow("whole text selected") << "12:30" << 0 << 5 << QChar(u'1') << QChar(u'1');
        QTest::newRow("digit at the colon's place") << "12" << 2 << 0 << QChar(u'3') << refused;
        // A colon is only taken at index 2, right after the two hour digits.
        QTest::newRow("colon too early") << "12" << 1 << 0 << QChar(u':') << refused;
        QTest::newRow("colon in place") << "12" << 2 << 0 << QChar(u':') << QChar(u':');
        QTest::newRow("point elsewhere") << "12:3" << 4 << 0 << QChar(u'.') << refused;
        QTest::newRow("minus at the start of a full text") << "12:30" << 0 << 0 << QChar(u'-') << QChar(u'-');
        QTest::newRow("minus inside") << "12:30" << 2 << 0 << QChar(u'-') << refused;
        QTest::newRow("backspace in a short text") << "12:3" << 4 << 0 << QChar(8) << QChar(8);
        // With a leading minus every position shifts by one: the colon belongs at index 3, and a
        // seventh character is refused unless text is selected.
        QTest::newRow("negative: colon in a full text") << "-12:30" << 3 << 0 << QChar(u':') << refused;
        QTest::newRow("negative: colon in place") << "-12" << 3 << 0 << QChar(u':') << QChar(u':');
        QTest::newRow("negative: colon too early") << "-12" << 2 << 0 << QChar(u':') << refused;
        QTest::newRow("negative: digit at the colon's place") << "-12" << 3 << 0 << QChar(u'3') << refused;
        QTest::newRow("negative: point becomes colon") << "-12" << 3 << 0 << QChar(u'.') << QChar(u':');
        QTest::newRow("negative: point elsewhere") << "-12" << 1 << 0 << QChar(u'.') << refused;
        QTest::newRow("negative: minutes") << "-12:3" << 5 << 0 << QChar(u'0') << QChar(u'0');
        QTest::newRow("negative: seventh character") << "-12:30" << 6 << 0 << QChar(u'0') << refused;
        QTest::newRow("negative: second minus") << "-12" << 1 << 0 << QChar(u'-') << QChar(u'-');
        QTest::newRow("negative: selection lifts the limit")
            << "-12:30" << 1 << 2 << QChar(u'0') << QChar(u'0');
        QTest::newRow("letter") << "" << 0 << 0 << QChar(u'a') << refused;
        QTest::newRow("blank") << "12:3" << 4 << 0 << QChar(u' ') << refused;
        QTest::newRow("letter in a negative text") << "-1" << 2 << 0 << QChar(u'x') << refused;
        // Characters above 255 are refused, even this one, which Unicode classes as a digit.
        QTest::newRow("above 255") << "" << 0 << 0 << QChar(0x0661) << refused;
    }

    void filter()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selection);
        QFETCH(QChar, typed);
        QFETCH(QChar, accepted);
        QCOMPARE(TimeFieldKeyFilter(text, caret, selection, typed), accepted);
    }

    void typingKeyByKey()
    {
        // 1 2 . 3 0 gives 12:30, and a sixth key is refused.
        QString text;
        // Each key goes in at the end of the text built so far. The accepted character, not the
        // typed one, is appended, so the point becomes a colon.
        for (const QChar typed : QStringLiteral("12.30")) {
            const QChar c = TimeFieldKeyFilter(text, int(text.size()), 0, typed);
            QVERIFY(!c.isNull());
            text += c;
        }
        QCOMPARE(text, QStringLiteral("12:30"));
        QVERIFY(TimeFieldKeyFilter(text, int(text.size()), 0, QChar(u'5')).isNull());
    }
};

QTEST_GUILESS_MAIN(TestTimeKeyFilter)
#include "tst_timekeyfilter.moc"

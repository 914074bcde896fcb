/*
 * Checks ParseInteger and StrToIntDef against one table of texts. Each row says whether the text
 * is an integer and gives its value; StrToIntDef must return that value, or the default 4711
 * passed in when the text is not an integer. The rows fix the accepted forms: leading blanks but
 * no other whitespace, an optional sign, decimal digits or a $, 0x, 0X, x or X hexadecimal prefix,
 * and values inside the 32-bit int range.
 */
#include "IntConv.h"

#include <QtTest>

class TestIntConv : public QObject
{
    Q_OBJECT
private slots:
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isInteger");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "12" << true << 12;
        QTest::newRow("leading zero") << "012" << true << 12;
        QTest::newRow("plus") << "+12" << true << 12;
        QTest::newRow("minus") << "-12" << true << -12;
        QTest::newRow("leading blanks") << "   12" << true << 12;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("leading tab") << "\t12" << false << 0;
        QTest::newRow("decimal point") << "12.0" << false << 0;
        QTest::newRow("exponent") << "1e3" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("dollar hex") << "$FF" << true << 255;
        QTest::newRow("0x hex") << "0x10" << true << 16;
        QTest::newRow("0X hex") << "0X1f" << true << 31;
        QTest::newRow("x hex") << "x10" << true << 16;
        QTest::newRow("X hex") << "X10" << true << 16;
        QTest::newRow("negative hex") << "-$10" << true << -16;
        // Hex takes up to eight significant digits and reads them as a 32-bit pattern, so
        // $FFFFFFFF is -1, while leading zeros may make the text longer.
        QTest::newRow("hex pattern -1") << "$FFFFFFFF" << true << -1;
        QTest::newRow("hex leading zeros") << "$000000001" << true << 1;
        // Nine significant hex digits no longer fit in 32 bits and are refused.
        QTest::newRow("nine hex digits") << "$100000000" << false << 0;
        QTest::newRow("prefix without digits") << "0x" << false << 0;
        QTest::newRow("dollar alone") << "$" << false << 0;
        QTest::newRow("bad hex digit") << "$FG" << false << 0;
        QTest::newRow("max int") << "2147483647" << true << 2147483647;
        QTest::newRow("min int") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("above range") << "2147483648" << false << 0;
        QTest::newRow("below range") << "-2147483649" << false << 0;
        QTest::newRow("huge") << "99999999999999999999" << false << 0;
        // Only ASCII digits count; other Unicode digits are refused.
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661\u0662") << false << 0;
        QTest::newRow("blank inside") << "1 2" << false << 0;
    }

    void integers()
    {
        QFETCH(QString, text);
        QFETCH(bool, isInteger);
        QFETCH(int, value);
        const std::optional<int> parsed = ParseInteger(text);
        QCOMPARE(parsed.has_value(), isInteger);
        if (isInteger)
            QCOMPARE(*parsed, value);
        QCOMPARE(StrToIntDef(text, 4711), isInteger ? value : 4711);
    }
};

QTEST_GUILESS_MAIN(TestIntConv)
#include "tst_intconv.moc"

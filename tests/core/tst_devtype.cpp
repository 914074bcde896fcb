/*
 * Checks the device-type table: for each of the three types its file name, root element, picture
 * and caption, and that devTypeFromRoot maps the root back to the type. It also checks that
 * unknown roots match nothing and that the field-code and profile lists differ by type.
 */
#include "DevType.h"

#include <QtTest>

class TestDevType : public QObject
{
    Q_OBJECT
private slots:
    void table_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("caption");
        // Types travel as int because the column is int; table() turns them back with TDevType.
        QTest::newRow("plain") << int(dtNYKTOR) << "NYKCONF.xml"
                               << "NykConf"
                               << "imgNKM"
                               << "NYKTOR M NYKCONF.xml Location:";
        QTest::newRow("C") << int(dtNYKTOR_C) << "NYKCCONF.xml"
                           << "NykCConf"
                           << "imgNKC"
                           << "NYKTOR C NYKCCONF.xml Location:";
        QTest::newRow("A") << int(dtNYKTOR_A) << "NYKACONF.xml"
                           << "NykAConf"
                           << "imgNKAP"
                           << "NYKTOR A NYKACONF.xml Location:";
    }

    void table()
    {
        QFETCH(int, type);
        QFETCH(QString, fileName);
        QFETCH(QString, root);
        QFETCH(QString, picture);
        QFETCH(QString, caption);

        const DevTypeInfo &info = devTypeInfo(TDevType(type));
        QCOMPARE(int(info.type), type);
        QCOMPARE(QString::fromLatin1(info.fileName), fileName);
        QCOMPARE(QString::fromLatin1(info.rootElement), root);
        QCOMPARE(QString::fromLatin1(info.picture), picture);
        QCOMPARE(QString::fromLatin1(info.locationCaption), caption);

        // found is preset, so the compare after a successful lookup checks what devTypeFromRoot
        // wrote.
        TDevType found = TDevType(0xFF);
        QVERIFY(devTypeFromRoot(root, &found));
        QCOMPARE(int(found), type);
    }

    void unknownRootsNameNoType()
    {
        // The match is exact: wrong case, a trailing blank, the empty string and an unlisted
        // letter all fail.
        for (const QString root : {"nykconf", "NYKCCONF", "NykConf ", "", "NykBConf"}) {
            TDevType found = dtNYKTOR_A;
            QVERIFY2(!devTypeFromRoot(root, &found), qPrintable(root));
            // A failed lookup leaves the output as it was.
            QCOMPARE(found, dtNYKTOR_A);
        }
    }

    void listsFollowTheType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("lastProfile");
        QTest::newRow("plain") << int(dtNYKTOR) << QStringList{"01", "02", "03", "04", "10", "11", "12",
                                                               "13", "14", "15", "20", "21", "22", "23"}
                               << "Ultrasonic Player";
        // The lists differ: the plain type lacks 05 and 06, type C lacks 04, and type A has all
        // sixteen.
        QTest::newRow("C") << int(dtNYKTOR_C) << QStringList{"01", "02", "03", "05", "06", "10", "11", "12",
                                                             "13", "14", "15", "20", "21", "22", "23"}
                           << "Passive Monitoring with SMS notification";
        QTest::newRow("A") << int(dtNYKTOR_A) << QStringList{"01", "02", "03", "04", "05", "06", "10", "11",
                                                             "12", "13", "14", "15", "20", "21", "22", "23"}
                           << "Ultrasonic Player";
    }

    void listsFollowTheType()
    {
        QFETCH(int, type);
        QFETCH(QStringList, codes);
        QFETCH(QString, lastProfile);

        const QStringList lines = fieldCodeLines(TDevType(type));
        // value(0) yields an empty string on an empty list, so a missing header fails the compare
        // instead of crashing.
        QCOMPARE(lines.value(0), QStringLiteral("FieldCode\tDescription\t\tFormat\t\tLength"));
        QStringList found;
        for (const QString &line : lines.mid(1)) {
            // Every line after the header starts with a two-character code followed by two tabs.
            QCOMPARE(line.mid(2, 2), QStringLiteral("\t\t"));
            found << line.left(2);
        }
        QCOMPARE(found, codes);

        const QStringList profiles = profileItems(TDevType(type));
        QCOMPARE(profiles.value(0), QStringLiteral("Load from profile:"));
        // last() is reached only after the first compare has passed, so the list is not empty
        // here.
        QCOMPARE(profiles.last(), lastProfile);
    }

    // The pop-up lines up its columns with these tab runs; the degree sign
    // and the blank before " 12" are part of the examples.
    void fieldCodeLinesKeepTheirTabsAndSigns()
    {
        const QStringList lines = fieldCodeLines(dtNYKTOR_A);
        // In type A's list the header is index 0 and code 01 index 1, so index 9 is code 12, index
        // 12 is code 15, index 15 is code 22 and index 16 is code 23.
        QCOMPARE(lines.value(1), QStringLiteral("01\t\tDate\t\t\tDD.MM.YYYY\t10"));
        QCOMPARE(lines.value(3), QStringLiteral("03\t\tTemperature [\u00B0C]\t\t123\t\t3"));
        QCOMPARE(lines.value(9), QStringLiteral("12\t\tLast recording file\t\t20001234\t8"));
        QCOMPARE(lines.value(12), QStringLiteral("15\t\tSD card % used\t\t 12\t\t3"));
        QCOMPARE(lines.value(15), QStringLiteral("22\t\tLocation WGS84/CH1903\t+12.123,+12.123\t15"));
        QCOMPARE(lines.value(16), QStringLiteral("23\t\tGPS speed/heading/alti\tNE 1.2km/h 123m\t15"));
    }
};

// Runs without a GUI application.
QTEST_GUILESS_MAIN(TestDevType)
#include "tst_devtype.moc"

// Where the map dialog keeps its tile cache: a folder of the user's own, also behind a link; a
// folder that another user owns or can change is not used.
#include "MapDialogTestKit.h"
#include "TileMap.h"

#include <QDirIterator>
#include <QtTest>

#ifdef Q_OS_UNIX
#include "OtherUser.h"
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace mapkit;

class TestTileCache : public QObject, protected TileServerFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { startTileServer(); }

    void init() { resetTileServer(); }

    void keepsTheCacheInAFolderOfTheUsersOwn()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is private to the user");
#else
        const QString folder = TMapDlg::tileCacheFolder();
        QDir(m_cacheHome).removeRecursively();
        {
            auto dlg = showDialog(0, 0);
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        }
        QVERIFY2(QDirIterator(folder, QDir::Files, QDirIterator::Subdirectories).hasNext(),
                 "no tile in the cache folder");
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
#endif
    }

    // A cache folder of the user's own keeps its tiles also where the user's cache folder lies
    // behind a link, as a home under /var/home does.
    void keepsTheCacheBehindALinkOfTheUsersOwn()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is private to the user");
#else
        const QString real = m_temp.filePath(QStringLiteral("real-cache-home"));
        const QString linked = m_temp.filePath(QStringLiteral("linked-cache-home"));
        const auto restore = qScopeGuard([&]() {
            qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome));
            QFile::remove(linked);
            QDir(real).removeRecursively();
        });
        QVERIFY(QDir().mkpath(real));
        QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0700), 0);
        QVERIFY(QFile::link(real, linked));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(linked));

        m_tiles.clearLog();
        {
            auto dlg = showDialog(0, 0);
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        }
        QCOMPARE(m_tiles.requests().size(), 8);
        m_tiles.clearLog();
        {
            auto dlg = showDialog(0, 0);
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
            QCOMPARE(dlg->ECNativeMap1->grab().toImage().pixelColor(5, 5), TileColour);
        }
        QCOMPARE(m_tiles.requests().size(), 0);
        QVERIFY2(QDirIterator(real + QStringLiteral("/Korvath AG/NYKCONFEditor/mapcache"), QDir::Files,
                              QDirIterator::Subdirectories)
                     .hasNext(),
                 "no tile in the cache folder");
#endif
    }

    void leavesAFolderOfAnotherUserAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("open to every user") << "open";
        QTest::newRow("a link to a folder elsewhere") << "link";
        QTest::newRow("another user's") << "owner";
    }
    void leavesAFolderOfAnotherUserAlone()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is private to the user");
#else
        QFETCH(QString, how);
        if (how == QLatin1String("owner") && !OtherUser::unavailable().isEmpty())
            QSKIP(qPrintable(OtherUser::unavailable()));
        const QString folder = TMapDlg::tileCacheFolder();
        const QString planted =
            how == QLatin1String("link") ? m_temp.filePath(QStringLiteral("planted")) : folder;
        const auto cleanUp = [&]() {
            QFile::remove(folder); // the link, if it is one
            QDir(folder).removeRecursively();
            QDir(planted).removeRecursively();
        };
        cleanUp();
        const auto cleanUpAfter = qScopeGuard(cleanUp);

        // Someone else's tiles in the folder.
        m_tileBody = tilePng(PlantedColour);
        {
            auto dlg = std::make_unique<TMapDlg>();
            dlg->ECNativeMap1->setLocalCache(planted);
            dlg->show();
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        }
        QVERIFY(QDirIterator(planted, QDir::Files, QDirIterator::Subdirectories).hasNext());
        const QByteArray path = QFile::encodeName(folder);
        if (how == QLatin1String("open")) {
            QCOMPARE(::chmod(path.constData(), 0777), 0);
        } else if (how == QLatin1String("link")) {
            // In the place of the folder that the dialog made.
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QFile::link(planted, folder));
        } else {
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        }

        m_tileBody.clear();
        m_tiles.clearLog();
        auto dlg = showDialog(0, 0);
        QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        QCOMPARE(dlg->ECNativeMap1->grab().toImage().pixelColor(5, 5), TileColour);
        QCOMPARE(m_tiles.requests().size(), 8);
#endif
    }

    // Another user who can change a folder above the cache's, even after the dialog checked
    // it, swaps in one of their own with planted tiles. The dialog keeps no disk cache there and
    // shows the server's tiles; in a shared sticky folder of root's, the swap fails and the
    // cache is used.
    void showsNoTilesPlantedAboveTheCacheFolder_data()
    {
        QTest::addColumn<QString>("how");
        // Whether the cache folder is used, and then the other user's swap must fail.
        QTest::addColumn<bool>("used");
        QTest::newRow("group-writable Korvath AG") << "group" << false;
        QTest::newRow("another user's Korvath AG in a shared sticky folder") << "theirs" << false;
        QTest::newRow("a shared sticky folder of another user") << "their shared" << false;
        QTest::newRow("a shared sticky folder of root's") << "root's shared" << true;
    }
    void showsNoTilesPlantedAboveTheCacheFolder()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is private to the user");
#else
        using namespace OtherUser;
        QFETCH(QString, how);
        QFETCH(bool, used);
        static const QString noOthers = unavailable();
        const bool group = how == QLatin1String("group");
        if (!group && !noOthers.isEmpty())
            QSKIP(qPrintable(noOthers));
        // Where the test cannot be another user, it stands in for a member of the group itself.
        const std::optional<Identity> other =
            noOthers.isEmpty() ? std::optional<Identity>(Identity{Nobody, Nobody, {}}) : std::nullopt;
        const uid_t otherUid = other ? other->uid : ::geteuid();
        const gid_t otherGid = other ? other->gid : ::getegid();
        const auto make = [](const QString &path, uid_t owner, gid_t group, mode_t mode) {
            const QByteArray name = QFile::encodeName(path);
            return ::mkdir(name.constData(), 0700) == 0 &&
                   ((owner == ::geteuid() && group == ::getegid()) ||
                    ::chown(name.constData(), owner, group) == 0) &&
                   ::chmod(name.constData(), mode) == 0;
        };
        const auto giveAway = [&](const QString &path) {
            bool given = ::lchown(QFile::encodeName(path).constData(), otherUid, otherGid) == 0;
            QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                given = ::lchown(QFile::encodeName(it.next()).constData(), otherUid, otherGid) == 0 && given;
            return given;
        };

        // The other user passes through the test's folder to the shared one.
        const QByteArray temp = QFile::encodeName(m_temp.path());
        QCOMPARE(::chmod(temp.constData(), 0711), 0);
        const QString root = m_temp.filePath(QStringLiteral("shared"));
        const QString planting = m_temp.filePath(QStringLiteral("planting"));
        const auto restore = qScopeGuard([&]() {
            ::chmod(temp.constData(), 0700);
            qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome));
            QDir(root).removeRecursively();
            QDir(planting).removeRecursively();
        });
        const QString korvath = root + QStringLiteral("/Korvath AG");
        if (group) {
            QVERIFY(make(root, ::geteuid(), ::getegid(), 0755));
            QVERIFY(make(korvath, ::geteuid(), otherGid, 0775));
        } else {
            QVERIFY(make(root, how == QLatin1String("their shared") ? otherUid : 0, 0, 01777));
            if (how == QLatin1String("theirs"))
                QVERIFY(make(korvath, otherUid, otherGid, 0777));
        }

        // Their tiles, ready beside the folder they are to take the place of.
        const bool above = how.endsWith(QLatin1String("shared"));
        const QString swapped = above ? korvath : korvath + QStringLiteral("/NYKCONFEditor");
        const QString planted = swapped + QStringLiteral(".planted");
        {
            m_tileBody = tilePng(PlantedColour);
            auto dlg = std::make_unique<TMapDlg>();
            dlg->ECNativeMap1->setLocalCache(planting + QStringLiteral("/Korvath AG/NYKCONFEditor/mapcache"));
            dlg->show();
            QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        }
        QVERIFY(QDir().rename(
            planting + (above ? QStringLiteral("/Korvath AG") : QStringLiteral("/Korvath AG/NYKCONFEditor")),
            planted));
        QVERIFY(giveAway(planted));
        m_tileBody.clear();
        m_tiles.clearLog();

        qputenv("XDG_CACHE_HOME", QFile::encodeName(root));
        auto dlg = std::make_unique<TMapDlg>();
        // The dialog has checked the folders: the other user swaps theirs in.
        const QByteArray from = QFile::encodeName(planted);
        const QByteArray to = QFile::encodeName(swapped);
        const QByteArray aside = to + ".old";
        const int swap = inChild(other, [&]() {
            ::rename(to.constData(), aside.constData());
            return ::rename(from.constData(), to.constData()) == 0 ? 0 : 1;
        });
        QVERIFY(swap >= 0);
        QCOMPARE(swap != 0, used);

        dlg->show();
        QTRY_VERIFY(!dlg->ECNativeMap1->loading());
        QCOMPARE(dlg->ECNativeMap1->grab().toImage().pixelColor(5, 5), TileColour);
        QCOMPARE(m_tiles.requests().size(), 8);
        dlg.reset();
        if (used)
            QVERIFY2(
                QDirIterator(TMapDlg::tileCacheFolder(), QDir::Files, QDirIterator::Subdirectories).hasNext(),
                "no tile in the cache folder");
#endif
    }
};

QTEST_MAIN(TestTileCache)
#include "tst_tilecache.moc"

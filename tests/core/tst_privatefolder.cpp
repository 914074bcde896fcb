#include "../support/OtherUser.h"
#include "PrivateFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace OtherUser;

namespace {
// The folders the map's cache makes below the cache root, the root first.
const QStringList Chain = {QStringLiteral("cache"), QStringLiteral("Korvath AG"),
                           QStringLiteral("NYKCONFEditor"), QStringLiteral("mapcache")};
const int Last = int(Chain.size()) - 1;

// What one folder of the chain is instead of a folder of the user's own with mode 0755, as homes
// and their cache folders often are: open to others, so that what others can do is tried.
enum Defect {
    Sound,
    Missing,
    AnotherUsers,       // mode 0755
    GroupWritable,      // the user's, 0775
    WorldWritable,      // the user's, 0777
    StickyRoots,        // 1777
    StickyUsers,        // 1777
    StickyAnotherUsers, // 1777
    RootsClosed,        // 0755, as the system's folders
    Link,               // the user's, to a folder of the user's own
    File,               // the user's
};

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool lstatOf(const QString &path, struct stat *info)
{
    return ::lstat(encoded(path).constData(), info) == 0;
}
} // namespace

Q_DECLARE_METATYPE(Defect)

// Every folder of the cache's path is checked before the cache uses it, and one that another
// user could write, own or swap is refused. The checks run as an ordinary user: where the test
// runs as root, as Nobody, while Stranger is the other user and root owns the system's folders.
class TestPrivateFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // Without the links its path may run through: they would be refused.
    const QString m_base = QFileInfo(m_temp.path()).canonicalFilePath();
    QString m_noOthers = unavailable();
    int m_rows = 0;

    uid_t user() const { return m_noOthers.isEmpty() ? Nobody : ::geteuid(); }
    std::optional<Identity> asUser() const
    {
        return m_noOthers.isEmpty() ? std::optional<Identity>(Identity{Nobody, Nobody, {}}) : std::nullopt;
    }

    bool makeFolder(const QString &path, uid_t owner, mode_t mode) const
    {
        const QByteArray name = encoded(path);
        return ::mkdir(name.constData(), 0700) == 0 &&
               (owner == ::geteuid() || ::chown(name.constData(), owner, owner) == 0) &&
               ::chmod(name.constData(), mode) == 0;
    }

    // Runs the check as the user; the refusal, empty where it accepts.
    QString check(const QString &folder) const
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return QStringLiteral("no pipe");
        const int answer = inChild(asUser(), [&]() {
            ::close(ends[0]);
            QString refusal;
            const QByteArray text = makePrivateFolder(folder, &refusal) ? QByteArray() : refusal.toUtf8();
            return ::write(ends[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
        });
        ::close(ends[1]);
        QByteArray text;
        char buffer[1024];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        ::close(ends[0]);
        return answer == 0 ? QString::fromUtf8(text) : QStringLiteral("the check did not run");
    }

    struct Layout
    {
        QStringList chain;  // full paths, the cache root first
        QString home;       // the user's own folder that holds the cache root
        QString linkTarget; // the user's own folder a link leads to
    };

    // A fresh chain with the defect at the position; below it the user's folders, or nothing.
    Layout lay(Defect defect, int position, bool nothingBelow)
    {
        const QString row = m_base + QLatin1Char('/') + QString::number(++m_rows);
        Layout layout;
        layout.home = row + QStringLiteral("/home");
        layout.linkTarget = row + QStringLiteral("/elsewhere");
        if (!makeFolder(row, ::geteuid(), 0755) || !makeFolder(layout.home, user(), 0755) ||
            !makeFolder(layout.linkTarget, user(), 0755))
            return {};
        QString path = layout.home;
        QString linked = layout.linkTarget;
        for (int i = 0; i <= Last; ++i) {
            path += QLatin1Char('/') + Chain.at(i);
            layout.chain << path;
            if (i > position)
                linked += QLatin1Char('/') + Chain.at(i);
            const bool below = i > position && position >= 0;
            if (below && (nothingBelow || defect == Missing || defect == File))
                continue;
            if (below && defect == Link) {
                if (!makeFolder(linked, user(), 0755))
                    return {};
                continue;
            }
            bool made = true;
            if (i != position)
                made = makeFolder(path, user(), 0755);
            else if (defect == AnotherUsers)
                made = makeFolder(path, Stranger, 0755);
            else if (defect == GroupWritable)
                made = makeFolder(path, user(), 0775);
            else if (defect == WorldWritable)
                made = makeFolder(path, user(), 0777);
            else if (defect == StickyRoots)
                made = makeFolder(path, 0, 01777);
            else if (defect == StickyUsers)
                made = makeFolder(path, user(), 01777);
            else if (defect == StickyAnotherUsers)
                made = makeFolder(path, Stranger, 01777);
            else if (defect == RootsClosed)
                made = makeFolder(path, 0, 0755);
            else if (defect == Link)
                made = ::symlink(encoded(layout.linkTarget).constData(), encoded(path).constData()) == 0 &&
                       ::lchown(encoded(path).constData(), user(), user()) == 0;
            else if (defect == File)
                made = QFile(path).open(QIODevice::WriteOnly) &&
                       ::chown(encoded(path).constData(), user(), user()) == 0;
            if (!made)
                return {};
        }
        return layout;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // Where the checks run as Nobody, Nobody passes through the test's folders.
        if (m_noOthers.isEmpty())
            QCOMPARE(::chmod(encoded(m_base).constData(), 0755), 0);
    }

    void checksEveryFolderOfThePath_data()
    {
        QTest::addColumn<Defect>("defect");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("nothingBelow");
        // The reason for the refusal of the folder at the position, or empty where all is accepted.
        QTest::addColumn<QString>("reason");

        const QString owner = QStringLiteral("owned by another user");
        const QString writable = QStringLiteral("writable by others");
        QTest::newRow("every folder the user's own") << Sound << -1 << false << QString();
        struct Kind
        {
            Defect defect;
            const char *name;
            QString above; // the reason above the last folder
            QString last;  // the reason at the last folder
        };
        const QList<Kind> kinds = {
            {Missing, "missing", QString(), QString()},
            {AnotherUsers, "another user's", owner, owner},
            {GroupWritable, "group-writable", writable, writable},
            {WorldWritable, "world-writable", writable, writable},
            {StickyRoots, "world-writable sticky, root's", QString(), owner},
            {StickyUsers, "world-writable sticky, the user's", QString(), writable},
            {StickyAnotherUsers, "world-writable sticky, another user's", owner, owner},
            {RootsClosed, "root's, closed to others", QString(), owner},
            {Link, "a link to a folder of the user's", QStringLiteral("a link"), QStringLiteral("a link")},
            {File, "a file", QStringLiteral("not a folder"), QStringLiteral("not a folder")},
        };
        for (const Kind &kind : kinds) {
            for (int position = 0; position <= Last; ++position) {
                const QString reason = position == Last ? kind.last : kind.above;
                const QByteArray folder = Chain.at(position).toUtf8();
                QTest::addRow("%s: %s", folder.constData(), kind.name)
                    << kind.defect << position << false << reason;
                // A folder made inside one that is refused could already be another user's.
                if (position < Last && kind.defect != Missing && kind.defect != File &&
                    kind.defect != RootsClosed)
                    QTest::addRow("%s: %s, nothing below", folder.constData(), kind.name)
                        << kind.defect << position << true << reason;
            }
        }
    }

    void checksEveryFolderOfThePath()
    {
        QFETCH(Defect, defect);
        QFETCH(int, position);
        QFETCH(bool, nothingBelow);
        QFETCH(QString, reason);
        // Folders of another user or of root (who is then not the user) need root to make them.
        const QList<Defect> othersFolders = {AnotherUsers, StickyAnotherUsers, StickyRoots, RootsClosed};
        if (othersFolders.contains(defect) && !m_noOthers.isEmpty())
            QSKIP(qPrintable(m_noOthers));

        const Layout layout = lay(defect, position, nothingBelow);
        QVERIFY(!layout.chain.isEmpty());
        const QString refusal = check(layout.chain.last());
        if (!reason.isEmpty()) {
            QCOMPARE(refusal, layout.chain.at(position) + QStringLiteral(": ") + reason);
            if (nothingBelow) {
                struct stat info;
                QVERIFY(!lstatOf(layout.chain.at(position + 1), &info));
                QCOMPARE(QDir(layout.linkTarget).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                         QStringList());
            }
            return;
        }
        QCOMPARE(refusal, QString());
        // Every folder it made is the user's own and private.
        const int firstMade = defect == Missing ? position : nothingBelow ? position + 1 : Last + 1;
        for (int i = firstMade; i <= Last; ++i) {
            struct stat info;
            QVERIFY(lstatOf(layout.chain.at(i), &info));
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(info.st_uid, user());
            QCOMPARE(info.st_mode & 07777, mode_t(0700));
        }
    }

    // What the check accepts, no other user can change afterwards: neither swap a folder of
    // the path for one of their own, nor put a file into the last. The other user is in the
    // user's group.
    void nobodyElseCanChangeWhatItAccepts_data() { checksEveryFolderOfThePath_data(); }
    void nobodyElseCanChangeWhatItAccepts()
    {
        QFETCH(Defect, defect);
        QFETCH(int, position);
        QFETCH(bool, nothingBelow);
        if (!m_noOthers.isEmpty())
            QSKIP(qPrintable(m_noOthers));

        const Layout layout = lay(defect, position, nothingBelow);
        QVERIFY(!layout.chain.isEmpty());
        if (!check(layout.chain.last()).isEmpty())
            return;
        QList<QByteArray> folders = {encoded(layout.home)};
        QList<QByteArray> moved;
        for (const QString &path : layout.chain)
            folders << encoded(path);
        for (const QByteArray &folder : folders)
            moved << folder + ".moved";
        const QByteArray planted = encoded(layout.chain.last() + QStringLiteral("/planted"));
        const int changed = inChild(Identity{Stranger, Stranger, {Nobody}}, [&]() {
            for (int i = 0; i < folders.size(); ++i) {
                if (::rename(folders.at(i).constData(), moved.at(i).constData()) == 0)
                    return i + 1;
            }
            const int fd = ::open(planted.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            return fd >= 0 ? 100 : 0;
        });
        QString what;
        if (changed == 100)
            what = QStringLiteral("a file was put into the cache folder");
        else if (changed > 0)
            what = QFile::decodeName(folders.at(changed - 1)) + QStringLiteral(" was moved away");
        else if (changed < 0)
            what = QStringLiteral("the other user did not run");
        QVERIFY2(changed == 0, qPrintable(what));
    }

    // Refused before anything is made: a path cut short at a zero byte would lead elsewhere.
    void refusesWhatIsNoFolderPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << QStringLiteral("nyk-relative-cache/Korvath AG");
        QTest::newRow("a zero byte") << m_base + QStringLiteral("/cut") + QChar(0) +
                                            QStringLiteral("/Korvath AG");
    }
    void refusesWhatIsNoFolderPath()
    {
        QFETCH(QString, folder);
        QString refusal;
        QVERIFY(!makePrivateFolder(folder, &refusal));
        QVERIFY(!refusal.isEmpty());
        QVERIFY(!QFileInfo::exists(m_base + QStringLiteral("/cut")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("nyk-relative-cache")));
    }
};

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"

#include "../support/WriteObstacles.h"
#include "FileReplace.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <linux/capability.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

namespace {
// Bytes of the given length that differ from position to position, so that
// old bytes showing through a new file are seen.
QByteArray pattern(char first, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(first + i % 23);
    return bytes;
}

struct FileState
{
    QByteArray bytes;
    ino_t inode = 0;
    mode_t mode = 0;
};

FileState stateOf(const QString &path)
{
    FileState state;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        state.inode = info.st_ino;
        state.mode = info.st_mode & 07777;
    }
    return state;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs work in a forked child and returns the text work returned.
QString inChild(const std::function<QString()> &work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        const QByteArray report = work().toUtf8();
        _exit(::write(pipeEnds[1], report.constData(), size_t(report.size())) == report.size() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended abnormally");
    return QString::fromUtf8(report);
}

// Gives the process a disk of its own at the folder `where`: a 64 KiB tmpfs
// in a user and mount namespace of its own, which needs no root. False when
// the system offers no user namespace; ends the process on other failures.
bool mountSmallDisk(const QString &where)
{
    const QByteArray uid = QByteArray::number(geteuid()), gid = QByteArray::number(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + gid + " 1") ||
        mount("none", QFile::encodeName(where).constData(), "tmpfs", 0, "size=64k") != 0)
        _exit(2);
    return true;
}

// Gives up the capabilities the namespace gave, so that a folder's mode holds.
bool dropCapabilities()
{
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct none[2] = {};
    return syscall(SYS_capset, &header, none) == 0;
}

// On a disk that is full but for one page, in a folder of the given mode:
// replaces the old bytes of the file NYKCONF.xml with bytes and returns the
// reason, whether the old bytes stayed and the files in the folder. Empty
// when the system offers no disk of a process's own.
QString onAFullDisk(mode_t folderMode, const QByteArray &old, const QByteArray &bytes)
{
    QTemporaryDir disk;
    if (!disk.isValid())
        return QStringLiteral("no folder for the disk");
    return inChild([&]() -> QString {
        if (!mountSmallDisk(disk.path()))
            return QString();
        const QString folder = disk.filePath(QStringLiteral("folder"));
        const QString path = folder + QStringLiteral("/NYKCONF.xml");
        QFile filler(disk.filePath(QStringLiteral("filler")));
        if (!QDir().mkdir(folder) || !writeFile(path, old) ||
            !filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return QStringLiteral("no files on the disk");
        while (filler.write(QByteArray(4096, 'f')) > 0) {
        }
        // One page left: a write takes it and is then cut short.
        if (!filler.resize(filler.size() - 4096))
            return QStringLiteral("no page left free");
        if (::chmod(QFile::encodeName(folder).constData(), folderMode) != 0 || !dropCapabilities())
            return QStringLiteral("no folder mode");

        QString error;
        if (replaceFileContents(path, bytes, &error))
            return QStringLiteral("replaced");
        QFile file(path);
        const bool kept = file.open(QIODevice::ReadOnly) && file.readAll() == old;
        return QStringList({error, kept ? QStringLiteral("old bytes kept") : QStringLiteral("old bytes lost"),
                            QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(','))})
            .join(QStringLiteral(" | "));
    });
}
} // namespace

// The file's contents are replaced as a whole or not at all, in a folder that
// takes a temporary file and in one that does not (closed: the file is then
// rewritten in place).
class TestFileReplace : public QObject
{
    Q_OBJECT

    std::optional<ClosedFolder> m_folder;
    QString m_path;

    // A file of mode 0666 with the old bytes, alone in its folder.
    void makeFile(const QByteArray &old, bool closedFolder)
    {
        m_folder.emplace();
        QVERIFY(m_folder->isValid());
        m_path = m_folder->filePath(QStringLiteral("NYKCONF.xml"));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
        file.close();
        QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0666) == 0);
        if (closedFolder)
            QVERIFY(m_folder->close());
    }

    bool replace(const QByteArray &bytes, bool closedFolder, QString *error)
    {
        std::optional<AsOtherUser> other;
        if (closedFolder)
            other.emplace();
        return replaceFileContents(m_path, bytes, error);
    }

    QStringList filesInFolder() const
    {
        return QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private slots:
    void cleanup() { m_folder.reset(); }

    void replacesTheWholeContents_data()
    {
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        for (const bool closed : {false, true}) {
            const char *folder = closed ? "closed folder" : "open folder";
            QTest::addRow("%s, longer", folder) << closed << 40 << 400;
            QTest::addRow("%s, shorter", folder) << closed << 1000 << 400;
            QTest::addRow("%s, same length", folder) << closed << 400 << 400;
            QTest::addRow("%s, empty file", folder) << closed << 0 << 400;
        }
    }

    void replacesTheWholeContents()
    {
        QFETCH(bool, closedFolder);
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        makeFile(pattern('a', oldSize), closedFolder);
        const FileState before = stateOf(m_path);
        const QByteArray bytes = pattern('A', newSize);

        QString error;
        QVERIFY(replace(bytes, closedFolder, &error));
        QCOMPARE(error, QString());
        const FileState after = stateOf(m_path);
        QCOMPARE(after.bytes, bytes);
        QCOMPARE(after.mode, before.mode);
        if (closedFolder)
            QCOMPARE(after.inode, before.inode);
        QCOMPARE(filesInFolder(), QStringList({"NYKCONF.xml"}));
    }

    // Rewritten in place, a file keeps aside only the old bytes it overwrites,
    // however large it was.
    void keepsAsideOnlyWhatItOverwrites()
    {
        makeFile(QByteArray(), false);
        QFile file(m_path);
        QVERIFY(file.resize(qint64(1) << 30)); // sparse: takes no room on the disk
        QVERIFY(m_folder->close());
        struct rusage usage = {};
        getrusage(RUSAGE_SELF, &usage);
        const long peakBefore = usage.ru_maxrss;

        QString error;
        QVERIFY(replace(pattern('A', 400), true, &error));
        getrusage(RUSAGE_SELF, &usage);
        QVERIFY2(usage.ru_maxrss - peakBefore < 64 * 1024,
                 qPrintable(QString::number(usage.ru_maxrss - peakBefore)));
        QCOMPARE(stateOf(m_path).bytes, pattern('A', 400));
    }

    // A full disk: the bytes that do not fit are refused by the system.
    void fullDiskKeepsTheOldBytes_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::newRow("open folder") << 0755;
        QTest::newRow("closed folder") << 0555;
    }

    void fullDiskKeepsTheOldBytes()
    {
        QFETCH(int, folderMode);
        const QString report = onAFullDisk(mode_t(folderMode), pattern('a', 1000), pattern('A', 12000));
        if (report.isEmpty())
            QSKIP("This system gives a process no user namespace of its own.");
        QCOMPARE(report, QStringLiteral("No space left on device | old bytes kept | NYKCONF.xml"));
    }

    // A link is followed to its file, which is rewritten in its own folder,
    // closed or not; the link stays a link.
    void followsALinkIntoAClosedFolder()
    {
        makeFile(pattern('a', 40), true);
        ClosedFolder linkFolder;
        QVERIFY(linkFolder.isValid());
        // open to whoever writes, the other user too
        QVERIFY(::chmod(QFile::encodeName(linkFolder.path()).constData(), 0777) == 0);
        const QString link = linkFolder.filePath(QStringLiteral("link.xml"));
        QVERIFY(QFile::link(m_path, link));
        const QByteArray bytes = pattern('A', 400);

        QString error;
        bool replaced = false;
        {
            AsOtherUser other;
            replaced = replaceFileContents(link, bytes, &error);
        }
        QCOMPARE(error, QString());
        QVERIFY(replaced);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(stateOf(m_path).bytes, bytes);
    }

    // A file-size limit (ulimit -f) stands for a full disk or a quota: the
    // system refuses the bytes past it. The old bytes stay, no temporary file
    // is left, and the reason is the system's own. A limit that drops further
    // once a write has failed (as a card that fails for good) can keep the old
    // bytes from going back: then the reason says so.
    void cutShortKeepsTheOldBytes_data()
    {
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("limitAfterFault"); // 0: the limit stays
        QTest::addColumn<QString>("reason");
        const QString tooLarge = QStringLiteral("File too large");
        const QString damaged =
            tooLarge + QStringLiteral(". The old content could not be restored; the file may be damaged.");
        QTest::newRow("open folder, file grows") << false << 40 << 0 << tooLarge;
        QTest::newRow("open folder, file shrinks") << false << 1000 << 0 << tooLarge;
        QTest::newRow("closed folder, file grows") << true << 40 << 0 << tooLarge;
        QTest::newRow("closed folder, file shrinks") << true << 1000 << 0 << tooLarge;
        // The new length is refused before a byte is written: nothing to put back.
        QTest::newRow("closed folder, file grows, card fails for good") << true << 40 << 10 << tooLarge;
        QTest::newRow("closed folder, file shrinks, card fails for good") << true << 1000 << 100 << damaged;
    }

    void cutShortKeepsTheOldBytes()
    {
        QFETCH(bool, closedFolder);
        QFETCH(int, oldSize);
        QFETCH(int, limitAfterFault);
        QFETCH(QString, reason);
        const QByteArray old = pattern('a', oldSize);
        makeFile(old, closedFolder);
        const QByteArray bytes = pattern('A', 400);

        QString error;
        bool replaced = true;
        {
            FileSizeLimit limit(300, rlim_t(limitAfterFault));
            replaced = replace(bytes, closedFolder, &error);
        }
        QVERIFY(!replaced);
        QCOMPARE(error, reason);
        if (reason.endsWith(QStringLiteral("damaged.")))
            // The write stopped at 300 bytes, and only the first 100 went back.
            QCOMPARE(stateOf(m_path).bytes, old.left(100) + bytes.mid(100, 200) + old.mid(300));
        else
            QCOMPARE(stateOf(m_path).bytes, old);
        QCOMPARE(filesInFolder(), QStringList({"NYKCONF.xml"}));
    }
};

QTEST_GUILESS_MAIN(TestFileReplace)
#include "tst_filereplace.moc"

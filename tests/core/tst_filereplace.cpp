#include "../support/WriteObstacles.h"
#include "FileReplace.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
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

// A child's report that starts so is the reason why the system did not let
// it do its work.
const QString skipMark = QStringLiteral("skip: ");

// What a child did, and what its watch saw at its system calls.
struct ChildRun
{
    QString report;
    int stops = 0;      // system calls entered or left under the watch
    QString firstWrong; // what the watch found first

    bool skipped() const { return report.startsWith(skipMark); }
    QString skipReason() const { return report.mid(skipMark.size()); }
};

// In a child run with a watch: from here on, the watch looks at every system
// call the child enters and leaves.
void startWatch()
{
    raise(SIGUSR2);
}

// Runs work in a forked child and returns the text work returned. With
// watch, the parent traces the child and, once the child has called
// startWatch(), calls watch(child) whenever the child enters or leaves a
// system call. A kill lands between two such moments or within a call, and
// a call that writes no more than a page is not cut by a kill: so the watch
// sees every file a kill can leave, but for writes of more than a page.
ChildRun inChild(const std::function<QString()> &work, const std::function<QString(pid_t)> &watch = {})
{
    ChildRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        run.report = QStringLiteral("no pipe");
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        QString report;
        if (watch && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            report = skipMark + QStringLiteral("This system lets no process trace its child (ptrace: %1).")
                                    .arg(QString::fromLocal8Bit(strerror(errno)));
        else if (watch && raise(SIGSTOP) != 0)
            report = QStringLiteral("the child did not stop");
        else
            report = work();
        const QByteArray bytes = report.toUtf8();
        _exit(::write(pipeEnds[1], bytes.constData(), size_t(bytes.size())) == bytes.size() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    int status = 0;
    if (watch) {
        bool traced = false, watching = false;
        while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
            int signal = 0;
            const int stop = WSTOPSIG(status);
            if (stop == (SIGTRAP | 0x80)) {
                if (watching) {
                    ++run.stops;
                    if (run.firstWrong.isEmpty())
                        run.firstWrong = watch(pid);
                }
            } else if (stop == SIGSTOP && !traced) {
                traced =
                    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0;
                if (!traced)
                    break;
            } else if (stop == SIGUSR2 && !watching) {
                watching = true;
            } else {
                signal = stop; // the work's own, as SIGXFSZ
            }
            if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0)
                break;
        }
        if (WIFSTOPPED(status)) { // the trace broke off: the child would wait for ever
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(pipeEnds[0]);
    if (!watch)
        waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.report = QStringLiteral("the child ended abnormally");
    else
        run.report = QString::fromUtf8(report);
    return run;
}

// The file as the watched child sees it, in its own mount namespace too.
QByteArray seenBy(pid_t child, const QString &path)
{
    QFile file(QStringLiteral("/proc/%1/root%2").arg(child).arg(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Whether the file holds the given bytes, perhaps followed by blanks.
bool holds(const QByteArray &file, const QByteArray &bytes)
{
    return file.startsWith(bytes) &&
           std::all_of(file.cbegin() + bytes.size(), file.cend(), [](char c) { return c == ' '; });
}

// Where the file leaves the old or the new bytes, for a failure message.
QString describe(const QByteArray &file, const QByteArray &old, const QByteArray &bytes)
{
    const auto common = [&file](const QByteArray &other) {
        qsizetype n = 0;
        while (n < file.size() && n < other.size() && file.at(n) == other.at(n))
            ++n;
        return n;
    };
    const qsizetype fromOld = common(old), fromNew = common(bytes);
    const qsizetype n = std::max(fromOld, fromNew);
    return QStringLiteral("%1 bytes: the first %2 of the %3 bytes, then %4")
        .arg(file.size())
        .arg(n)
        .arg(fromNew >= fromOld ? QStringLiteral("new") : QStringLiteral("old"))
        .arg(n < file.size() ? QString::fromLatin1(file.mid(n, 12).toHex(' ')) : QStringLiteral("nothing"));
}

// Gives the process a disk of its own at the folder `where`: a 64 KiB tmpfs
// in a user and mount namespace of its own, which needs no root. Empty when
// it has one, else why the system refused it. For a test of that refusal,
// NYK_TEST_REFUSE_STEP names a step to fail as such a system fails it
// (unshare, setgroups, uid_map, gid_map, mount).
QString mountSmallDisk(const QString &where)
{
    const QByteArray uid = QByteArray::number(geteuid()), gid = QByteArray::number(getegid());
    const auto writeProc = [](const char *path, const QByteArray &text) {
        const int fd = ::open(path, O_WRONLY);
        const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        errno = error;
        return written;
    };
    const std::pair<const char *, std::function<bool()>> steps[] = {
        {"unshare", [] { return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0; }},
        {"setgroups", [&] { return writeProc("/proc/self/setgroups", "deny"); }},
        {"uid_map", [&] { return writeProc("/proc/self/uid_map", "0 " + uid + " 1"); }},
        {"gid_map", [&] { return writeProc("/proc/self/gid_map", "0 " + gid + " 1"); }},
        {"mount",
         [&] { return mount("none", QFile::encodeName(where).constData(), "tmpfs", 0, "size=64k") == 0; }},
    };
    const QByteArray refused = qgetenv("NYK_TEST_REFUSE_STEP");
    for (const auto &[name, step] : steps) {
        const bool done = refused != name && step();
        if (!done)
            return QStringLiteral("This system gives a process no disk of its own (%1: %2).")
                .arg(QLatin1String(name), QString::fromLocal8Bit(strerror(refused == name ? EPERM : errno)));
    }
    return QString();
}

// Gives up the capabilities the namespace gave, so that a folder's mode holds.
bool dropCapabilities()
{
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct none[2] = {};
    return syscall(SYS_capset, &header, none) == 0;
}

// On a disk that is full but for one page, in a folder of the given mode:
// replaces the old bytes of the file NYKCONF.xml with bytes and reports the
// reason, whether the old bytes stayed and the files in the folder. The
// watch flags the first moment at which the file held anything but the old
// bytes.
ChildRun onAFullDisk(mode_t folderMode, const QByteArray &old, const QByteArray &bytes)
{
    QTemporaryDir disk;
    if (!disk.isValid()) {
        ChildRun run;
        run.report = QStringLiteral("no folder for the disk");
        return run;
    }
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString path = folder + QStringLiteral("/NYKCONF.xml");
    const auto work = [&]() -> QString {
        if (const QString refused = mountSmallDisk(disk.path()); !refused.isEmpty())
            return skipMark + refused;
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

        startWatch();
        QString error;
        if (replaceFileContents(path, bytes, &error))
            return QStringLiteral("replaced");
        QFile file(path);
        const bool kept = file.open(QIODevice::ReadOnly) && file.readAll() == old;
        return QStringList({error, kept ? QStringLiteral("old bytes kept") : QStringLiteral("old bytes lost"),
                            QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(','))})
            .join(QStringLiteral(" | "));
    };
    return inChild(work, [&](pid_t child) {
        const QByteArray file = seenBy(child, path);
        return file == old ? QString() : describe(file, old, bytes);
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
        QTest::addColumn<int>("sizeLimit"); // 0: none
        for (const bool closed : {false, true}) {
            const char *folder = closed ? "closed folder" : "open folder";
            QTest::addRow("%s, longer", folder) << closed << 40 << 400 << 0;
            QTest::addRow("%s, shorter", folder) << closed << 1000 << 400 << 0;
            QTest::addRow("%s, same length", folder) << closed << 400 << 400 << 0;
            QTest::addRow("%s, empty file", folder) << closed << 0 << 400 << 0;
            // The new bytes fit under the limit; the old file reaches past it.
            QTest::addRow("%s, shorter, file-size limit between", folder) << closed << 1000 << 400 << 700;
        }
    }

    void replacesTheWholeContents()
    {
        QFETCH(bool, closedFolder);
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(int, sizeLimit);
        if (closedFolder)
            NYK_SKIP_UNLESS_OTHER_USER();
        makeFile(pattern('a', oldSize), closedFolder);
        const FileState before = stateOf(m_path);
        const QByteArray bytes = pattern('A', newSize);

        QString error;
        bool replaced = false;
        int refusedWrites = 0;
        {
            std::optional<FileSizeLimit> limit;
            if (sizeLimit > 0)
                limit.emplace(rlim_t(sizeLimit));
            replaced = replace(bytes, closedFolder, &error);
            refusedWrites = FileSizeLimit::faults();
        }
        QCOMPARE(error, QString());
        QVERIFY(replaced);
        QCOMPARE(refusedWrites, 0); // not even one that was then undone
        const FileState after = stateOf(m_path);
        QCOMPARE(after.bytes, bytes);
        QCOMPARE(after.mode, before.mode);
        if (closedFolder)
            QCOMPARE(after.inode, before.inode);
        QCOMPARE(filesInFolder(), QStringList({"NYKCONF.xml"}));
    }

    // A process killed while it saves leaves the old bytes or the new ones,
    // perhaps followed by blanks: the file is looked at whenever the saving
    // process enters or leaves a system call. The file neither grows before
    // the new bytes are written nor keeps the end of a longer old file after
    // them. (A kill within a write of more than a page is not seen here.)
    void aKillLeavesTheOldOrTheNewBytes_data()
    {
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        for (const bool closed : {false, true}) {
            const char *folder = closed ? "closed folder" : "open folder";
            QTest::addRow("%s, grows within a page", folder) << closed << 1000 << 1500;
            QTest::addRow("%s, shrinks within a page", folder) << closed << 1500 << 1000;
            QTest::addRow("%s, same length", folder) << closed << 1000 << 1000;
            QTest::addRow("%s, grows over pages", folder) << closed << 3000 << 9000;
            QTest::addRow("%s, shrinks over pages", folder) << closed << 9000 << 3000;
            QTest::addRow("%s, empty file", folder) << closed << 0 << 1000;
        }
    }

    void aKillLeavesTheOldOrTheNewBytes()
    {
        QFETCH(bool, closedFolder);
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        if (closedFolder)
            NYK_SKIP_UNLESS_OTHER_USER();
        const QByteArray old = pattern('a', oldSize), bytes = pattern('A', newSize);
        makeFile(old, closedFolder);
        const FileState before = stateOf(m_path);

        const ChildRun run = inChild(
            [&] {
                std::optional<AsOtherUser> other;
                if (closedFolder)
                    other.emplace();
                startWatch();
                QString error;
                return replaceFileContents(m_path, bytes, &error) ? QStringLiteral("replaced") : error;
            },
            [&](pid_t) {
                const QByteArray file = stateOf(m_path).bytes;
                return holds(file, old) || holds(file, bytes) ? QString() : describe(file, old, bytes);
            });
        if (run.skipped())
            QSKIP(qPrintable(run.skipReason()));
        QCOMPARE(run.report, QStringLiteral("replaced"));
        QCOMPARE(run.firstWrong, QString());
        QVERIFY2(run.stops > 10, qPrintable(QString::number(run.stops)));
        const FileState after = stateOf(m_path);
        QCOMPARE(after.bytes, bytes);
        if (closedFolder)
            QCOMPARE(after.inode, before.inode);
        QCOMPARE(filesInFolder(), QStringList({"NYKCONF.xml"}));
    }

    // Rewritten in place, a file keeps aside only the old bytes it overwrites,
    // however large it was.
    void keepsAsideOnlyWhatItOverwrites()
    {
        NYK_SKIP_UNLESS_OTHER_USER();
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

    // A full disk: the bytes that do not fit are refused by the system,
    // before a byte is written: at no moment does the file hold any other
    // bytes than the old ones.
    void fullDiskKeepsTheOldBytes_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::newRow("open folder") << 0755;
        QTest::newRow("closed folder") << 0555;
    }

    void fullDiskKeepsTheOldBytes()
    {
        QFETCH(int, folderMode);
        const ChildRun run = onAFullDisk(mode_t(folderMode), pattern('a', 1000), pattern('A', 12000));
        if (run.skipped())
            QSKIP(qPrintable(run.skipReason()));
        QCOMPARE(run.report, QStringLiteral("No space left on device | old bytes kept | NYKCONF.xml"));
        QCOMPARE(run.firstWrong, QString());
        QVERIFY2(run.stops > 10, qPrintable(QString::number(run.stops)));
    }

    // A link is followed to its file, which is rewritten in its own folder,
    // closed or not; the link stays a link.
    void followsALinkIntoAClosedFolder()
    {
        NYK_SKIP_UNLESS_OTHER_USER();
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
        if (closedFolder)
            NYK_SKIP_UNLESS_OTHER_USER();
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

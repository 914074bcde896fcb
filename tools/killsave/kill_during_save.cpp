// Kills a process with SIGKILL at random moments while it saves a parameter
// file in a folder it may not write (so the file is rewritten in place), and
// counts what each kill left: the old document, the new one (either perhaps
// followed by blanks, which read the same), or a torn file.
//
//   kill_during_save [--kills N] [--seed S] FOLDER...
//
// Each FOLDER (say /tmp on a disk, /dev/shm on tmpfs) takes a folder of its
// own for the run, with files under a page and larger, and new documents
// shorter and longer than the old. Run as root, the saving process acts as
// the user nobody; run as another user, it saves in a folder of mode 0555.
// A stress tool, run by hand: its counts depend on the machine and its load.
// It ends with 1 when a kill left a torn file. A kill can still cut a write
// of more than a page: the column "torn:write cut at a page" counts those.
#include "FileReplace.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "kill_during_save: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

// A parameter document of about `size` bytes whose values all differ from
// those of a document made with another `value`.
QByteArray document(int size, char value)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NykConf>\n";
    const QByteArray end = "</NykConf>\n";
    for (int k = 0; xml.size() + end.size() < size; ++k) {
        const QByteArray key = "TRIG_PAR" + QByteArray::number(k);
        const int room = size - int(xml.size() + end.size()) - 2 * int(key.size()) - 8;
        xml += "  <" + key + ">" + QByteArray(std::clamp(room, 1, 40), value) + "</" + key + ">\n";
    }
    return xml + end;
}

bool readFile(const std::string &path, QByteArray &bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    bytes.clear();
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return true;
}

void writeFile(const std::string &path, const QByteArray &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::close(fd) != 0)
        fail("cannot write " + path);
    if (::chmod(path.c_str(), 0666) != 0) // whatever the umask
        fail("cannot open " + path + " to all");
}

bool blanks(const QByteArray &bytes, qsizetype from)
{
    return std::all_of(bytes.cbegin() + from, bytes.cend(), [](char c) { return c == ' '; });
}

// What a kill left, by the names of the table's columns.
std::string classify(const QByteArray &file, const QByteArray &old, const QByteArray &bytes)
{
    if (file == old)
        return "old";
    if (file == bytes)
        return "new";
    if (file.startsWith(old) && blanks(file, old.size()))
        return "old+blanks";
    if (file.startsWith(bytes) && blanks(file, bytes.size()))
        return "new+blanks";
    if (file.startsWith(old) &&
        std::all_of(file.cbegin() + old.size(), file.cend(), [](char c) { return !c; }))
        return "torn:old+NUL";
    if (file.startsWith(bytes) && file.size() == old.size() &&
        file.mid(bytes.size()) == old.mid(bytes.size()))
        return "torn:new+old tail";
    // A write cut by the kill at a page: the first pages of what was written
    // (the new bytes, perhaps followed by blanks), then the old bytes.
    const QByteArray padded = bytes + QByteArray(std::max<qsizetype>(0, old.size() - bytes.size()), ' ');
    for (qsizetype cut = 4096; cut < padded.size(); cut += 4096) {
        for (const QByteArray &written : {bytes, padded}) {
            if (file == written.left(cut) + old.mid(cut))
                return "torn:write cut at a page";
        }
    }
    return "torn:other";
}

// The saving process: it says when it starts, saves, and says when it has
// saved.
pid_t startSaving(const std::string &path, const QByteArray &bytes, int &ready)
{
    int ends[2];
    if (::pipe(ends) != 0)
        fail("no pipe");
    const pid_t pid = fork();
    if (pid < 0)
        fail("cannot fork");
    if (pid == 0) {
        ::close(ends[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const char go = 'g';
        if (::write(ends[1], &go, 1) != 1)
            _exit(4);
        QString error;
        const bool saved = replaceFileContents(QString::fromStdString(path), bytes, &error);
        const char done = 'd';
        _exit(saved && ::write(ends[1], &done, 1) == 1 ? 0 : 1);
    }
    ::close(ends[1]);
    ready = ends[0];
    return pid;
}

void awaitStart(int ready)
{
    char go = 0;
    if (::read(ready, &go, 1) != 1)
        fail("the saving process did not start");
}

// How long a save takes, from its start to its end (not that of the
// process), as the median of a few that are not killed: the longest would be
// that of a save the machine's load held up.
Clock::duration saveTime(const std::string &path, const QByteArray &old, const QByteArray &bytes)
{
    std::vector<Clock::duration> times;
    struct stat before = {}, after = {};
    for (int i = 0; i < 21; ++i) {
        writeFile(path, old);
        if (::stat(path.c_str(), &before) != 0)
            fail("cannot look at " + path);
        int ready = -1;
        const pid_t pid = startSaving(path, bytes, ready);
        awaitStart(ready);
        const Clock::time_point start = Clock::now();
        char done = 0;
        if (::read(ready, &done, 1) == 1)
            times.push_back(Clock::now() - start);
        ::close(ready);
        int status = 0;
        waitpid(pid, &status, 0);
        QByteArray file;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !readFile(path, file) || file != bytes) {
            errno = 0;
            fail("a save that was not killed failed (status " + std::to_string(status) + ")");
        }
        if (::stat(path.c_str(), &after) != 0 || after.st_ino != before.st_ino) {
            errno = 0;
            fail("the file was replaced, not rewritten in place: the saving process may write the folder");
        }
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

struct Case
{
    const char *name;
    int oldSize;
    int newSize;
};

std::string fileSystem(const std::string &folder)
{
    struct statfs info = {};
    if (statfs(folder.c_str(), &info) != 0)
        fail("cannot look at " + folder);
    switch (info.f_type) {
    case EXT4_SUPER_MAGIC:
        return "ext4";
    case TMPFS_MAGIC:
        return "tmpfs";
    case BTRFS_SUPER_MAGIC:
        return "btrfs";
    case XFS_SUPER_MAGIC:
        return "xfs";
    case MSDOS_SUPER_MAGIC:
        return "vfat";
    default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "fs 0x%lx", long(info.f_type));
        return hex;
    }
    }
}
} // namespace

int main(int argc, char *argv[])
{
    int kills = 300;
    unsigned seed = std::random_device{}();
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--kills" && i + 1 < argc)
            kills = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (!arg.empty() && arg[0] != '-')
            folders.push_back(arg);
        else {
            std::fprintf(stderr, "usage: %s [--kills N] [--seed S] FOLDER...\n", argv[0]);
            return 2;
        }
    }
    if (folders.empty() || kills < 1) {
        std::fprintf(stderr, "usage: %s [--kills N] [--seed S] FOLDER...\n", argv[0]);
        return 2;
    }
    std::mt19937 random(seed);
    std::printf("seed %u, %d kills per row, saving as %s\n", seed, kills,
                geteuid() == 0 ? "the user nobody" : "this user");

    const Case cases[] = {
        {"under a page, shorter", 3000, 2000},
        {"under a page, longer", 2000, 3000},
        {"10 pages, shorter", 40000, 24000},
        {"10 pages, longer", 24000, 40000},
    };
    const char *columns[] = {"old",
                             "old+blanks",
                             "new",
                             "new+blanks",
                             "torn:old+NUL",
                             "torn:new+old tail",
                             "torn:write cut at a page",
                             "torn:other"};
    std::printf("%-6s %-22s %8s %7s", "fs", "case", "save us", "killed");
    for (const char *column : columns)
        std::printf(" %s", column);
    std::printf(" | torn\n");
    int tornInAll = 0;
    for (const std::string &base : folders) {
        std::string folder = base + "/kill_during_save.XXXXXX";
        if (!mkdtemp(folder.data()))
            fail("cannot make a folder in " + base);
        const std::string path = folder + "/NYKCONF.xml";
        for (const Case &c : cases) {
            const QByteArray old = document(c.oldSize, 'o'), bytes = document(c.newSize, 'n');
            ::chmod(folder.c_str(), 0755);
            writeFile(path, old);
            if (::chmod(folder.c_str(), 0555) != 0) // closed: the file is rewritten in place
                fail("cannot close " + folder);
            const Clock::duration median = saveTime(path, old, bytes);
            std::uniform_int_distribution<long long> delay(0, std::chrono::nanoseconds(median).count());
            std::map<std::string, int> counts;
            int killed = 0, torn = 0;
            for (int k = 0; k < kills; ++k) {
                writeFile(path, old);
                int ready = -1;
                const pid_t pid = startSaving(path, bytes, ready);
                awaitStart(ready);
                const Clock::time_point until = Clock::now() + std::chrono::nanoseconds(delay(random));
                while (Clock::now() < until) {
                }
                kill(pid, SIGKILL);
                ::close(ready);
                int status = 0;
                waitpid(pid, &status, 0);
                if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                    ++killed;
                QByteArray file;
                if (!readFile(path, file))
                    fail("cannot read " + path);
                const std::string kind = classify(file, old, bytes);
                ++counts[kind];
                torn += kind.rfind("torn", 0) == 0;
            }
            std::printf("%-6s %-22s %8lld %7d", fileSystem(folder).c_str(), c.name,
                        (long long)std::chrono::duration_cast<std::chrono::microseconds>(median).count(),
                        killed);
            for (const char *column : columns)
                std::printf(" %*d", int(std::strlen(column)), counts[column]);
            std::printf(" | %d\n", torn);
            std::fflush(stdout);
            tornInAll += torn;
        }
        ::chmod(folder.c_str(), 0755);
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
    return tornInAll ? 1 : 0;
}

/*
 * Walks an absolute path one folder at a time from "/", opening each step relative to the
 * descriptor of the folder above with links never followed, making a missing folder with mode
 * 0700, and checks each folder's type, owner and write bits before going on. A Descriptor holds
 * the folder reached so far and closes it when replaced or when the walk ends. The first failure
 * stops the walk and reports the path reached with the reason.
 */
#include "PrivateFolder.h"

#ifdef Q_OS_UNIX
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A descriptor that is closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY(Descriptor)

    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// A folder is only passed through, never read: where the system can, it is opened for its
// path alone, so that a folder the user may enter but not list does not stop the walk.
#ifdef O_PATH
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

// Why the folder is not safe on the path, or nothing.
QString unsafeBecause(const struct stat &info, bool last)
{
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("a link");
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("not a folder");
    const uid_t user = ::geteuid();
    // Root may own a folder above the last; the last must be the user's own.
    if (info.st_uid != user && (last || info.st_uid != 0))
        return QStringLiteral("owned by another user");
    // Group or other write is borne only on a sticky folder that is not the last, as with /tmp.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (last || (info.st_mode & S_ISVTX) == 0))
        return QStringLiteral("writable by others");
    return QString();
}

QString systemError(const char *what, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}
} // namespace

bool makePrivateFolder(const QString &folder, QString *refusal)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    // reached grows by one name per step, so a refusal names the folder where the walk stopped,
    // such as "/tmp/a: a link".
    QByteArray reached = "/";
    const auto refuse = [&](const QString &why) {
        if (refusal)
            *refusal = QFile::decodeName(reached) + QStringLiteral(": ") + why;
        return false;
    };
    // A NUL byte would cut the name short at the system calls.
    if (!path.startsWith('/') || path.contains('\0'))
        return refuse(QStringLiteral("not an absolute path"));

    // cleanPath leaves no empty names or trailing slash, so "/a/b" splits into "a" and "b"; "/"
    // alone gives no names.
    const QList<QByteArray> names = path == "/" ? QList<QByteArray>() : path.mid(1).split('/');
    Descriptor current(::open("/", FolderFlags));
    if (current.get() < 0)
        return refuse(systemError("cannot be opened", errno));
    const auto safe = [&](bool last) {
        struct stat info;
        if (::fstat(current.get(), &info) != 0)
            return refuse(systemError("cannot be read", errno));
        const QString why = unsafeBecause(info, last);
        return why.isEmpty() || refuse(why);
    };
    // "/" is checked first, and counts as the last folder only when the path is "/" itself.
    if (!safe(names.isEmpty()))
        return false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray &name = names.at(i);
        reached += (i > 0 ? "/" : "") + name;
        int fd = ::openat(current.get(), name.constData(), FolderFlags);
        if (fd < 0 && errno == ENOENT) {
            // EEXIST is accepted because another process may make the folder between openat and
            // mkdirat.
            if (::mkdirat(current.get(), name.constData(), S_IRWXU) != 0 && errno != EEXIST)
                return refuse(systemError("cannot be made", errno));
            // Whoever made it in the meantime, it is checked like any other.
            fd = ::openat(current.get(), name.constData(), FolderFlags);
        }
        if (fd < 0) {
            // errno is kept because fstatat may overwrite it.
            const int error = errno;
            struct stat entry;
            // O_NOFOLLOW makes a link fail to open, so the entry is looked at without following it
            // to name the reason.
            if (::fstatat(current.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISLNK(entry.st_mode))
                    return refuse(QStringLiteral("a link"));
                if (!S_ISDIR(entry.st_mode))
                    return refuse(QStringLiteral("not a folder"));
            }
            return refuse(systemError("cannot be opened", error));
        }
        // The folder above is closed only once the next is open, so each step is taken from a
        // folder that was checked.
        current.reset(fd);
        if (!safe(i == names.size() - 1))
            return false;
    }
    if (refusal)
        refusal->clear();
    return true;
}
#endif

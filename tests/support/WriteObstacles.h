#pragma once

// What keeps a save from writing as it would: a folder the user may not
// write, a file-size limit. Tests pass whoever runs them: a folder's mode
// closes it to an ordinary user, but root is denied nothing by a mode, so
// root meets the closed folder as another user.
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder of its own, open while the test makes its files and closed
// (mode 0555) by close(): then no file can be added beside them.
class ClosedFolder
{
public:
    ClosedFolder() { setMode(0755); }  // the other user reaches the files inside
    ~ClosedFolder() { setMode(0755); } // opened again, so that it can be removed
    Q_DISABLE_COPY(ClosedFolder)

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    bool close() { return setMode(0555); }

private:
    bool setMode(mode_t mode) { return ::chmod(QFile::encodeName(m_dir.path()).constData(), mode) == 0; }

    QTemporaryDir m_dir;
};

// While it lives, a process that runs as root acts as the user nobody, whom
// the mode of a closed folder denies; any other user stays as it is. A file
// that user is to write needs mode 0666. A test skips first with
// NYK_SKIP_UNLESS_OTHER_USER() where the system lets root act as no other
// user (a user namespace that maps one user, as unshare -r makes).
class AsOtherUser
{
public:
    AsOtherUser() : m_root(geteuid() == 0)
    {
        if (m_root && (setegid(65534) != 0 || seteuid(65534) != 0))
            qFatal("cannot act as the user nobody: %s", qPrintable(refusal()));
    }
    ~AsOtherUser()
    {
        if (m_root && (seteuid(0) != 0 || setegid(0) != 0))
            qFatal("cannot act as root again");
    }
    Q_DISABLE_COPY(AsOtherUser)

    // Why root cannot act as the user nobody here; empty where it can, or
    // where the process is not root and needs no other user.
    static QString refusal()
    {
        static const QString reason = []() -> QString {
            if (geteuid() != 0)
                return QString();
            const auto refused = [](const char *call) {
                return QStringLiteral("This system lets root act as no other user (%1: %2).")
                    .arg(QLatin1String(call), QString::fromLocal8Bit(strerror(errno)));
            };
            if (setegid(65534) != 0)
                return refused("setegid");
            if (seteuid(65534) != 0) {
                const QString why = refused("seteuid");
                if (setegid(0) != 0)
                    qFatal("cannot act as root again");
                return why;
            }
            if (seteuid(0) != 0 || setegid(0) != 0)
                qFatal("cannot act as root again");
            return QString();
        }();
        return reason;
    }

private:
    const bool m_root;
};

#define NYK_SKIP_UNLESS_OTHER_USER()                                                                         \
    do {                                                                                                     \
        if (!AsOtherUser::refusal().isEmpty())                                                               \
            QSKIP(qPrintable(AsOtherUser::refusal()));                                                       \
    } while (false)

// While it lives, the process writes no file past `bytes` (as under ulimit
// -f): such a write fails with EFBIG instead of ending the process, and
// faults() counts it. With `afterFault`, the first write that fails lowers
// the limit to that many bytes, as a card that, once it has failed, takes
// nothing more.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes, rlim_t afterFault = 0)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        struct sigaction action = {};
        s_afterFault = afterFault;
        s_faults = 0;
        action.sa_handler = fault;
        sigemptyset(&action.sa_mask);
        sigaction(SIGXFSZ, &action, &m_savedAction);
        struct rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            qFatal("cannot set a file-size limit");
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        sigaction(SIGXFSZ, &m_savedAction, nullptr);
    }
    Q_DISABLE_COPY(FileSizeLimit)

    // The writes the limit has refused so far.
    static int faults() { return s_faults; }

private:
    static void fault(int)
    {
        ++s_faults;
        if (!s_afterFault)
            return;
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = s_afterFault;
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    static inline volatile sig_atomic_t s_faults = 0;
    static inline rlim_t s_afterFault = 0;
    struct rlimit m_saved;
    struct sigaction m_savedAction;
};

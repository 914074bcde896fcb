#pragma once

// Other users, for the tests of what they can do to a user's folders. Only a process that runs
// as root can give folders to other users and act as them; where it cannot (an ordinary user,
// a user namespace that maps root alone), the tests that need them skip with the reason.
#include <QString>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace OtherUser {
// Ids that no account needs to have: they only own the tests' folders.
constexpr uid_t Nobody = 65534;
constexpr uid_t Stranger = 65533;

struct Identity
{
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// Runs work in a forked child, as the given user where one is given, and returns work's answer
// (0 to 254); -1 when the child could not become that user or did not end normally. In the
// child of a process with threads of its own, work keeps to system calls: another thread may
// have held a lock of Qt's when the process was forked.
inline int inChild(const std::optional<Identity> &who, const std::function<int()> &work)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (who && (::setgroups(who->groups.size(), who->groups.data()) != 0 ||
                    ::setresgid(who->gid, who->gid, who->gid) != 0 ||
                    ::setresuid(who->uid, who->uid, who->uid) != 0))
            ::_exit(255);
        ::_exit(work() & 0xff);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// Why this process cannot give folders to Nobody and Stranger and act as them; empty when it can.
inline QString unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can act as another user");
    QTemporaryFile probe;
    if (!probe.open())
        return QStringLiteral("no file to give away");
    for (const uid_t uid : {Nobody, Stranger}) {
        if (::fchown(probe.handle(), uid, uid) != 0)
            return QStringLiteral("the system maps no user %1: %2")
                .arg(uid)
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (inChild(Identity{uid, uid, {}}, [] { return 0; }) != 0)
            return QStringLiteral("cannot act as the user %1").arg(uid);
    }
    return QString();
}
} // namespace OtherUser

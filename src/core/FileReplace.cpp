#include "FileReplace.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
// A write cut short (a full disk, a file-size limit) returns what it wrote
// without a reason; writing the rest then fails with the system's own.
bool writeAll(QFileDevice &file, const QByteArray &bytes, qint64 *written = nullptr)
{
    qint64 done = 0;
    qint64 n = 0;
    while (done < bytes.size() && (n = file.write(bytes.constData() + done, bytes.size() - done)) > 0)
        done += n;
    if (written)
        *written = done;
    return done == bytes.size();
}

// The new file is made beside the old one and renamed over it once complete,
// so the old file stays whole until then.
bool replaceThroughTemporaryFile(const QString &fileName, const QByteArray &bytes, QString &error)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) && file.commit())
        return true;
    error = file.errorString();
    return false;
}

#ifdef Q_OS_UNIX
// No parameter file is longer (the reader refuses a longer one).
constexpr qint64 maxPaddedSize = 4 * 1024 * 1024;

bool mayNotWriteFolder(const QString &fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    return faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Sets room aside for the first `length` bytes without changing the file's
// length, so that a full disk fails before a byte is written and a kill
// leaves no file grown with zeros. Where the file system sets no room aside,
// the write goes ahead without: a write that fails is undone all the same.
int reserve(int fd, qint64 length)
{
#ifdef Q_OS_LINUX
    if (length > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return errno;
#else
    Q_UNUSED(fd);
    Q_UNUSED(length);
#endif
    return 0;
}

// The file-size limit (ulimit -f) of the process, or -1 where there is none.
qint64 fileSizeLimit()
{
    struct rlimit limit = {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(std::min<rlim_t>(limit.rlim_cur, rlim_t(std::numeric_limits<qint64>::max())));
}

// Puts the old bytes back over the first `changed` bytes of the file and
// gives it its old length.
bool restore(QFile &file, const QByteArray &old, qint64 changed, qint64 oldSize)
{
    return file.seek(0) && writeAll(file, old.left(changed)) && file.resize(oldSize) &&
           ::fsync(file.handle()) == 0;
}

// Room for the new bytes is set aside before anything is written, so a full
// disk fails while the file is still untouched; a write that fails later is
// undone with the old bytes it overwrote, which are all that is kept aside,
// however large the old file. A kill is not undone, so the file is never
// left with less than a whole document: a shorter one is written followed by
// blanks up to the old length, which read the same, and only then is the
// file cut to its new length.
bool rewriteInPlace(const QString &fileName, const QByteArray &bytes, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    const qint64 oldSize = file.size();
    const qint64 limit = fileSizeLimit();
    // The blanks stop at a file-size limit, which the cut does not meet. A
    // file longer than any parameter file is cut without them: megabytes of
    // blanks would be written for a file that the editor does not read.
    qint64 length = bytes.size();
    if (oldSize > length && oldSize <= maxPaddedSize)
        length = limit < 0 ? oldSize : std::max(length, std::min(oldSize, limit));
    const QByteArray old = file.read(length);
    if (old.size() != std::min(oldSize, length)) {
        error = file.errorString();
        return false;
    }
    qint64 changed = 0; // the old bytes up to here may have been overwritten
    const auto fail = [&](const QString &cause) {
        error = cause;
        if (!restore(file, old, changed, oldSize))
            error += QStringLiteral(". The old content could not be restored; the file may be damaged.");
        return false;
    };
    // Set aside without changing the length, the room no longer meets a
    // file-size limit: a file that would grow past it is refused here.
    if (bytes.size() > oldSize && limit >= 0 && bytes.size() > limit)
        return fail(qt_error_string(EFBIG));
    if (const int e = reserve(file.handle(), length))
        return fail(qt_error_string(e));
    if (!file.seek(0))
        return fail(file.errorString());
    // Once the new bytes are all written, blanks the disk refused do not
    // matter: the cut takes them away.
    if (!writeAll(file, bytes + QByteArray(length - bytes.size(), ' '), &changed) && changed < bytes.size())
        return fail(file.errorString());
    if (bytes.size() < oldSize && !file.resize(bytes.size()))
        return fail(file.errorString());
    if (::fsync(file.handle()) != 0)
        return fail(qt_error_string(errno));
    return true;
}
#endif
} // namespace

bool replaceFileContents(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QString unused;
    QString &reason = error ? *error : unused;
#ifdef Q_OS_UNIX
    // A folder the user may not write (a shared or SD-card folder) takes no
    // temporary file: an existing file there is rewritten in place. As with
    // the temporary file, the folder is that of the file a link leads to.
    const QString existing = QFileInfo(fileName).canonicalFilePath();
    if (!existing.isEmpty() && mayNotWriteFolder(existing))
        return rewriteInPlace(existing, bytes, reason);
#endif
    return replaceThroughTemporaryFile(fileName, bytes, reason);
}

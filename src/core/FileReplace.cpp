#include "FileReplace.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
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
bool mayNotWriteFolder(const QString &fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    return faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

int reserve(int fd, qint64 length)
{
#ifdef Q_OS_MACOS
    // No posix_fallocate here: a write that fails is undone all the same.
    Q_UNUSED(fd);
    Q_UNUSED(length);
    return 0;
#else
    return length > 0 ? posix_fallocate(fd, 0, length) : 0;
#endif
}

// Puts the old bytes back over the first `changed` bytes of the file and
// gives it its old length.
bool restore(QFile &file, const QByteArray &old, qint64 changed, qint64 oldSize)
{
    return file.seek(0) && writeAll(file, old.left(changed)) && file.resize(oldSize) &&
           ::fsync(file.handle()) == 0;
}

// The new length is reserved before anything is written, so a full disk or a
// file-size limit fails while the file is still untouched; a write that fails
// later is undone with the old bytes it overwrote. The file is cut to its new
// length only once those are written, so only they are kept aside, however
// large the old file.
bool rewriteInPlace(const QString &fileName, const QByteArray &bytes, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    const qint64 oldSize = file.size();
    const QByteArray old = file.read(bytes.size());
    if (old.size() != std::min(oldSize, qint64(bytes.size()))) {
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
    if (const int e = reserve(file.handle(), bytes.size()))
        return fail(qt_error_string(e));
    if (!file.seek(0))
        return fail(file.errorString());
    if (!writeAll(file, bytes, &changed))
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

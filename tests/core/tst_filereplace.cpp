#include "../support/WriteObstacles.h"
#include "FileReplace.h"

#include <QDir>
#include <QtTest>
#include <optional>
#include <sys/stat.h>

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

// How much opening and saving a full NYKTOR C file in the shown window costs,
// beside the floor of parsing and writing the same bytes with the XML classes
// alone, on disk (where fsync dominates) and on tmpfs. Prints the figures;
// asserts nothing about time.
#include "ParamFileTestKit.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <vector>

using namespace kit;

namespace {
// Notes when the "Parameters saved" box begins to be made, and closes it as
// soon as it shows, so that the box is left out of the window's figure. The
// box's window is added to the form inside the box's base constructor, before
// any of the box is built.
class BoxCloser : public QObject
{
public:
    QElapsedTimer clock;
    qint64 madeAt = -1;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && madeAt < 0) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow())
                madeAt = clock.nsecsElapsed();
        } else if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
        }
        return false;
    }
};

void floorOnce(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader reader(in.readAll());
    QString root;
    QList<QPair<QString, QString>> values;
    while (reader.readNextStartElement()) {
        root = reader.name().toString();
        while (reader.readNextStartElement()) {
            const QString key = reader.name().toString();
            values.append({key, reader.readElementText()});
        }
    }
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(root);
    for (const auto &kv : values)
        writer.writeTextElement(kv.first, kv.second);
    writer.writeEndDocument();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(bytes) != bytes.size() ||
        !out.commit())
        qFatal("cannot write %s", qPrintable(path));
}

struct WindowTimes
{
    qint64 openSave; // TryOpenFile and SaveNykConf up to the box
    qint64 settle;   // the relayout and repaint that the event loop does after the open
};

// The times of one open and save; openSave is -1 when the box was not seen
// being made, so that no figure silently counts it.
WindowTimes windowOnce(TForm1 &form, const QString &path, BoxCloser &closer)
{
    closer.clock.start();
    form.TryOpenFile(path);
    const qint64 opened = closer.clock.nsecsElapsed();
    QCoreApplication::processEvents();
    const qint64 settled = closer.clock.nsecsElapsed();
    closer.madeAt = -1;
    form.SaveNykConf(path);
    const qint64 saved = closer.madeAt;
    return {saved < 0 ? -1 : opened + (saved - settled), settled - opened};
}

qint64 floorTimed(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    floorOnce(path);
    return timer.nsecsElapsed();
}

double medianMs(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]) / 1e6;
}
} // namespace

class BenchParamFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_diskDir;
    QTemporaryDir m_shmDir{QStringLiteral("/dev/shm/nykbench-XXXXXX")};
    QByteArray m_fixture;
    BoxCloser m_closer;

    QString windowPath(const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("window.xml")); }
    QString floorPath(const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("floor.xml")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_diskDir.isValid());
        m_fixture = readBytes(fixture(QStringLiteral("NYKCCONF.xml")));
        for (const QTemporaryDir *dir : {&m_diskDir, &m_shmDir}) {
            if (!dir->isValid())
                continue;
            writeBytes(windowPath(*dir), m_fixture);
            writeBytes(floorPath(*dir), m_fixture);
        }
        qApp->installEventFilter(&m_closer);
    }

    void openAndSaveInTheWindow()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString path = windowPath(m_diskDir);
        QBENCHMARK
        {
            QVERIFY(windowOnce(form, path, m_closer).openSave >= 0);
        }
        QCOMPARE(readBytes(path), m_fixture);
    }

    void parseAndWriteWithXmlAlone()
    {
        const QString path = floorPath(m_diskDir);
        QBENCHMARK
        {
            floorOnce(path);
        }
        QCOMPARE(readBytes(path), m_fixture);
    }

    // The window and the floor side by side, each the median of its runs.
    void figures()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const auto &[name, dir] :
             {std::pair<const char *, const QTemporaryDir *>{"disk", &m_diskDir}, {"tmpfs", &m_shmDir}}) {
            if (!dir->isValid()) {
                qInfo("%s: no folder, skipped", name);
                continue;
            }
            const QString window = windowPath(*dir);
            const QString floor = floorPath(*dir);
            windowOnce(form, window, m_closer);
            floorOnce(floor);
            constexpr int runs = 41;
            std::vector<qint64> openSaveNs, withSettleNs, floorNs;
            for (int i = 0; i < runs; ++i) {
                const WindowTimes times = windowOnce(form, window, m_closer);
                QVERIFY(times.openSave >= 0);
                openSaveNs.push_back(times.openSave);
                withSettleNs.push_back(times.openSave + times.settle);
                floorNs.push_back(floorTimed(floor));
            }
            const double openSaveMs = medianMs(openSaveNs);
            const double withSettleMs = medianMs(withSettleNs);
            const double floorMs = medianMs(floorNs);
            qInfo("%-5s XML floor %7.3f ms | open + save in the window, no box %7.3f ms, ratio %5.1f"
                  " | with the relayout and repaint after it %7.3f ms, ratio %5.1f",
                  name, floorMs, openSaveMs, openSaveMs / floorMs, withSettleMs, withSettleMs / floorMs);
            QCOMPARE(readBytes(window), m_fixture);
            QCOMPARE(readBytes(floor), m_fixture);
        }
    }
};

QTEST_MAIN(BenchParamFile)
#include "tst_paramfile_bench.moc"

// How much opening and saving a full NYKTOR C file in the window costs,
// beside the floor of parsing and writing the same bytes with the XML
// classes alone. Prints the figures; asserts nothing about time.
#include "ParamFileTestKit.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace kit;

namespace {
// Closes the "Parameters saved" box as soon as it shows.
class BoxCloser : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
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

void windowOnce(TForm1 &form, const QString &path)
{
    form.TryOpenFile(path);
    form.SaveNykConf(path);
}
} // namespace

class BenchParamFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_windowPath, m_floorPath;
    BoxCloser m_closer;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_windowPath = m_dir.filePath(QStringLiteral("window.xml"));
        m_floorPath = m_dir.filePath(QStringLiteral("floor.xml"));
        const QByteArray bytes = readBytes(fixture(QStringLiteral("NYKCCONF.xml")));
        writeBytes(m_windowPath, bytes);
        writeBytes(m_floorPath, bytes);
        qApp->installEventFilter(&m_closer);
    }

    void openAndSaveInTheWindow()
    {
        TForm1 form;
        form.show();
        QBENCHMARK
        {
            windowOnce(form, m_windowPath);
        }
    }

    void parseAndWriteWithXmlAlone()
    {
        QBENCHMARK
        {
            floorOnce(m_floorPath);
        }
    }

    void figures()
    {
        TForm1 form;
        form.show();
        windowOnce(form, m_windowPath);
        floorOnce(m_floorPath);
        constexpr int runs = 40;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < runs; ++i)
            windowOnce(form, m_windowPath);
        const double window = double(timer.nsecsElapsed()) / runs / 1e6;
        timer.restart();
        for (int i = 0; i < runs; ++i)
            floorOnce(m_floorPath);
        const double floor = double(timer.nsecsElapsed()) / runs / 1e6;
        qInfo("open and save a NYKTOR C file in the window: %.3f ms", window);
        qInfo("parse and write the same bytes with the XML classes alone: %.3f ms", floor);
        qInfo("ratio window / floor: %.1f", window / floor);
        QVERIFY(!readBytes(m_windowPath).isEmpty());
    }
};

QTEST_MAIN(BenchParamFile)
#include "tst_paramfile_bench.moc"

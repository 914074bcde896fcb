#pragma once

// Shared helpers of the parameter-file window tests.

#include "MainFrm.h"
#include "ModalAnswerer.h"
#include "ParamFile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace kit {

inline QString fixture(const QString &name)
{
    return QStringLiteral(NYK_FIXTURES_DIR "/paramfile/") + name;
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Whether the window adapts itself to a device type; files of type C and A
// open for real only then.
inline bool deviceTypesAdapt()
{
    TForm1 probe;
    probe.SwitchMode(dtNYKTOR_C);
    return probe.FCurrentDevType == dtNYKTOR_C;
}

// A test of type C or A files fails, and is not skipped, when the window
// does not adapt to the device type.
#define NYK_NEEDS_DEVICE_TYPES()                                                                             \
    do {                                                                                                     \
        QVERIFY2(kit::deviceTypesAdapt(), "the window does not adapt to device types");                      \
    } while (false)

// The element texts of a written file.
inline QString elementText(const QString &path, const char *key)
{
    return ParamDocument::parse(readBytes(path)).element(QLatin1String(key)).text;
}

// Accepts the file dialog with the given path.
inline std::function<void(QWidget *)> choosePath(const QString &path)
{
    return [path](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        // Typed into the name field, as a user would.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}

inline std::function<void(QWidget *)> rejectDialog()
{
    return [](QWidget *w) {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
    };
}

// The tests of reading and writing through the window derive from it besides QObject: files in
// a temporary folder of their own, opened and saved the way the user does.
class WindowFileFixture
{
protected:
    QTemporaryDir m_dir;
    int m_files = 0;

    QString tempPath(const QString &name = QString())
    {
        return m_dir.filePath(name.isEmpty() ? QStringLiteral("file%1.xml").arg(++m_files) : name);
    }

    QString writeTemp(const QByteArray &bytes)
    {
        const QString path = tempPath();
        writeBytes(path, bytes);
        return path;
    }

    // Opens a file that must read without any box.
    static void openQuietly(TForm1 &form, const QString &path)
    {
        ModalAnswerer answerer;
        form.TryOpenFile(path);
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(form.lblLocation->text(), path);
        QVERIFY(!form.FChanged);
    }

    static QStringList saveConfirmed(TForm1 &form, const QString &path)
    {
        ModalAnswerer answerer;
        answerer.press(QMessageBox::Ok);
        form.SaveNykConf(path);
        return answerer.texts();
    }

    QString openSnippet(TForm1 &form, const QByteArray &inner, const char *root = "NykConf")
    {
        const QString path = writeTemp("<" + QByteArray(root) + ">" + inner + "</" + QByteArray(root) + ">");
        form.TryOpenFile(path);
        return path;
    }
};

} // namespace kit

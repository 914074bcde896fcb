#include "MainFrm.h"

#include "Helper.h"
#include "MessageBoxes.h"
#include "ParamFile.h"
#include "ScreenFit.h"
#include "SwissGrid.h"
#include "dlgChooseDevType.h"

#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

namespace {
const char *const NoFileText = "Open or create new...";

enum class ReadOutcome {
    Read,      // the window holds the file
    Untouched, // nothing was read; the window is as before
    Failed,    // the read stopped after the window was switched to the file's type
};

bool isSwitchedOn(const QWidget *control)
{
    if (const auto *frame = qobject_cast<const TFraMyCheckbox *>(control))
        return frame->getIsChecked();
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked();
    return false;
}

void setSwitchedOn(QWidget *control, bool on)
{
    if (auto *frame = qobject_cast<TFraMyCheckbox *>(control))
        frame->setIsChecked(on);
    else if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(on);
}

// The spin box's value as it shows it: a plain decimal, "-" for negatives,
// no grouping, whatever the user's locale.
QString numberText(const SpinBox *box)
{
    return QString::number(box->value(), 'f', box->decimals());
}

bool isLocationField(const char *name, bool *latitude)
{
    *latitude = qstrcmp(name, "FLat") == 0;
    return *latitude || qstrcmp(name, "FLon") == 0;
}

QString encodedValue(const TForm1 &form, const ParamKey &key)
{
    bool latitude = false;
    if (isLocationField(key.controls[0], &latitude))
        return QString::number(scaledCoordinate(latitude ? form.FLat : form.FLon));

    const QWidget *control = form.paramControl(key.controls[0]);
    switch (key.encoding) {
    case ParamEncoding::Index:
        return QString::number(qobject_cast<const ComboBox *>(control)->currentIndex());
    case ParamEncoding::Flag:
        return flagText(isSwitchedOn(control));
    case ParamEncoding::BitSet: {
        bool on[3] = {false, false, false};
        for (int i = 0; i < 3; ++i)
            on[i] = key.controls[i] && isSwitchedOn(form.paramControl(key.controls[i]));
        return bitSetText(on[0], on[1], on[2]);
    }
    case ParamEncoding::Number:
        return numberText(qobject_cast<const SpinBox *>(control));
    case ParamEncoding::TrimmedNumber:
        return trimmedText(numberText(qobject_cast<const SpinBox *>(control)));
    case ParamEncoding::Trimmed:
        return trimmedText(qobject_cast<const QLineEdit *>(control)->text());
    case ParamEncoding::Verbatim:
    case ParamEncoding::Time:
        return qobject_cast<const QLineEdit *>(control)->text();
    case ParamEncoding::Credential:
        return encodeCredential(qobject_cast<const QLineEdit *>(control)->text(), PlatformLineBreak());
    case ParamEncoding::Coordinate:
        break;
    }
    return QString();
}

void applyValue(TForm1 &form, const ReadStep &step, const DecodedValue &value)
{
    if (!value.apply)
        return;
    for (int i = 0; i < 3; ++i) {
        const char *name = step.controls[i];
        if (!name)
            continue;
        bool latitude = false;
        if (isLocationField(name, &latitude)) {
            (latitude ? form.FLat : form.FLon) = value.coordinate;
            continue;
        }
        QWidget *control = form.paramControl(name);
        switch (step.decoding) {
        case ParamDecoding::Number:
        case ParamDecoding::BacklightMode:
            qobject_cast<SpinBox *>(control)->setValue(value.number);
            break;
        case ParamDecoding::Index:
        case ParamDecoding::StrictIndex:
        case ParamDecoding::TrigMode:
            qobject_cast<ComboBox *>(control)->setCurrentIndex(value.number);
            break;
        case ParamDecoding::Flag:
            setSwitchedOn(control, value.flag);
            break;
        case ParamDecoding::BitSet:
            setSwitchedOn(control, (quint32(value.number) >> i) & 1u);
            break;
        case ParamDecoding::Text:
        case ParamDecoding::Credential:
            qobject_cast<QLineEdit *>(control)->setText(value.text);
            break;
        case ParamDecoding::Coordinate:
            break;
        }
    }
}

void showReadError(TForm1 &form, const QString &fileName, const QString &reason)
{
    MessageBoxes::error(&form,
                        QStringLiteral("Can not read %1.").arg(fileName) + PlatformLineBreak() + reason);
}

ReadOutcome readParamFile(TForm1 &form, const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return ReadOutcome::Untouched;
    const ParamDocument doc = ParamDocument::read(fileName);
    if (!doc.error().isEmpty()) {
        showReadError(form, fileName, doc.error());
        return ReadOutcome::Untouched;
    }
    TDevType type = dtNYKTOR;
    if (!devTypeFromRoot(doc.rootName(), &type))
        return ReadOutcome::Untouched;

    form.SwitchMode(type);
    const uint8_t markers = doc.markers();
    for (const ReadStep &step : readSteps()) {
        if (stepApplies(step, type, markers)) {
            const DecodedValue value = decodeStep(doc, step);
            if (!value.error.isEmpty()) {
                showReadError(form, fileName, value.error);
                return ReadOutcome::Failed;
            }
            applyValue(form, step, value);
            // Older files count the trigger modes from Continuous. The step wraps
            // round like the device's 32-bit integers: the largest position
            // becomes none instead of overflowing.
            if (step.decoding == ParamDecoding::TrigMode && !(markers & mkTrigPar6))
                form.cbTriggerMode->setCurrentIndex(int(quint32(form.cbTriggerMode->currentIndex()) + 1u));
        } else if (devTypeIn(step.devTypes, type)) {
            applyValue(form, step, fallbackValue(step));
        }
        if (step.step == locationDoneStep) {
            ConvWGS84toCH1903(form.FxCH1903, form.FyCH1903, form.FLat, form.FLon);
            form.cbGPSFormatChange(nullptr);
        }
    }
    form.OnScheduleChange(nullptr);
    form.FChanged = false;
    return ReadOutcome::Read;
}

bool messagingSettingsConfirmed(TForm1 &form)
{
    const bool sms =
        isSwitchedOn(form.cbxSMSStatus) || isSwitchedOn(form.cbxSMSAlert) || isSwitchedOn(form.cbxSMSTheft);
    const bool email = isSwitchedOn(form.cbxEmailStatus) || isSwitchedOn(form.cbxEmailAlert) ||
                       isSwitchedOn(form.cbxEmailTheft);
    const struct
    {
        bool active;
        const QLineEdit *field;
        const char *first;
        const char *second;
    } checks[] = {
        {sms, form.edtGSMNumberCode, "Invalid SMS settings:", "Country Code"},
        {sms, form.edtGSMNumber, "Invalid SMS settings:", "\"To\" Phone Number"},
        {email, form.edtAPNServer, "Invalid email settings:", "GPRS APN Server"},
        {email, form.edtSMTPServer, "Invalid email settings:", "SMTP Server"},
        {email, form.edtSMTPUN, "Invalid email settings:", "SMTP Username"},
        {email, form.edtSMTPPW, "Invalid email settings:", "SMTP Password"},
        {email, form.edtEmailFrom, "Invalid email settings:", "\"From\" Email Address"},
        {email, form.edtEmailTo, "Invalid email settings:", "\"To\" Email Address"},
    };
    // Blanks count as filled: only a field with no character at all warns.
    for (const auto &check : checks) {
        if (check.active && check.field->text().isEmpty() &&
            !MessageBoxes::warningOkCancel(&form, QLatin1String(check.first) + PlatformLineBreak() +
                                                      QLatin1String(check.second)))
            return false;
    }
    return true;
}

bool hasCurrentFile(const TForm1 &form)
{
    return form.btnSave->isEnabled();
}

void enterNoFileState(TForm1 &form)
{
    form.pnlClient->setEnabled(false);
    form.cbProfiles->setEnabled(false);
    form.btnSave->setEnabled(false);
    form.lblLocation->setText(QLatin1String(NoFileText));
}

void enterFileState(TForm1 &form, const QString &fileName)
{
    form.pnlClient->setEnabled(true);
    form.cbProfiles->setEnabled(true);
    form.btnSave->setEnabled(true);
    // The full path, so that Save writes where the file was found whatever the
    // working folder; symbolic links stay as the user named them.
    form.lblLocation->setText(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
}

// A file dialog is made when a command first needs it: building one costs
// start-up time, and one that was never shown leaves no dialog settings behind.
// The platform's own dialog is taken where it has one.
QFileDialog *fileDialog(TForm1 &form, QFileDialog *&dialog, const char *name, QFileDialog::AcceptMode mode)
{
    if (!dialog) {
        dialog = new QFileDialog(&form);
        dialog->setObjectName(QLatin1String(name));
        dialog->setAcceptMode(mode);
        dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
        dialog->setNameFilter(QStringLiteral("XML-Files (*.xml)"));
        dialog->setDefaultSuffix(QStringLiteral("xml"));
        // Both dialogs come with the plain file name; New then proposes the
        // chosen type's own name, Open shows whatever was last chosen.
        dialog->selectFile(QStringLiteral("NYKCONF.xml"));
        ScreenFit::install(dialog);
    }
#ifdef Q_OS_MACOS
    dialog->setNameFilter(QString());
#endif
    return dialog;
}

// The path chosen in the dialog; empty when it is cancelled.
QString chosenPath(QFileDialog *dialog)
{
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}

// The path chosen in the save dialog, proposing the device type's file name;
// empty when the dialog is cancelled.
QString choosePath(TForm1 &form, TDevType type)
{
    QFileDialog *dialog = fileDialog(form, form.SaveDialog1, "SaveDialog1", QFileDialog::AcceptSave);
    dialog->selectFile(QLatin1String(devTypeInfo(type).fileName));
    return chosenPath(dialog);
}

// Asks to save unsaved changes; false when the command must stop: Cancel,
// or Yes whose save failed or was stopped, so that no change is lost.
bool unsavedChangesSettled(TForm1 &form)
{
    if (!form.FChanged)
        return true;
    switch (MessageBoxes::askYesNoCancel(&form, QStringLiteral("Save unsaved changes?"))) {
    case QMessageBox::Cancel:
        return false;
    case QMessageBox::Yes: {
        if (!form.timeFieldsValid())
            return false;
        if (hasCurrentFile(form))
            return form.SaveNykConf(form.lblLocation->text());
        // Without a current file the changes go where the user says.
        const QString path = choosePath(form, form.FCurrentDevType);
        return !path.isEmpty() && form.SaveNykConf(path);
    }
    default:
        return true;
    }
}
} // namespace

void TForm1::buildParamControlTable()
{
    const QHash<QString, QWidget *> byName = widgetsByName();
    const auto add = [this, &byName](const char *name) {
        bool latitude = false;
        if (name && !isLocationField(name, &latitude) && !m_paramControls.contains(QLatin1String(name)))
            m_paramControls.insert(QLatin1String(name), byName.value(QLatin1String(name)));
    };
    for (const ParamKey &key : paramKeys()) {
        for (const char *name : key.controls)
            add(name);
    }
    for (const ReadStep &step : readSteps()) {
        for (const char *name : step.controls)
            add(name);
    }
}

bool TForm1::SaveNykConf(const QString &FileName)
{
    if (FCurrentDevType == dtNYKTOR_C && !messagingSettingsConfirmed(*this))
        return false;

    QList<QPair<QString, QString>> values;
    for (const ParamKey &key : paramKeysFor(FCurrentDevType))
        values.append({QLatin1String(key.key), encodedValue(*this, key)});

    QString error;
    const std::optional<QByteArray> bytes =
        buildParamDocument(QLatin1String(devTypeInfo(FCurrentDevType).rootElement), values, &error);
    if (!bytes || !writeParamFile(FileName, *bytes, &error)) {
        MessageBoxes::error(this,
                            QStringLiteral("Can not write %1.").arg(FileName) + PlatformLineBreak() + error);
        return false;
    }
    FChanged = false;
    MessageBoxes::information(this, QStringLiteral("Parameters saved to %1.").arg(FileName));
    return true;
}

bool TForm1::LoadNykConf(const QString &FileName)
{
    return readParamFile(*this, FileName) == ReadOutcome::Read;
}

void TForm1::TryOpenFile(const QString &FileName)
{
    if (!QFileInfo(FileName).isFile()) {
        enterNoFileState(*this);
        return;
    }
    const ReadOutcome outcome = readParamFile(*this, FileName);
    if (outcome == ReadOutcome::Read) {
        pnlClient->setEnabled(true);
        cbTriggerModeChange(this);
        enterFileState(*this, FileName);
        // Laying out the trigger section is no change of the file.
        FChanged = false;
        return;
    }
    MessageBoxes::error(this, QStringLiteral("Invalid file format"));
    FChanged = false;
    // Half-read values must never be saved over the previous file.
    if (outcome == ReadOutcome::Failed)
        enterNoFileState(*this);
}

void TForm1::OpenCommandLineFile()
{
    if (!FArguments.isEmpty())
        TryOpenFile(FArguments.first());
}

void TForm1::btnNewClick(QObject *Sender)
{
    showDueEmailCheck();
    if (!unsavedChangesSettled(*this))
        return;
    TDevType type = dtNYKTOR;
    {
        TChooseDevTypeDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (dialog.rbdtNYKTORC->isChecked())
            type = dtNYKTOR_C;
        else if (dialog.rbdtNYKTORA->isChecked())
            type = dtNYKTOR_A;
    }
    // The window changes only once the new file's path is chosen.
    const QString path = choosePath(*this, type);
    if (path.isEmpty())
        return;
    SwitchMode(type);
    enterFileState(*this, path);
    LoadFactoryDefaults();
    cbTriggerModeChange(Sender);
}

void TForm1::btnOpenClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    showDueEmailCheck();
    if (!unsavedChangesSettled(*this))
        return;
    const QString path = chosenPath(fileDialog(*this, OpenDialog1, "OpenDialog1", QFileDialog::AcceptOpen));
    if (!path.isEmpty())
        TryOpenFile(path);
}

void TForm1::btnSaveClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    showDueEmailCheck();
    if (hasCurrentFile(*this) && timeFieldsValid())
        SaveNykConf(lblLocation->text());
}

void TForm1::btnCloseClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    showDueEmailCheck();
    close();
}

void TForm1::FormCloseQuery(QObject *Sender, bool &CanClose)
{
    Q_UNUSED(Sender);
    CanClose = true;
    if (!unsavedChangesSettled(*this))
        CanClose = false;
}

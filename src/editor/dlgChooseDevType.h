#pragma once

#include "DevType.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Asks New which device type the new parameter file is for. A fresh dialog
// always offers "NYKTOR / NYKTOR M" first; the caller reads the choice after
// the dialog has closed with OK.
class TChooseDevTypeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TChooseDevTypeDialog(QWidget *parent = nullptr);

    // The device type of the checked radio button.
    TDevType chosenDevType() const;

    // Shows the named device picture in imgDevice.
    void LoadImage(const QString &name);

    QPushButton *btnCancel;
    QPushButton *btnOK;
    QGroupBox *GroupBox1;
    QRadioButton *rbdtNYKTOR;
    QRadioButton *rbdtNYKTORC;
    QLabel *Label1;
    QRadioButton *rbdtNYKTORA;
    QLabel *imgDevice;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void FormShow();
    void rbdtNYKTORChange();
};

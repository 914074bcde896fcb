/*
 * Builds a fixed-size tool dialog with three device radio buttons, Cancel and OK, and a picture
 * label that follows the checked button. Each radio's toggled signal runs rbdtNYKTORChange, which
 * takes the picture name from devTypeInfo and passes it to LoadImage. A show requested by the
 * program runs the same update once, so the default choice has a picture before any click. The
 * caller reads chosenDevType once the dialog has closed, and Tab is redefined to move through all
 * three models and both buttons.
 */
#include "dlgChooseDevType.h"

#include "DevicePicture.h"
#include "ScreenFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {
// Each radio is 19 pixels tall at x 16 inside the group; the constructor passes y values 24 pixels
// apart.
QRadioButton *makeRadio(QWidget *group, const char *name, const QString &text, int y, int width)
{
    auto *rb = new QRadioButton(text, group);
    rb->setObjectName(QLatin1String(name));
    rb->setGeometry(16, y, width, 19);
    return rb;
}
} // namespace

TChooseDevTypeDialog::TChooseDevTypeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChooseDevTypeDialog"));
    setWindowTitle(QStringLiteral("Device type"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(356, 176);
    ScreenFit::install(this);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(16, 146, 80, 22);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(264, 146, 80, 22);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    GroupBox1 = new QGroupBox(QStringLiteral("Device:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(16, 29, 241, 105);

    rbdtNYKTOR = makeRadio(GroupBox1, "rbdtNYKTOR", QStringLiteral("NYKTOR / NYKTOR M"), 24, 273);
    rbdtNYKTORC = makeRadio(GroupBox1, "rbdtNYKTORC", QStringLiteral("NYKTOR C"), 48, 273);
    rbdtNYKTORA = makeRadio(GroupBox1, "rbdtNYKTORA", QStringLiteral("NYKTOR A / NYKTOR A+"), 72, 217);
    // The toggled connections are made further down, so this check loads no picture; the first
    // show fills it in.
    rbdtNYKTOR->setChecked(true);

    Label1 = new QLabel(QStringLiteral("Please choose your device type:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(false);
    Label1->move(16, 8);
    Label1->adjustSize();

    // Kept inside the client area, clear of the OK button.
    imgDevice = new QLabel(this);
    imgDevice->setObjectName(QStringLiteral("imgDevice"));
    imgDevice->setGeometry(272, 56, 72, 72);
    imgDevice->setScaledContents(true);
    imgDevice->setAttribute(Qt::WA_TransparentForMouseEvents);

    // rbdtNYKTORChange ignores the toggled value and looks up whichever button is checked when it
    // runs.
    for (QRadioButton *rb : {rbdtNYKTOR, rbdtNYKTORC, rbdtNYKTORA})
        connect(rb, &QRadioButton::toggled, this, &TChooseDevTypeDialog::rbdtNYKTORChange);

    rbdtNYKTOR->setFocus();
}

TDevType TChooseDevTypeDialog::chosenDevType() const
{
    // A is tested before C, and dtNYKTOR is the fallback, so it is also the answer if no button
    // were checked.
    if (rbdtNYKTORA->isChecked())
        return dtNYKTOR_A;
    if (rbdtNYKTORC->isChecked())
        return dtNYKTOR_C;
    return dtNYKTOR;
}

void TChooseDevTypeDialog::LoadImage(const QString &name)
{
    imgDevice->setPixmap(loadDevicePicture(name));
}

// Tab visits every model, not only the checked one as Qt would, and in this
// order: the plain model, the A model, the C model, then the buttons.
bool TChooseDevTypeDialog::focusNextPrevChild(bool next)
{
    const QList<QWidget *> order{rbdtNYKTOR, rbdtNYKTORA, rbdtNYKTORC, btnCancel, btnOK};
    const int i = order.indexOf(focusWidget());
    // Focus outside the list, such as on the group box, follows Qt's own chain.
    if (i < 0)
        return QDialog::focusNextPrevChild(next);
    const int n = int(order.size());
    // Adding n-1 instead of subtracting 1 keeps the index from going negative, with n = 5. From
    // btnOK (4), forward gives (4+1)%5 = 0, rbdtNYKTOR. From rbdtNYKTOR (0), backward gives
    // (0+4)%5 = 4, btnOK.
    order[(i + (next ? 1 : n - 1)) % n]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TChooseDevTypeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows sent by the window system, such as restoring from minimised, leave the
    // picture as it is.
    if (!event->spontaneous())
        FormShow();
}

// The buttons keep to the bottom edge, OK to the right one, where a small screen
// leaves the dialog less than its height.
void TChooseDevTypeDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // At the fixed height of 176, 176-30 = 146, the constructor's y. At the fixed width of 356,
    // 356-92 = 264 leaves a 12-pixel margin right of the 80-pixel button.
    btnCancel->move(16, height() - 30);
    btnOK->move(width() - 92, height() - 30);
}

void TChooseDevTypeDialog::FormShow()
{
    rbdtNYKTORChange();
}

void TChooseDevTypeDialog::rbdtNYKTORChange()
{
    // If no button is checked, the previous picture stays.
    if (rbdtNYKTOR->isChecked())
        LoadImage(QLatin1String(devTypeInfo(dtNYKTOR).picture));
    else if (rbdtNYKTORA->isChecked())
        LoadImage(QLatin1String(devTypeInfo(dtNYKTOR_A).picture));
    else if (rbdtNYKTORC->isChecked())
        LoadImage(QLatin1String(devTypeInfo(dtNYKTOR_C).picture));
}

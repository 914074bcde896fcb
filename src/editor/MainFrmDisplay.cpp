#include "MainFrm.h"

#include "DisplayLine.h"
#include "IntConv.h"
#include "XT_FMXHints.h"

#include <QKeyEvent>

#include <algorithm>

namespace {
constexpr int DisplayModeCustom = 3;
} // namespace

void TForm1::cbxDisplayModeChange(QObject *Sender)
{
    const bool custom = cbxDisplayMode->currentIndex() == DisplayModeCustom;
    layDisplCustomL1->setEnabled(custom);
    layDisplCustomL2->setEnabled(custom);
    OnValuesChange(Sender);
}

void TForm1::popL1AddChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    insertFieldCode(popL1Add, edtDMCustom_L1);
}

void TForm1::popL2AddChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    insertFieldCode(popL2Add, edtDMCustom_L2);
}

void TForm1::insertFieldCode(PopupBox *popup, QLineEdit *line)
{
    // The header line and the reset to no selection below insert nothing.
    const int picked = popup->itemIndex();
    if (picked <= 0)
        return;

    const int code = StrToIntDef(popup->items().at(picked).left(2), 0);
    if (code > 0) {
        const QString text = line->text();
        const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const int length = line->hasSelectedText() ? line->selectionLength() : 0;
        // The edit's length limit cuts what runs past the display's width.
        line->setText(text.left(start) + QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')) +
                      text.mid(start + length));
        line->setFocus(Qt::OtherFocusReason);
        line->deselect();
        line->setCursorPosition(std::min(start + 2, int(line->text().size())));
    }
    // With no selection left the same code can be picked again.
    popup->setItemIndex(-1);
}

void TForm1::edtDMCustom_L1Change(QObject *Sender)
{
    showPreview(edtDMCustom_L1, lblCustomL1Demo);
    showPreview(edtDMCustom_L2, lblCustomL2Demo);
    OnValuesChange(Sender);
}

void TForm1::showPreview(const QLineEdit *line, QLabel *preview)
{
    preview->setText(CustomLinePreview(line->text()));
    SetAHint(preview, preview->text());
}

bool TForm1::edtDMCustom_L1KeyDown(QObject *Sender, QKeyEvent *Event)
{
    Q_UNUSED(Sender);
    // Control characters (Tab, Return, the Ctrl shortcuts) are never typed
    // into the line, so their keys keep working; every typed character must
    // be one the display can show.
    const QString typed = Event->text();
    return std::any_of(typed.cbegin(), typed.cend(),
                       [](QChar c) { return c.unicode() >= 32 && !CustomLineCharAllowed(c); });
}

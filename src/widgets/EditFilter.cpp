#include "EditFilter.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

void EditFilter::install(QLineEdit *edit, const QString &characters, int maxLength)
{
    auto *filter = new EditFilter(edit, characters, maxLength);
    edit->setValidator(filter);
    edit->installEventFilter(filter);
}

EditFilter::EditFilter(QLineEdit *edit, const QString &characters, int maxLength)
    : QValidator(edit), m_edit(edit), m_characters(characters), m_maxLength(maxLength), m_text(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_text = text; });
}

QString EditFilter::admitted(QStringView text, qsizetype room) const
{
    QString run;
    for (const QChar c : text) {
        if (m_characters.contains(c))
            run += c;
    }
    run.truncate(qMax<qsizetype>(0, room));
    return run;
}

QValidator::State EditFilter::validate(QString &input, int &pos) const
{
    // The change replaced a run of the previous text by the run that ends at
    // the caret; text set by code leaves the caret at its end, so all of it
    // after what it shares with the previous text is new.
    const QString &before = m_text;
    qsizetype tail = input.size() - pos;
    if (tail < 0 || tail > before.size() || !input.endsWith(QStringView(before).right(tail)))
        tail = 0;
    const qsizetype end = input.size() - tail;
    qsizetype head = 0;
    while (head < end && head < before.size() - tail && input.at(head) == before.at(head))
        ++head;

    const QString run = admitted(QStringView(input).mid(head, end - head), m_maxLength - head - tail);
    const QString result = input.left(head) + run + input.right(tail);
    if (result == input)
        return Acceptable;
    // An edit of the user's that brings nothing is refused whole, so the edit
    // takes it back, selection and history included. Text set by code
    // has no undo step yet and must take the filtered text.
    if (m_edit->isUndoAvailable() && (run.isEmpty() || result == before))
        return Invalid;
    input = result;
    pos = int(head + run.size());
    return Acceptable;
}

bool EditFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Shift+Insert pastes the X11 selection, as a middle click does;
        // the edit takes that itself.
        const bool selection =
            key->key() == Qt::Key_Insert && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if (key->matches(QKeySequence::Paste) && !selection) {
            paste();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        popupMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    default:
        break;
    }
    return QValidator::eventFilter(watched, event);
}

void EditFilter::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    const QString run = admitted(text, m_maxLength - m_edit->text().size() + m_edit->selectedText().size());
    if (run == text) {
        m_edit->paste();
    } else if (!run.isEmpty()) {
        closeUndoStep();
        m_edit->insert(run);
        closeUndoStep();
    }
}

// The edit's own paste is an undo step apart from the typing before and
// after it; its insert is not, but moving the caret ends the step.
void EditFilter::closeUndoStep()
{
    if (m_edit->hasSelectedText() || m_edit->text().isEmpty())
        return;
    const int caret = m_edit->cursorPosition();
    m_edit->setCursorPosition(caret > 0 ? caret - 1 : caret + 1);
    m_edit->setCursorPosition(caret);
}

// The edit's own menu, whose Paste filters as the key does.
void EditFilter::popupMenu(const QPoint &at)
{
    QMenu *menu = m_edit->createStandardContextMenu();
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == pasteText) {
            disconnect(action, nullptr, m_edit, nullptr);
            connect(action, &QAction::triggered, this, &EditFilter::paste);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

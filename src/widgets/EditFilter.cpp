#include "EditFilter.h"

#include <QLineEdit>

void EditFilter::install(QLineEdit *edit, const QString &characters, int maxLength)
{
    edit->setValidator(new EditFilter(edit, characters, maxLength));
}

EditFilter::EditFilter(QLineEdit *edit, const QString &characters, int maxLength)
    : QValidator(edit), m_edit(edit), m_characters(characters), m_maxLength(maxLength), m_text(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_text = text; });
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

    QString run;
    for (const QChar c : QStringView(input).mid(head, end - head)) {
        if (m_characters.contains(c))
            run += c;
    }
    run.truncate(qMax<qsizetype>(0, m_maxLength - head - tail));

    const QString result = input.left(head) + run + input.right(tail);
    if (result == input)
        return Acceptable;
    // A typed or pasted text that brings nothing is refused, so the edit takes
    // it back without a change. Text set by code has no undo step yet and must
    // take the filtered text.
    if (result == before && m_edit->isUndoAvailable())
        return Invalid;
    input = result;
    pos = int(head + run.size());
    return Acceptable;
}

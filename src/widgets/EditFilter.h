#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// The character filter and length limit of a one-line edit, applied in this
// order: characters outside the filter are dropped first, then the limit
// cuts. Text set by code is filtered and cut as a whole; typed, pasted or
// dropped text is filtered and cut to the room the rest of the text leaves,
// and an edit that brings in nothing is refused silently. The limit is held
// here, not as the edit's maximal length, which would cut before the filter.
//
// A text the validator has to change is set anew, which clears the edit's
// undo history; so a paste, by key or from the edit's menu, is filtered
// before the edit takes it and stays one step to undo.
class EditFilter : public QValidator
{
    Q_OBJECT
public:
    static void install(QLineEdit *edit, const QString &characters, int maxLength);

    State validate(QString &input, int &pos) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditFilter(QLineEdit *edit, const QString &characters, int maxLength);

    // The characters of text that pass the filter, cut to room.
    QString admitted(QStringView text, qsizetype room) const;
    void paste();
    void closeUndoStep();
    void popupMenu(const QPoint &at);

    QLineEdit *const m_edit;
    QString m_characters;
    int m_maxLength;
    // The text as the edit showed it before the change under validation.
    QString m_text;
};

#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <deque>

// Answers the modal boxes and dialogs that the code under test opens.
// Queue one answer per expected modal window; each is applied to the next
// modal widget that appears. The text of every answered message box is kept
// in texts(), in order. A modal window that appears with no answer queued is
// recorded in unexpected() and closed with Escape so the test cannot hang.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QObject *parent = nullptr);
    ~ModalAnswerer() override;

    // Press the given standard button of the next message box.
    void press(QMessageBox::StandardButton button);
    // Run any action on the next modal widget (a dialog that is not a message box, say).
    void handle(std::function<void(QWidget *)> action);

    const QStringList &texts() const { return m_texts; }
    int unexpected() const { return m_unexpected; }
    int pending() const { return int(m_answers.size()); }
    void clear();

private:
    void poll();

    std::deque<std::function<void(QWidget *)>> m_answers;
    QStringList m_texts;
    QTimer m_timer;
    QWidget *m_last = nullptr;
    int m_unexpected = 0;
};

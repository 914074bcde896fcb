/*
 * Every 5 ms the timer looks for the active modal widget; a new visible one is answered one
 * event-loop turn later with the oldest queued action, or rejected and counted as unexpected when
 * the queue is empty. Message-box texts are recorded before the action runs.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::press(QMessageBox::StandardButton button)
{
    handle([button](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        if (QAbstractButton *b = box->button(button))
            b->click();
    });
}

void ModalAnswerer::handle(std::function<void(QWidget *)> action)
{
    m_answers.push_back(std::move(action));
}

void ModalAnswerer::clear()
{
    m_answers.clear();
    m_texts.clear();
    m_unexpected = 0;
}

void ModalAnswerer::poll()
{
    QWidget *w = QApplication::activeModalWidget();
    // w == m_last keeps one widget from being scheduled twice while its answer is pending.
    if (!w || !w->isVisible() || w == m_last)
        return;
    m_last = w;
    // Let the widget finish showing before it is answered.
    QTimer::singleShot(0, this, [this, w]() {
        if (m_last != w)
            return;
        // Cleared so that a widget still open after its answer (a box without the pressed button,
        // say) is taken up again by the next poll and given the next answer.
        m_last = nullptr;
        if (auto *box = qobject_cast<QMessageBox *>(w))
            m_texts << box->text();
        if (m_answers.empty()) {
            ++m_unexpected;
            if (auto *dlg = qobject_cast<QDialog *>(w))
                dlg->reject();
            else
                w->close();
            return;
        }
        auto action = std::move(m_answers.front());
        m_answers.pop_front();
        action(w);
    });
}

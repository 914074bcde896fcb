#include "MainFrm.h"

void TForm1::OnScheduleChange(QObject *Sender)
{
    OnValuesChange(Sender);
}

QString TForm1::GetOperationTime()
{
    return QString();
}

void TForm1::cbxTModeChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::btnTDownClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::btnTUpClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

bool TForm1::edtTKeyUpDown(QObject *Sender, QKeyEvent *Event)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Event);
    return false;
}

bool TForm1::edtTMouseWheel(QObject *Sender, QWheelEvent *Event)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Event);
    return false;
}

void TForm1::edtTStartOnExit(QObject *Sender)
{
    Q_UNUSED(Sender);
}

bool TForm1::edtTStartOnKeyDown(QObject *Sender, QKeyEvent *Event)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Event);
    return false;
}

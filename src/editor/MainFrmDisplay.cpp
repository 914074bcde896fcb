#include "MainFrm.h"

void TForm1::cbxDisplayModeChange(QObject *Sender)
{
    OnValuesChange(Sender);
}

void TForm1::popL1AddChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::popL2AddChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::edtDMCustom_L1Change(QObject *Sender)
{
    OnValuesChange(Sender);
}

bool TForm1::edtDMCustom_L1KeyDown(QObject *Sender, QKeyEvent *Event)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Event);
    return false;
}

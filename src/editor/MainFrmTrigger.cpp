#include "MainFrm.h"

void TForm1::cbTriggerModeChange(QObject *Sender)
{
    OnValuesChange(Sender);
}

void TForm1::edtTrigPar3Change(QObject *Sender)
{
    OnValuesChange(Sender);
}

void TForm1::cbPBModeChange(QObject *Sender)
{
    OnValuesChange(Sender);
}

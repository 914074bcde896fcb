#include "MainFrm.h"

void TForm1::edtEmailFromExit(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::edtGSMNumberChange(QObject *Sender)
{
    OnValuesChange(Sender);
}

void TForm1::mnuShowHidePasswordClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

#include "MainFrm.h"

void TForm1::cbGPSFormatChange(QObject *Sender)
{
    OnValuesChange(Sender);
}

void TForm1::edtLocLatChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::edtLocLonChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::btnMapClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

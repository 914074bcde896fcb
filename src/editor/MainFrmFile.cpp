#include "MainFrm.h"

bool TForm1::SaveNykConf(const QString &FileName)
{
    Q_UNUSED(FileName);
    return false;
}

bool TForm1::LoadNykConf(const QString &FileName)
{
    Q_UNUSED(FileName);
    return false;
}

void TForm1::TryOpenFile(const QString &FileName)
{
    Q_UNUSED(FileName);
}

void TForm1::OpenCommandLineFile() {}

void TForm1::btnNewClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::btnOpenClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::btnSaveClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::btnCloseClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TForm1::FormCloseQuery(QObject *Sender, bool &CanClose)
{
    Q_UNUSED(Sender);
    CanClose = true;
}

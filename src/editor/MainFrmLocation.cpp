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

#include "SwissGrid.h"
#include "dlgMap.h"

void TForm1::btnMapClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    TMapDlg MapDlg(this);
    MapDlg.SetLat(FLat);
    MapDlg.setLon(FLon);
    if (MapDlg.exec() != QDialog::Accepted)
        return;
    FLat = MapDlg.getLat();
    FLon = MapDlg.getLon();
    ConvWGS84toCH1903(FxCH1903, FyCH1903, FLat, FLon);
    // Setting a field that changes runs its change handler, which takes the value back.
    switch (cbGPSFormat->currentIndex()) {
    case 0:
        edtLocLat->setValue(FLat);
        edtLocLon->setValue(FLon);
        break;
    case 1:
        edtLocLat->setValue(FyCH1903);
        edtLocLon->setValue(FxCH1903);
        break;
    default:
        break;
    }
}

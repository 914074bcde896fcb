#include "MainFrm.h"

void TForm1::SwitchMode(TDevType DevType)
{
    Q_UNUSED(DevType);
}

void TForm1::LoadFactoryDefaults() {}

void TForm1::LoadActiveMonitoring() {}

void TForm1::LoadPassiveMonitoring() {}

void TForm1::LoadPassiveMonitoringSMS() {}

void TForm1::LoadMeasurementMast() {}

void TForm1::LoadWindTurbine() {}

void TForm1::LoadUltrasonicPlayer() {}

void TForm1::cbProfilesChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

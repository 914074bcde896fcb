#include "MainFrm.h"

#include "Caption.h"
#include "NumberText.h"

#include <cmath>

namespace {
// Positions of the trigger-mode list; "Manual" (0), "Continuous" (1) and any
// other position show no mode panel.
constexpr int ModeCrestAdv = 2;
constexpr int ModeCrest = 3;
constexpr int ModePeriod = 4;
constexpr int ModeSD = 5;
constexpr int ModeThreshold = 6;

constexpr int PlaybackPitch = 0;

// One step of the lowest-frequency parameter in kHz.
constexpr double TrigPar3StepKHz = 1.22;
} // namespace

void TForm1::cbTriggerModeChange(QObject *Sender)
{
    const int mode = cbTriggerMode->currentIndex();
    const struct
    {
        QWidget *panel;
        bool shown;
    } panels[] = {
        {pnlCrest, mode == ModeCrest},         {pnlCrestAdv, mode == ModeCrestAdv},
        {pnlPeriod, mode == ModePeriod},       {pnlSD, mode == ModeSD},
        {pnlThreshold, mode == ModeThreshold}, {pnlFreq, mode == ModeCrestAdv || mode == ModeSD},
    };
    int extra = 0;
    for (const auto &p : panels) {
        p.panel->setVisible(p.shown);
        if (p.shown)
            extra += p.panel->height();
    }
    if (extra == 0)
        extra = 5;

    const bool autoRecord = mode >= ModeCrestAdv && mode <= ModeThreshold;
    lblAutoRec->setVisible(autoRecord);
    cbxAutorec->setVisible(autoRecord);

    expTrigger->setExpandedHeight(pnlTrigger->height() + Expander::HeaderHeight + extra);
    OnValuesChange(Sender);
}

void TForm1::edtTrigPar3Change(QObject *Sender)
{
    // Halves round up (30.5 kHz shows as 31), not to the even neighbour.
    const double kHz = std::round(edtTrigPar3->value() * TrigPar3StepKHz);
    setCaption(lblTrigPar3, QStringLiteral("Lowest frequency: (%1 kHz)").arg(FixedNumberText(kHz, 0)));
    OnValuesChange(Sender);
}

void TForm1::cbPBModeChange(QObject *Sender)
{
    // Type A plays nothing back, whatever mode a profile puts into the list.
    edtPlaybackSpeed->setEnabled(FCurrentDevType != dtNYKTOR_A && cbPBMode->currentIndex() == PlaybackPitch);
    OnValuesChange(Sender);
}

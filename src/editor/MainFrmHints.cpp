/*
 * Attaches hint texts to the form's controls, looking each control up by its object name.
 */
#include "MainFrm.h"

#include "ParamHints.h"
#include "XT_FMXHints.h"

void TForm1::AttachParamHints()
{
    const QHash<QString, QWidget *> byName = widgetsByName();
    for (const ParamHint &hint : CreationHints()) {
        // A hint whose name matches no widget is skipped silently.
        if (QWidget *control = byName.value(hint.control))
            SetAHint(control, hint.text);
    }
    SetHintSetting(800, 3000, true, 0xFFE0E0E0);
}

void TForm1::AttachDelayDaysHint()
{
    SetAHint(edtDelayDays, DelayDaysHint().text);
}

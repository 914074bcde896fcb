#include "MainFrm.h"

void TForm1::AttachParamHints() {}

void TForm1::AttachDelayDaysHint() {}

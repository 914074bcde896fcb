#pragma once

#include <QString>

// The platform line break used inside multi-line texts shown to the user.
QString PlatformLineBreak();

// The program's version as four numbers joined by points.
QString GetAppVersionStr();

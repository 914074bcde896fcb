#include "Helper.h"

QString PlatformLineBreak()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString GetAppVersionStr()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(NYK_VERSION_MAJOR)
        .arg(NYK_VERSION_MINOR)
        .arg(NYK_VERSION_PATCH)
        .arg(NYK_VERSION_TWEAK);
}

/*
 * Builds the User-Agent from a fixed name and the application version.
 */
#include "UserAgent.h"

#include "Helper.h"

QByteArray MapUserAgent()
{
    return QByteArrayLiteral("NYKCONF Editor/") + GetAppVersionStr().toUtf8();
}

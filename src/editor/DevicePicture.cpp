#include "DevicePicture.h"

QString devicePicturePath(const QString &name)
{
    return QStringLiteral(":/") + name + QStringLiteral(".png");
}

// The pictures are built into the program; should one fail to load, the
// picture slot stays empty and the window goes on.
QPixmap loadDevicePicture(const QString &name)
{
    return QPixmap(devicePicturePath(name), "PNG");
}

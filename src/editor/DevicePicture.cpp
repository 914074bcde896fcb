#include "DevicePicture.h"

#include <QDebug>

QString devicePicturePath(const QString &name)
{
    return QStringLiteral(":/") + name + QStringLiteral(".png");
}

QPixmap loadDevicePicture(const QString &name)
{
    QPixmap picture;
    if (!picture.load(devicePicturePath(name), "PNG"))
        qWarning() << "Device picture" << name << "could not be loaded";
    return picture;
}

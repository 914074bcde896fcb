#pragma once

#include <QPixmap>
#include <QString>

// The device pictures are built into the program as ":/<name>.png".
QString devicePicturePath(const QString &name);

// The named device picture; a null pixmap if it cannot be read.
QPixmap loadDevicePicture(const QString &name);

#pragma once

#include <QByteArray>
#include <QString>

// Replaces the contents of the file with bytes, so that the file holds either
// all of the new bytes or, when the write fails, its old ones: never a part.
// In a folder that takes no temporary file, an existing file the user may
// write is rewritten in place. False with the reason in *error, the system's
// own where it gave one.
bool replaceFileContents(const QString &fileName, const QByteArray &bytes, QString *error);

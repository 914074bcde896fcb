#pragma once

#include <QByteArray>
#include <QString>

// Replaces the contents of the file with bytes, so that the file holds either
// all of the new bytes or, when the write fails, its old ones: never a part.
// In a folder that takes no temporary file, an existing file the user may
// write is rewritten in place. A process killed meanwhile leaves the old
// bytes or the new ones, perhaps followed by blanks (so bytes must be a text
// that blanks after its end leave the same, as an XML document), unless the
// kill cuts a write of more than a page. False with the reason in *error,
// the system's own where it gave one.
bool replaceFileContents(const QString &fileName, const QByteArray &bytes, QString *error);

#pragma once

#include <QString>

// The platform line break used inside multi-line texts shown to the user.
QString PlatformLineBreak();

// The program's version as four numbers joined by points.
QString GetAppVersionStr();

// The program's organisation and application names. No display name is set:
// the platform would add it to every window title.
void SetApplicationIdentity();

// Whether the text has the form of an e-mail address: a local part of words or
// quoted strings joined by single points, one "@", and a domain of at least two
// labels of ASCII letters, digits and inner hyphens, each starting with a letter.
bool ValidEmail(const QString &text);

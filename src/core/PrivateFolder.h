#pragma once

#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
// Makes the folder where it is missing (mode 0700) and tells whether it is private to the
// user: whether nobody but the user and root can put files into it or change which folder its
// path leads to. Every folder of the path is checked, from "/" down:
// - it is a real folder: a link anywhere on the path is refused, never followed;
// - it is the user's own or root's;
// - neither its group nor others may write it, unless it is sticky and not the last: others
//   may then add entries, but not rename or remove those of the user or root, and the next
//   folder is checked in turn (the usual case of /tmp);
// - the last one is the user's own.
// Group write covers the access lists too, whose mask the group bits hold. The path is walked
// one folder at a time from the descriptor of the one above, and a folder that fails is left
// as it is, nothing made inside. Once the whole path passes, no other user can change it, so
// the path itself can be handed on. False with the folder and the reason in *refusal.
bool makePrivateFolder(const QString &folder, QString *refusal = nullptr);
#endif

#pragma once

#include "platform/Locations.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvrel {

// Readings of one line of shell (a start-up file, a cron job, a hook's
// command), enough to tell what it starts; not a shell parser. Quotes are
// honoured, so that a character in a string is not taken for an operator.

// The line without its comment: from an unquoted # that starts a word.
QString withoutShellComment(QStringView line);

// Whether the line puts a program in the background: a lone & (not &&, &>
// or >&), or nohup, setsid or disown as a command word.
bool startsInBackground(QStringView line);

// What the line does that no ordinary start-up line does, each as an issue:
// running what it downloads ("curl … | sh", "sh -c "$(wget …)""), or
// decoding hidden code into a shell or interpreter ("base64 -d | sh").
QStringList shellCodeIssues(QStringView line);

// The dynamic-linker variable (LD_PRELOAD, LD_LIBRARY_PATH, LD_AUDIT) that the
// line sets to something, in any of the forms of the start-up and environment
// files: "NAME=…", "export NAME=…", fish's "set -x NAME …", pam_env's "NAME
// DEFAULT=…". Empty when it sets none, or sets one to nothing.
QString linkerVariableSet(QStringView line);

// How urgent setting that variable is: a preloaded or audit library runs in
// every program, while a library folder is also how CUDA and other vendor
// toolkits are set up, so it is only to review.
bool isPreloadVariable(const QString &variable);

// The program the first command of a shell line starts, wrappers looked
// through (env, nohup, sh -c, an interpreter's script, …), as a location on
// the reviewed system: ~ and $HOME are the home folder, a bare name is found
// in folders. Nothing for a shell keyword or builtin, an assignment alone or
// an open quote.
std::optional<QString> shellLineProgram(QStringView line, const Locations &locations, const QList<QByteArray> &folders);

// The folders a command of the system's own start-up finds bare names in.
const QList<QByteArray> &systemCommandFolders();

} // namespace nuvrel

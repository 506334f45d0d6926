#pragma once

#include "platform/Locations.h"

#include <QList>

namespace nuvrel {

// The first of names that is an executable file in one of the folders of
// $PATH (each looked up under the system root), trying every folder for the
// first name before the next name. Relative folders in $PATH are passed
// over. Empty when none is installed.
QByteArray findExecutable(const QList<QByteArray> &names, const Locations &locations);

// Whether path is a regular file (links followed) that this user may run.
bool isExecutableFile(const QByteArray &path);

// The absolute folders of $PATH, in order; a default list when it is unset.
QList<QByteArray> executableSearchPath();

// Where a command name is found in folders, as a location on the reviewed
// system (the system root not prepended): the first folder holding an
// executable file of that name. Empty when none does.
QByteArray locateCommand(const QByteArray &name, const QList<QByteArray> &folders, const Locations &locations);

} // namespace nuvrel

#pragma once

#include "platform/Locations.h"

#include <QList>

namespace nuvrel {

// The first of names that is an executable file in one of the folders of
// $PATH (each looked up under the system root), trying every folder for the
// first name before the next name. Relative folders in $PATH are passed
// over. Empty when none is installed.
QByteArray findExecutable(const QList<QByteArray> &names, const Locations &locations);

} // namespace nuvrel

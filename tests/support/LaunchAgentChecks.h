#pragma once

#include "app/model/CleanableItem.h"

#include <QStringList>

namespace nuvrel::testing {

// The items' names, in order.
QStringList itemNames(const QList<CleanableItem> &items);

// Checks that items hold exactly the launch-agent finding for the property
// list at path, unticked and without size or access date; with an empty
// name, that they hold nothing. A failed check ends the calling test too.
void compareLaunchAgentFinding(const QList<CleanableItem> &items, const QByteArray &path, const QString &name,
                               SafetyLevel level, const QString &detail);

} // namespace nuvrel::testing

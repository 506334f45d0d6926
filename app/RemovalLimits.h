#pragma once

#include "platform/PreferencesStore.h"

#include <QList>

namespace nuvrel {

// What the user has set that every run of a plan honours, whatever the plan
// says: read from the settings when the plan runs, never from the plan.
struct RemovalLimits
{
    QList<QByteArray> excluded; // nothing at or below these, nothing holding them
    QList<QByteArray> referenceFolders; // copies kept as they are

    // The limits in force in store; none without a store.
    static RemovalLimits inForce(const PreferencesStore *store);
};

} // namespace nuvrel

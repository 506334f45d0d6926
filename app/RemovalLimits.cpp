#include "app/RemovalLimits.h"

#include "app/ExclusionList.h"
#include "app/ReferenceFolders.h"

namespace nuvrel {

RemovalLimits RemovalLimits::inForce(const PreferencesStore *store)
{
    if (!store)
        return {};
    return {ExclusionList::paths(*store), ReferenceFolders::paths(*store)};
}

} // namespace nuvrel

#include "app/CleaningRules.h"

namespace nuvrel {

bool isPermanentDeletionCategory(Category category)
{
    switch (category) {
    case Category::cache:
    case Category::logs:
    case Category::temp:
    case Category::developerCache:
    case Category::packageManager:
    case Category::mailAttachments:
    case Category::savedState:
        return true;
    default:
        return false;
    }
}

bool qualifiesForProtectedClean(const CleanableItem &item, const QDateTime &now)
{
    if (item.emptiesTrash)
        return false;
    if (isPermanentDeletionCategory(item.category))
        return true;
    return item.lastAccessed && item.lastAccessed->secsTo(now) > kProtectedCleanAgeSeconds;
}

} // namespace nuvrel

#include "app/model/ScanResults.h"

#include <algorithm>

namespace nuvrel {

qint64 ScanResults::trashSelectedItems(const TrashOperation &moveToTrash)
{
    qint64 freed = 0;
    for (const CleanableItem &item : std::as_const(items)) {
        // A failed move is passed over: the file stays and frees nothing.
        if (item.isSelected && moveToTrash(item))
            freed += item.size;
    }
    items.removeIf([](const CleanableItem &item) { return item.isSelected; });
    recountTotals();
    return freed;
}

bool ScanResults::removeItem(const QUuid &id)
{
    if (items.removeIf([&id](const CleanableItem &item) { return item.id == id; }) == 0)
        return false;
    recountTotals();
    return true;
}

void ScanResults::recountTotals()
{
    totalSize = nuvrel::totalSize(items);
    itemCount = int(items.size());
}

} // namespace nuvrel

#include "app/ReferenceFolders.h"

#include "app/ExclusionList.h"
#include "app/StoredPathList.h"
#include "app/model/PreferenceKeys.h"

#include <algorithm>

namespace nuvrel::ReferenceFolders {

QStringList texts(const PreferencesStore &store)
{
    return StoredPathList::texts(store, PreferenceKeys::referenceFolders);
}

QList<QByteArray> paths(const PreferencesStore &store)
{
    return StoredPathList::paths(store, PreferenceKeys::referenceFolders);
}

void add(PreferencesStore &store, const QByteArray &folder)
{
    StoredPathList::add(store, PreferenceKeys::referenceFolders, folder);
}

void remove(PreferencesStore &store, const QString &text)
{
    StoredPathList::remove(store, PreferenceKeys::referenceFolders, text);
}

bool holds(const QList<QByteArray> &folders, const QByteArray &path)
{
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&path](const QByteArray &folder) { return ExclusionList::isWithin(path, folder); });
}

QList<DuplicateGroup> shown(const QList<DuplicateGroup> &groups, const QList<QByteArray> &folders)
{
    if (folders.isEmpty())
        return groups;
    QList<DuplicateGroup> kept;
    for (DuplicateGroup group : groups) {
        bool outside = false;
        for (CleanableItem &item : group.items) {
            if (holds(folders, item.path))
                item.isSelected = false;
            else
                outside = true;
        }
        if (outside)
            kept.append(std::move(group));
    }
    return kept;
}

} // namespace nuvrel::ReferenceFolders

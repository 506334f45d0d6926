#include "app/ReferenceFolders.h"

#include "app/ExclusionList.h"
#include "app/StoredPathList.h"
#include "app/model/PreferenceKeys.h"
#include "platform/IdentifiedPaths.h"
#include "platform/ItemPath.h"

#include <algorithm>

namespace nuvrel::ReferenceFolders {

QStringList texts(const PreferencesStore &store)
{
    return StoredPathList::texts(store, PreferenceKeys::referenceFolders);
}

QList<QByteArray> paths(const PreferencesStore &store)
{
    return withRealPaths(StoredPathList::paths(store, PreferenceKeys::referenceFolders));
}

QList<QByteArray> withRealPaths(const QList<QByteArray> &folders)
{
    QList<QByteArray> all = folders;
    for (const QByteArray &folder : folders) {
        const QByteArray real = resolvedPath(folder);
        if (!all.contains(real))
            all.append(real);
    }
    return all;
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

qint64 recoverableSpace(const DuplicateGroup &group, const QList<QByteArray> &folders)
{
    if (group.matchType != DuplicateMatchType::exact)
        return 0;
    qint64 outside = 0;
    bool referenceStays = false;
    for (const CleanableItem &item : group.items) {
        if (holds(folders, item.path))
            referenceStays = true;
        else
            outside += item.size;
    }
    return referenceStays ? outside : group.wastedSpace();
}

QList<DuplicateGroup> shown(const QList<DuplicateGroup> &groups, const QList<QByteArray> &folders)
{
    if (folders.isEmpty())
        return groups;
    const IdentifiedPaths references(folders);
    QList<DuplicateGroup> kept;
    for (DuplicateGroup group : groups) {
        bool outside = false;
        for (CleanableItem &item : group.items) {
            if (references.covers(item.path))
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

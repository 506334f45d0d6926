#include "app/ExclusionList.h"

#include "app/StoredPathList.h"
#include "app/model/PreferenceKeys.h"
#include "platform/IdentifiedPaths.h"

namespace nuvrel::ExclusionList {

bool isWithin(const QByteArray &inner, const QByteArray &outer)
{
    if (outer == "/")
        return inner.startsWith('/');
    return inner == outer || (inner.startsWith(outer) && inner.at(outer.size()) == '/');
}

QStringList texts(const PreferencesStore &store)
{
    return StoredPathList::texts(store, PreferenceKeys::excludedPaths);
}

QList<QByteArray> paths(const PreferencesStore &store)
{
    return StoredPathList::paths(store, PreferenceKeys::excludedPaths);
}

void add(PreferencesStore &store, const QByteArray &path)
{
    StoredPathList::add(store, PreferenceKeys::excludedPaths, path);
}

void remove(PreferencesStore &store, const QString &text)
{
    StoredPathList::remove(store, PreferenceKeys::excludedPaths, text);
}

bool excludes(const QList<QByteArray> &excluded, const QByteArray &path)
{
    return IdentifiedPaths(excluded).coversOrHolds(path);
}

namespace {

QList<CleanableItem> without(const QList<CleanableItem> &items, const IdentifiedPaths &excluded)
{
    QList<CleanableItem> kept;
    for (const CleanableItem &item : items) {
        if (!excluded.coversOrHolds(item.path))
            kept.append(item);
    }
    return kept;
}

} // namespace

QList<CleanableItem> without(const QList<CleanableItem> &items, const QList<QByteArray> &excluded)
{
    if (excluded.isEmpty())
        return items;
    return without(items, IdentifiedPaths(excluded));
}

QList<DuplicateGroup> without(const QList<DuplicateGroup> &groups, const QList<QByteArray> &excluded)
{
    if (excluded.isEmpty())
        return groups;
    const IdentifiedPaths identified(excluded);
    QList<DuplicateGroup> kept;
    for (DuplicateGroup group : groups) {
        group.items = without(group.items, identified);
        if (group.items.size() >= 2)
            kept.append(group);
    }
    return kept;
}

} // namespace nuvrel::ExclusionList

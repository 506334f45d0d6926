#include "app/ExclusionList.h"

#include "app/PathText.h"
#include "app/model/PreferenceKeys.h"

namespace nuvrel::ExclusionList {
namespace {

QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

bool isWithin(const QByteArray &inner, const QByteArray &outer)
{
    if (outer == "/")
        return inner.startsWith('/');
    return inner == outer || (inner.startsWith(outer) && inner.at(outer.size()) == '/');
}

QStringList texts(const PreferencesStore &store)
{
    return store.stringListValue(PreferenceKeys::excludedPaths);
}

QList<QByteArray> paths(const PreferencesStore &store)
{
    QList<QByteArray> list;
    for (const QString &text : texts(store)) {
        const QByteArray path = withoutTrailingSlash(pathFromText(text));
        if (path.startsWith('/') && !list.contains(path))
            list.append(path);
    }
    return list;
}

void add(PreferencesStore &store, const QByteArray &path)
{
    const QByteArray clean = withoutTrailingSlash(path);
    if (!clean.startsWith('/') || paths(store).contains(clean))
        return;
    store.setStringList(PreferenceKeys::excludedPaths, texts(store) << pathText(clean));
}

void remove(PreferencesStore &store, const QString &text)
{
    const QByteArray path = withoutTrailingSlash(pathFromText(text));
    QStringList kept;
    for (const QString &stored : texts(store)) {
        if (withoutTrailingSlash(pathFromText(stored)) != path)
            kept.append(stored);
    }
    store.setStringList(PreferenceKeys::excludedPaths, kept);
}

bool excludes(const QList<QByteArray> &excluded, const QByteArray &path)
{
    for (const QByteArray &entry : excluded) {
        if (isWithin(path, entry) || isWithin(entry, path))
            return true;
    }
    return false;
}

QList<CleanableItem> without(const QList<CleanableItem> &items, const QList<QByteArray> &excluded)
{
    if (excluded.isEmpty())
        return items;
    QList<CleanableItem> kept;
    for (const CleanableItem &item : items) {
        if (!excludes(excluded, item.path))
            kept.append(item);
    }
    return kept;
}

QList<DuplicateGroup> without(const QList<DuplicateGroup> &groups, const QList<QByteArray> &excluded)
{
    if (excluded.isEmpty())
        return groups;
    QList<DuplicateGroup> kept;
    for (DuplicateGroup group : groups) {
        group.items = without(group.items, excluded);
        if (group.items.size() >= 2)
            kept.append(group);
    }
    return kept;
}

} // namespace nuvrel::ExclusionList

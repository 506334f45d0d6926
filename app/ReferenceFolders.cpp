#include "app/ReferenceFolders.h"

#include "app/ExclusionList.h"
#include "app/PathText.h"
#include "app/model/PreferenceKeys.h"

#include <algorithm>

namespace nuvrel::ReferenceFolders {
namespace {

QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QStringList texts(const PreferencesStore &store)
{
    return store.stringListValue(PreferenceKeys::referenceFolders);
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

void add(PreferencesStore &store, const QByteArray &folder)
{
    const QByteArray clean = withoutTrailingSlash(folder);
    if (!clean.startsWith('/') || paths(store).contains(clean))
        return;
    store.setStringList(PreferenceKeys::referenceFolders, texts(store) << pathText(clean));
}

void remove(PreferencesStore &store, const QString &text)
{
    const QByteArray folder = withoutTrailingSlash(pathFromText(text));
    QStringList kept;
    for (const QString &stored : texts(store)) {
        if (withoutTrailingSlash(pathFromText(stored)) != folder)
            kept.append(stored);
    }
    store.setStringList(PreferenceKeys::referenceFolders, kept);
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

#include "app/IgnoreList.h"

#include "app/PathText.h"
#include "app/model/PreferenceKeys.h"

namespace nuvrel::IgnoreList {
namespace {

// The stored texts without a second text for a path already listed.
QStringList distinct(const QStringList &texts)
{
    QStringList kept;
    QSet<QByteArray> seen;
    for (const QString &text : texts) {
        if (!seen.contains(pathFromText(text))) {
            seen.insert(pathFromText(text));
            kept.append(text);
        }
    }
    return kept;
}

} // namespace

QStringList texts(const PreferencesStore &store)
{
    return store.stringListValue(PreferenceKeys::protectionIgnoredPaths);
}

QSet<QByteArray> paths(const PreferencesStore &store)
{
    QSet<QByteArray> set;
    for (const QString &text : texts(store))
        set.insert(pathFromText(text));
    return set;
}

void add(PreferencesStore &store, const QByteArray &path)
{
    store.setStringList(PreferenceKeys::protectionIgnoredPaths, distinct(texts(store) << pathText(path)));
}

void remove(PreferencesStore &store, const QString &text)
{
    const QByteArray path = pathFromText(text);
    QStringList kept;
    for (const QString &stored : texts(store)) {
        if (pathFromText(stored) != path)
            kept.append(stored);
    }
    store.setStringList(PreferenceKeys::protectionIgnoredPaths, distinct(kept));
}

} // namespace nuvrel::IgnoreList

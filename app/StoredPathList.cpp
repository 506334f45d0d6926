#include "app/StoredPathList.h"

#include "app/PathText.h"

namespace nuvrel::StoredPathList {
namespace {

QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QStringList texts(const PreferencesStore &store, const QString &key)
{
    return store.stringListValue(key);
}

QList<QByteArray> paths(const PreferencesStore &store, const QString &key)
{
    QList<QByteArray> list;
    for (const QString &text : texts(store, key)) {
        const QByteArray path = withoutTrailingSlash(pathFromText(text));
        if (path.startsWith('/') && !list.contains(path))
            list.append(path);
    }
    return list;
}

void add(PreferencesStore &store, const QString &key, const QByteArray &path)
{
    const QByteArray clean = withoutTrailingSlash(path);
    if (!clean.startsWith('/') || paths(store, key).contains(clean))
        return;
    store.setStringList(key, texts(store, key) << pathText(clean));
}

void remove(PreferencesStore &store, const QString &key, const QString &text)
{
    const QByteArray path = withoutTrailingSlash(pathFromText(text));
    QStringList kept;
    for (const QString &stored : texts(store, key)) {
        if (withoutTrailingSlash(pathFromText(stored)) != path)
            kept.append(stored);
    }
    store.setStringList(key, kept);
}

} // namespace nuvrel::StoredPathList

#include "platform/IdentifiedPaths.h"

#include "platform/ItemPath.h"

#include <algorithm>
#include <sys/stat.h>

namespace nuvrel {
namespace {

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

IdentifiedPaths::IdentifiedPaths(const QList<QByteArray> &paths)
{
    for (const QByteArray &given : paths) {
        if (!given.startsWith('/'))
            continue;
        const QByteArray path = withoutTrailingSlashes(given);
        const QByteArray real = resolvedPath(path);
        for (const QByteArray &form : {path, real}) {
            if (!m_paths.contains(form))
                m_paths.append(form);
        }
        // What the path leads to now, links followed as the user meant them.
        struct stat st = {};
        if (::stat(path.constData(), &st) != 0)
            continue;
        m_identities.insert({st.st_dev, st.st_ino});
        for (QByteArray folder = real; folder != "/";) {
            folder = parentOf(folder);
            if (::stat(folder.constData(), &st) == 0)
                m_holders.insert({st.st_dev, st.st_ino});
        }
    }
}

bool IdentifiedPaths::spelledWithin(const QByteArray &path) const
{
    return std::any_of(m_paths.cbegin(), m_paths.cend(),
                       [&path](const QByteArray &chosen) { return isSameOrInside(path, chosen); });
}

QByteArray IdentifiedPaths::realPathOf(const QByteArray &path) const
{
    const auto known = m_realFolders.constFind(path);
    if (known != m_realFolders.cend())
        return *known;
    const QByteArray real = resolvedPath(path);
    m_realFolders.insert(path, real);
    return real;
}

bool IdentifiedPaths::folderCovered(const QByteArray &folder) const
{
    // The folders not yet asked about, from folder up; each is covered when
    // it is one of the paths or its own folder is covered.
    QList<QByteArray> unknown;
    bool covered = false;
    for (QByteArray current = folder;; current = parentOf(current)) {
        const auto known = m_coveredFolders.constFind(current);
        if (known != m_coveredFolders.cend()) {
            covered = *known;
            break;
        }
        unknown.append(current);
        if (current == "/")
            break;
    }
    for (qsizetype i = unknown.size() - 1; i >= 0; --i) {
        struct stat st = {};
        covered = covered
            || (::stat(unknown[i].constData(), &st) == 0 && m_identities.contains({st.st_dev, st.st_ino}));
        m_coveredFolders.insert(unknown[i], covered);
    }
    return covered;
}

bool IdentifiedPaths::covers(const QByteArray &given) const
{
    if (m_paths.isEmpty())
        return false;
    const QByteArray path = withoutTrailingSlashes(given);
    if (spelledWithin(path))
        return true;
    struct stat st = {};
    if (::lstat(path.constData(), &st) == 0 && m_identities.contains({st.st_dev, st.st_ino}))
        return true;
    if (path == "/")
        return false;
    const QByteArray folder = parentOf(path);
    if (folderCovered(folder))
        return true;
    const QByteArray realFolder = realPathOf(folder);
    return spelledWithin((realFolder == "/" ? QByteArray() : realFolder) + path.mid(folder == "/" ? 0 : folder.size()));
}

bool IdentifiedPaths::holds(const QByteArray &given) const
{
    if (m_paths.isEmpty())
        return false;
    const QByteArray path = withoutTrailingSlashes(given);
    const auto holdsChosen = [this](const QByteArray &folder) {
        return std::any_of(m_paths.cbegin(), m_paths.cend(),
                           [&folder](const QByteArray &chosen) { return isSameOrInside(chosen, folder); });
    };
    if (holdsChosen(path))
        return true;
    // Only a folder holds anything; a link to one is removed, not followed.
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return m_holders.contains({st.st_dev, st.st_ino}) || m_identities.contains({st.st_dev, st.st_ino})
        || holdsChosen(realPathOf(path));
}

void IdentifiedPaths::forgetFolders() const
{
    m_coveredFolders.clear();
    m_realFolders.clear();
}

} // namespace nuvrel

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <sys/types.h>
#include <utility>

namespace nuvrel {

// Paths the user chose (exclusions, reference folders), known by what they
// are rather than by how they were spelled. Each is resolved to its real
// path and its (device, inode) when the set is made, so that a path given
// through a link, with "..", or reached through a bind mount gets the same
// answer as the path itself.
class IdentifiedPaths
{
public:
    explicit IdentifiedPaths(const QList<QByteArray> &paths);

    bool isEmpty() const { return m_paths.isEmpty(); }

    // Whether path is one of the paths or lies below one: by its spelling,
    // by its folder's real path, or because it or a folder on its way is
    // one of them (same device and inode).
    bool covers(const QByteArray &path) const;
    // Whether path holds one of the paths, so that removing it would remove
    // that one too.
    bool holds(const QByteArray &path) const;
    bool coversOrHolds(const QByteArray &path) const { return covers(path) || holds(path); }

    // Forgets what was learnt of the folders on the way, for a caller that
    // asks again later and must see any folder swapped in the meantime.
    void forgetFolders() const;

private:
    using Inode = std::pair<dev_t, ino_t>;

    bool spelledWithin(const QByteArray &path) const;
    bool folderCovered(const QByteArray &folder) const;
    QByteArray realPathOf(const QByteArray &path) const;

    QList<QByteArray> m_paths; // as given, and their real paths
    QSet<Inode> m_identities; // of the paths themselves
    QSet<Inode> m_holders; // of every folder that holds one of them
    mutable QHash<QByteArray, bool> m_coveredFolders;
    mutable QHash<QByteArray, QByteArray> m_realFolders;
};

} // namespace nuvrel

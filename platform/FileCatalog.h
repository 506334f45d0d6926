#pragma once

#include "platform/DirectoryWalk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <string>
#include <vector>

namespace nuvrel {

// The regular files below some folders, for scans that must hold every file
// of a home at once: each folder's path and each file's name are stored once
// in shared buffers, with no allocation per file.
class FileCatalog
{
public:
    // Regular files of at least the minimum size below the roots, walked on
    // every core but listed as a single walk would meet them: root by root,
    // each folder's entries in listing order, a folder's contents right after
    // it. A file with several names (hard links, a folder reachable from two
    // roots) is listed once, under the name met first. Links are never
    // followed below a root, other mounts never entered; a root is opened as
    // openRootFolder does, and one that cannot be opened is passed over.
    static FileCatalog collect(const QList<QByteArray> &roots, const FileSearch &search);

    qsizetype count() const { return qsizetype(m_files.size()); }
    // Size when the walk met the file.
    qint64 size(qsizetype i) const { return m_files[size_t(i)].size; }
    QByteArray path(qsizetype i) const;
    QByteArrayView name(qsizetype i) const { return QByteArrayView(m_names.data() + m_files[size_t(i)].name); }

private:
    struct File
    {
        qint64 size;
        quint32 folder; // index in m_folderEnds
        quint32 name; // offset in m_names, NUL-terminated
    };

    std::vector<File> m_files;
    std::string m_names;
    std::string m_folderPaths;
    std::vector<quint32> m_folderEnds; // folder i's path ends there; starts where i - 1 ends

    friend class CatalogBuilder;
};

} // namespace nuvrel

#pragma once

#include "platform/DirectoryWalk.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nuvrel {

// File names, NUL-terminated, in blocks that never move: growing takes no
// copy, and a name is found by a 32-bit handle.
class NameArena
{
public:
    quint32 add(const char *name, size_t length);
    const char *at(quint32 handle) const { return m_blocks[handle >> kBlockBits].get() + (handle & kOffsetMask); }
    // Takes over other's blocks; its handles then read base + handle.
    quint32 append(NameArena &&other);

private:
    static constexpr int kBlockBits = 16;
    static constexpr quint32 kBlockSize = 1u << kBlockBits; // names are at most 255 bytes
    static constexpr quint32 kOffsetMask = kBlockSize - 1;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    quint32 m_used = kBlockSize; // in the last block
};

// What tells one version of a file from another without reading it: a file
// whose stamp is unchanged still has the content it had.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The stamp of the regular file at path (a link is not followed); nothing
// for anything else or when it cannot be read.
std::optional<FileStamp> regularFileStamp(const QByteArray &path);

// The regular files below some folders, for scans that must hold every file
// of a home at once. Each folder's path and each file's name are stored once
// in shared buffers; a file takes 48 bytes besides its name, with no
// allocation of its own, and the walk gathers them without copying.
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
    QByteArrayView name(qsizetype i) const { return QByteArrayView(m_names.at(m_files[size_t(i)].name)); }
    // The folder that holds the file, as a number that files of one folder share.
    quint32 folder(qsizetype i) const { return m_files[size_t(i)].folder; }
    // The root the file was found under, exactly as it was passed.
    const QByteArray &root(qsizetype i) const;
    // What the walk saw of the file.
    FileIdentity identity(qsizetype i) const;
    FileStamp stamp(qsizetype i) const;

    // A catalogue of these files only, in this order: its file k is file
    // files[k] here. Lets a scan keep the few files it found and free the rest.
    FileCatalog subset(std::span<const quint32> files) const;

    // One file as stored; filled in by the walk.
    struct File
    {
        qint64 size;
        quint64 inode;
        qint64 modifiedNs;
        qint64 changedNs;
        quint32 folder; // index in m_folderEnds
        quint32 name; // handle in m_names
        quint16 device; // index in m_devices
        quint16 owner; // index in m_owners
        quint32 position; // in the folder's listing: orders the walk
    };
    static_assert(sizeof(File) == 48);

private:
    std::vector<File> m_files;
    NameArena m_names;
    std::string m_folderPaths;
    std::vector<quint32> m_folderEnds; // folder i's path ends there; starts where i - 1 ends
    std::vector<quint16> m_folderRoots; // index in m_roots
    std::vector<dev_t> m_devices;
    std::vector<uid_t> m_owners;
    QList<QByteArray> m_roots;

    friend class CatalogBuilder;
};

} // namespace nuvrel

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <optional>
#include <sys/types.h>

namespace nuvrel {

enum class EntryType { regular, directory, symlink, other };

// What lstat says of one entry; links are never followed.
struct FileInfo
{
    EntryType type = EntryType::other;
    qint64 size = 0; // apparent size (st_size)
    QDateTime modified;
    qint64 modifiedNs = 0; // the same instant to the nanosecond, for identity checks
    QDateTime accessed;
    // Status change (st_ctime): also set when the entry is renamed, which
    // leaves the modification time alone.
    QDateTime changed;
    qint64 changedNs = 0; // the same instant to the nanosecond; 0 when not read
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;

    bool isRegular() const { return type == EntryType::regular; }
    bool isDirectory() const { return type == EntryType::directory; }
};

// Attributes of the entry itself (a link is described, not its target);
// nothing when it cannot be read.
std::optional<FileInfo> fileInfo(const QByteArray &path);
// Whether anything is there; follows links, as an existence check does.
bool pathExists(const QByteArray &path);
// Whether a folder is there; follows links.
bool isDirectoryPath(const QByteArray &path);
// Names of the direct children, "." and ".." left out; a failure gives none.
QList<QByteArray> directoryChildren(const QByteArray &path);
// The last path component.
QByteArray fileName(const QByteArray &path);
// Display text for a name or path that may not be valid UTF-8.
QString displayName(const QByteArray &bytes);
// Whether a folder's name marks it as a package (an opaque bundle): its
// extension, in any letter case, is one of the known bundle extensions.
bool isPackageName(const QByteArray &name);

} // namespace nuvrel

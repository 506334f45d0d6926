#pragma once

#include "platform/FileInfo.h"

#include <sys/stat.h>

namespace nuvrel {

// What a scan saw of an entry, kept with the finding so that the entry can be
// recognised again just before it is acted on. A folder is known by where it
// lives and whose it is; a file also by its size and nanosecond modification
// and change times, since a file replaced by another of the same inode must
// not pass, nor one rewritten in place with its size and time put back (no
// program can set the change time).
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    EntryType type = EntryType::other;
    uid_t owner = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0; // 0: not known (an identity written before it was kept)

    static FileIdentity fromStat(const struct stat &st);
    static FileIdentity fromInfo(const FileInfo &info);
    // The entry at path (a link is described, not followed).
    static std::optional<FileIdentity> ofPath(const QByteArray &path);

    // Whether now is still the entry that was scanned.
    bool matches(const FileIdentity &now) const;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

} // namespace nuvrel

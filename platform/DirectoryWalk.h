#pragma once

#include "platform/FileInfo.h"

#include <functional>

namespace nuvrel {

struct WalkOptions
{
    // Entries whose name starts with "." are neither reported nor entered.
    bool skipHidden = false;
    // Package folders are reported but not entered.
    bool skipPackageContents = false;
};

struct WalkEntry
{
    QByteArray path; // root + "/" + relative path, raw bytes
    QByteArray name;
    FileInfo info;
    int depth = 1; // 1 for a direct child of the root
    bool isPackage = false; // a folder with a package extension
};

enum class WalkAction { proceed, skipDescendants };

// Reports every entry below root (not root itself), parents before their
// children. Never follows links, never enters another mounted file system,
// passes over unreadable folders and entries that vanish during the walk.
// The visitor may prune the folder it was just given.
void walkDirectory(const QByteArray &root, const WalkOptions &options,
                   const std::function<WalkAction(const WalkEntry &)> &visit);

// Apparent size of a file, or of everything below a folder (folders and
// links count their own size, the folder itself does not; links are not
// followed; other mounts are not entered). 0 when nothing can be read.
// Walks with every core.
qint64 totalApparentSize(const QByteArray &path);

struct ChildSize
{
    QByteArray name;
    qint64 size = 0; // as totalApparentSize would give for this child
};

// Every direct child of a folder with its apparent size, in listing order;
// nothing when the folder cannot be listed. A mount inside the folder is not
// entered. Measures all children together on every core.
std::optional<QList<ChildSize>> measureChildren(const QByteArray &folder);

struct FileSearch
{
    qint64 minimumSize = 0; // files of exactly this size are found
    bool skipHidden = false; // names starting with "." are neither found nor entered
    bool skipPackageContents = false; // package folders are not entered
    // When set, only files whose name it accepts are found; called from
    // every walking thread at once.
    std::function<bool(const char *name)> acceptName = {};
};

// Regular files of at least the minimum size below the roots, walking with
// every core but listed as a single walk would find them: root by root, each
// folder's entries in listing order, a folder's contents right after it.
// Entry types come from the listing where it gives them, so only regular
// files are examined; links are never followed and other mounts never
// entered. A root that cannot be opened is passed over.
QList<WalkEntry> findFiles(const QList<QByteArray> &roots, const FileSearch &search);

} // namespace nuvrel

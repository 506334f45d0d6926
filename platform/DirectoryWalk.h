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

// Apparent size of a file, or of a folder and everything below it (folders
// and links count their own size; links are not followed; other mounts are
// not entered). 0 when nothing can be read.
qint64 totalApparentSize(const QByteArray &path);

} // namespace nuvrel

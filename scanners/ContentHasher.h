#pragma once

#include "scanners/FileDigest.h"

#include <QList>
#include <functional>
#include <vector>

namespace nuvrel {

// Full-content digests of many files, on every core, reading only what is
// needed: a file whose size and edges (first and last blocks) no other file
// shares is settled without a full read, as its digest would be unique
// anyway; among files that share them, one is hashed and the others are
// compared with it byte for byte, taking its digest when equal. Memory stays
// at one chunk per thread.
class ContentHasher
{
public:
    // Called with 1, 2, 3 … as files are settled (hashed, or found unique),
    // one call at a time.
    using SettledCallback = std::function<void(int settled)>;

    // For each path: its digest, or nothing when the file could not be read,
    // changed while it was read, or was found unique by its edges.
    static std::vector<std::optional<FileDigest>> hash(const QList<QByteArray> &paths,
                                                       const SettledCallback &settled);
};

} // namespace nuvrel

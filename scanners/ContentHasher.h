#pragma once

#include "platform/FileCatalog.h"
#include "scanners/FileDigest.h"

#include <QByteArray>
#include <functional>
#include <vector>

namespace nuvrel {

class HashCache;

// Full-content digests of the files among many that may have a copy, on
// every core, reading little more than needed: a file whose size and
// fingerprint (its whole content when small, its first and last blocks
// otherwise) no other file shares is settled without a digest, as its content
// is unique anyway. Files that share them are read side by side, block by
// block: the first is hashed and the others compared with it, so each is read
// once and only one digest is computed per content. Memory stays within one
// chunk per thread.
class ContentHasher
{
public:
    // Called with 1, 2, 3 … as files are settled (read whole, or found
    // unique), one call at a time.
    using SettledCallback = std::function<void(int settled)>;
    // The path of file i.
    using PathOf = std::function<QByteArray(qsizetype)>;
    // What the walk saw of file i: a file found otherwise when opened has
    // changed since, and is left out.
    using StampOf = std::function<FileStamp(qsizetype)>;

    struct Hashed
    {
        qsizetype index;
        FileDigest digest;
    };

    // The digests of files 0 … count - 1 that share their size and
    // fingerprint with another, by index. A file found unique, unreadable, or
    // changing while read has none.
    //
    // With stamps and a cache, what the cache knows of a file's version is
    // taken instead of reading it, and what is read is recorded there.
    static std::vector<Hashed> hash(qsizetype count, const PathOf &pathOf, const SettledCallback &settled,
                                    const StampOf &stampOf = {}, HashCache *cache = nullptr);

    // Names the fingerprint's computation, for the cache: fingerprints of
    // another computation cannot be compared with these.
    static QByteArray fingerprintKind();
};

} // namespace nuvrel

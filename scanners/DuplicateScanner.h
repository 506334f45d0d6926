#pragma once

#include "app/model/DuplicateGroup.h"
#include "platform/PlatformServices.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace nuvrel {

// Finds copies among the user's personal files: byte-identical files (exact
// groups, by size and then SHA-256) and files whose names differ only by a
// copy marker or a trailing number (similar-name groups). Reads, never
// changes anything.
class DuplicateScanner
{
public:
    // Called with 0.0 … 1.0, one call at a time and in increasing order, from
    // the scanning threads; the caller hands the value to the main thread.
    using ProgressCallback = std::function<void(double)>;
    // Called after each chunk read while a file is hashed.
    using ChunkHook = std::function<void()>;

    explicit DuplicateScanner(const PlatformServices &services);

    // Blocks until the scan is done; run it on a background task. Groups come
    // biggest waste first.
    QList<DuplicateGroup> findDuplicates(const ProgressCallback &progress = {}) const;

    // Downloads, Documents, Desktop, Movies, Music and Pictures of the home.
    QList<QByteArray> roots() const;

    // SHA-256 of the whole content as 64 lower-case hex digits, read in
    // 1 MiB chunks. Nothing when the path is not a regular file that can be
    // opened, a read fails, or the size changes while it is read.
    static std::optional<QByteArray> hashFile(const QByteArray &path, const ChunkHook &afterChunk = {});

    // The name without its extension, lower-cased, with a trailing "(1)",
    // " 2", " copy 3" or "-4" removed: the key of a similar-name group.
    static QString normalizedName(const QString &name);
    // The same for raw file-name bytes; bytes that are not UTF-8 stay distinct.
    static QString normalizedName(const QByteArray &fileName);

private:
    Locations m_locations;
};

} // namespace nuvrel

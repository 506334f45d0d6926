#pragma once

#include "app/model/DuplicateGroup.h"
#include "platform/FileCatalog.h"
#include "platform/PlatformServices.h"
#include "scanners/FileDigest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace nuvrel {

// The groups a duplicate scan found, held compactly: the catalogue of the
// files walked and, per group, the indexes of its files. A group becomes
// findings only when asked for, so a caller that handles one group at a time
// never holds them all.
class DuplicateFindings
{
public:
    qsizetype groupCount() const { return qsizetype(m_groups.size()); }
    // Groups come biggest waste first.
    DuplicateGroup group(qsizetype i) const;
    QList<DuplicateGroup> groups() const;

private:
    struct Member
    {
        quint32 file; // in the catalogue
        qint64 size; // read when hashed: what the digest describes
    };
    struct Group
    {
        Sha256::Digest digest; // of an exact group's content
        QString key; // of a similar-name group: its original's path
        DuplicateMatchType matchType;
        quint32 membersEnd; // in m_members; starts where the previous one ends
        qint64 wastedSpace;
    };

    FileCatalog m_files;
    std::vector<Member> m_members;
    std::vector<Group> m_groups;

    friend class DuplicateScanner;
};

// Finds copies among the user's personal files: byte-identical files (exact
// groups, by size and then SHA-256), and files of other content beside the
// file whose name they carry with a copy marker (similar-name groups:
// "Report (1).pdf" beside "Report.pdf"; CopyMarker.h). The same name in two
// folders, or a plain trailing number, makes no group. Reads, never changes
// anything.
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
    // The same, compact: for callers that take one group at a time.
    DuplicateFindings scan(const ProgressCallback &progress = {}) const;

    // The personal folders (UserFolders.h).
    QList<QByteArray> roots() const;

    // SHA-256 of the whole content as 64 lower-case hex digits, read in
    // 1 MiB chunks. Nothing when the path is not a regular file that can be
    // opened, a read fails, or the size changes while it is read.
    static std::optional<QByteArray> hashFile(const QByteArray &path, const ChunkHook &afterChunk = {});

private:
    Locations m_locations;
};

} // namespace nuvrel

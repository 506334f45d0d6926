#include "scanners/DuplicateScanner.h"

#include "app/model/CopyMarker.h"
#include "platform/FileCatalog.h"
#include "platform/FreedMemory.h"
#include "platform/HashCache.h"
#include "platform/ScanRoots.h"
#include "platform/UserFolders.h"
#include "platform/RegularFile.h"
#include "scanners/ContentHasher.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <span>

namespace nuvrel {
namespace {

using Indexes = std::vector<quint32>;

// A decoding that keeps distinct bytes distinct: bytes that are not UTF-8
// become private-use characters (U+F780 … U+F7FF), so two different paths
// never share a group id merely because both hold invalid bytes.
QString lossless(const QByteArray &bytes)
{
    if (QByteArrayView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar lead = uchar(bytes[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        const QByteArrayView sequence(bytes.constData() + i, std::min<qsizetype>(length, bytes.size() - i));
        if (length > 0 && sequence.size() == length && sequence.isValidUtf8()) {
            text += QString::fromUtf8(sequence);
            i += length;
        } else {
            text += QChar(char16_t(0xF700 | lead));
            ++i;
        }
    }
    return text;
}

// Runs of two or more neighbours that are equal in a sorted list, each
// handed to found in turn.
template<typename Equal, typename Found>
void forEachRunOfEqual(const Indexes &sorted, const Equal &equal, const Found &found)
{
    for (size_t start = 0; start < sorted.size();) {
        size_t end = start + 1;
        while (end < sorted.size() && equal(sorted[start], sorted[end]))
            ++end;
        if (end - start > 1)
            found(std::span(sorted).subspan(start, end - start));
        start = end;
    }
}

// Only files that share their size with another can have a copy: those, in
// walk order.
Indexes filesSharingTheirSize(const FileCatalog &files)
{
    Indexes bySize(size_t(files.count()));
    std::iota(bySize.begin(), bySize.end(), 0u);
    std::stable_sort(bySize.begin(), bySize.end(), [&](quint32 a, quint32 b) { return files.size(a) < files.size(b); });
    std::vector<bool> shares(bySize.size(), false);
    forEachRunOfEqual(
        bySize, [&](quint32 a, quint32 b) { return files.size(a) == files.size(b); },
        [&](std::span<const quint32> run) {
            for (quint32 i : run)
                shares[i] = true;
        });
    bySize = {};
    Indexes candidates;
    for (size_t i = 0; i < shares.size(); ++i) {
        if (shares[i])
            candidates.push_back(quint32(i));
    }
    return candidates;
}

// A group found, before it is placed among the others.
struct FoundGroup
{
    Sha256::Digest digest; // of an exact group's content
    QString key; // of a similar-name group: its original's path
    DuplicateMatchType matchType;
    std::vector<std::pair<quint32, qint64>> members; // file, size; in walk order
};

// Groups of candidates with one content, each file in walk order; marks the
// files grouped. Progress goes from 0.2 towards 0.7 every 50 files settled.
std::vector<FoundGroup> exactGroups(const FileCatalog &files, const Indexes &candidates, HashCache *cache,
                                    const std::function<void(double)> &report, std::vector<bool> &inExactGroup)
{
    const qsizetype total = qsizetype(candidates.size());
    const std::vector<ContentHasher::Hashed> hashed = ContentHasher::hash(
        total, [&](qsizetype k) { return files.path(candidates[size_t(k)]); },
        [&](int settled) {
            if (settled % 50 == 0)
                report(std::min(0.69, 0.2 + 0.5 * settled / double(std::max<qsizetype>(total, 1))));
        },
        [&](qsizetype k) { return files.stamp(candidates[size_t(k)]); }, cache);

    const auto digestOf = [&](quint32 h) -> const Sha256::Digest & { return hashed[h].digest.digest; };
    Indexes byDigest(hashed.size());
    std::iota(byDigest.begin(), byDigest.end(), 0u);
    std::stable_sort(byDigest.begin(), byDigest.end(), [&](quint32 a, quint32 b) { return digestOf(a) < digestOf(b); });
    std::vector<FoundGroup> groups;
    forEachRunOfEqual(
        byDigest, [&](quint32 a, quint32 b) { return digestOf(a) == digestOf(b); },
        [&](std::span<const quint32> run) {
            FoundGroup group{digestOf(run.front()), {}, DuplicateMatchType::exact, {}};
            for (quint32 h : run) {
                const quint32 file = candidates[size_t(hashed[h].index)];
                group.members.emplace_back(file, hashed[h].digest.size);
                inExactGroup[file] = true;
            }
            groups.push_back(std::move(group));
        });
    return groups;
}

// Files outside exact groups that sit beside the file they were copied from
// ("Report (1).pdf" beside "Report.pdf"): each group the original first, then
// its copies in walk order. A file joins one group at most. Only names that
// carry a copy marker are held; every other file is just looked up, so a
// home of numbered files costs nothing here.
std::vector<FoundGroup> similarNameGroups(const FileCatalog &files, const std::vector<bool> &inExactGroup)
{
    const auto keyOf = [](quint32 folder, QByteArrayView name) {
        QByteArray key(reinterpret_cast<const char *>(&folder), sizeof folder);
        return key.append(name);
    };
    QHash<QByteArray, std::vector<quint32>> copiesByOriginal;
    QSet<quint32> foldersWithCopies;
    for (qsizetype i = 0; i < files.count(); ++i) {
        if (inExactGroup[size_t(i)])
            continue;
        const std::optional<QByteArray> original = nameWithoutCopyMarker(files.name(i));
        // A hidden original is never walked: "(1).txt" has none.
        if (!original || original->isEmpty() || original->startsWith('.'))
            continue;
        copiesByOriginal[keyOf(files.folder(i), *original)].push_back(quint32(i));
        foldersWithCopies.insert(files.folder(i));
    }
    std::vector<FoundGroup> groups;
    if (copiesByOriginal.isEmpty())
        return groups;
    std::vector<bool> grouped(size_t(files.count()), false);
    for (qsizetype i = 0; i < files.count(); ++i) {
        if (inExactGroup[size_t(i)] || grouped[size_t(i)] || !foldersWithCopies.contains(files.folder(i)))
            continue;
        const auto copies = copiesByOriginal.constFind(keyOf(files.folder(i), files.name(i)));
        if (copies == copiesByOriginal.cend())
            continue;
        FoundGroup group{{}, lossless(files.path(i)), DuplicateMatchType::similarName, {}};
        for (const quint32 copy : *copies) {
            if (!grouped[copy] && copy != quint32(i)) {
                grouped[copy] = true;
                group.members.emplace_back(copy, files.size(copy));
            }
        }
        if (group.members.empty())
            continue;
        grouped[size_t(i)] = true;
        group.members.emplace(group.members.begin(), quint32(i), files.size(i));
        groups.push_back(std::move(group));
    }
    return groups;
}

qint64 wastedSpaceOf(const FoundGroup &group)
{
    if (group.matchType != DuplicateMatchType::exact)
        return 0;
    qint64 total = 0;
    qint64 largest = 0;
    for (const auto &[file, size] : group.members) {
        total += size;
        largest = std::max(largest, size);
    }
    return total - largest;
}

} // namespace

DuplicateGroup DuplicateFindings::group(qsizetype i) const
{
    const Group &found = m_groups[size_t(i)];
    const quint32 begin = i == 0 ? 0 : m_groups[size_t(i) - 1].membersEnd;
    // Ids are spelt out only here: 70 characters per group add up, so each
    // is allocated at its length (an appended string keeps room to grow).
    const QString key = found.matchType == DuplicateMatchType::exact ? QString::fromLatin1(Sha256::toHex(found.digest))
                                                                     : found.key;
    QString id;
    id.reserve(5 + key.size());
    id.append(found.matchType == DuplicateMatchType::exact ? u"hash:" : u"name:").append(key);
    DuplicateGroup group{id, {}, found.matchType};
    group.items.reserve(found.membersEnd - begin);
    for (quint32 k = begin; k < found.membersEnd; ++k) {
        const Member &member = m_members[k];
        CleanableItem item;
        item.path = m_files.path(member.file);
        item.name = displayName(fileName(item.path));
        item.size = member.size;
        item.category = Category::largeFile;
        item.isSelected = false;
        item.safetyLevel = SafetyLevel::safe;
        item.scanRoot = m_files.root(member.file);
        item.identity = m_files.identity(member.file);
        group.items.append(std::move(item));
    }
    return group;
}

QList<DuplicateGroup> DuplicateFindings::groups() const
{
    QList<DuplicateGroup> groups;
    groups.reserve(groupCount());
    for (qsizetype i = 0; i < groupCount(); ++i)
        groups.append(group(i));
    return groups;
}

DuplicateScanner::DuplicateScanner(const PlatformServices &services) : m_locations(services.locations)
{}

QList<QByteArray> DuplicateScanner::roots() const
{
    QList<QByteArray> roots;
    for (const PersonalFolder &folder : personalFolders(m_locations))
        roots.append(folder.path);
    return admittedScanRoots(roots, m_locations);
}

QList<DuplicateGroup> DuplicateScanner::findDuplicates(const ProgressCallback &progress) const
{
    return scan(progress).groups();
}

DuplicateFindings DuplicateScanner::scan(const ProgressCallback &progress) const
{
    const auto report = [&progress](double value) {
        if (progress)
            progress(value);
    };
    const QList<QByteArray> rootPaths = roots();
    report(0.05);

    DuplicateFindings findings;
    findings.m_files = FileCatalog::collect(rootPaths,
                                            {.minimumSize = 1, .skipHidden = true, .skipPackageContents = true});
    const FileCatalog &files = findings.m_files;
    const Indexes candidates = filesSharingTheirSize(files);
    report(0.2);

    std::vector<bool> inExactGroup(size_t(files.count()), false);
    std::vector<FoundGroup> groups;
    {
        HashCache cache(HashCache::folderFor(m_locations), m_locations.systemRoot, ContentHasher::fingerprintKind());
        groups = exactGroups(files, candidates, &cache, report, inExactGroup);
    }
    returnFreedMemory(); // what the walk and the reads left behind
    report(0.75);

    std::vector<FoundGroup> byName = similarNameGroups(files, inExactGroup);
    returnFreedMemory(); // the keys of every file: room for the findings
    // In the order of their first file, then biggest waste first.
    std::move(byName.begin(), byName.end(), std::back_inserter(groups));
    byName = {};
    std::vector<std::pair<qint64, quint32>> order; // waste, group
    for (size_t g = 0; g < groups.size(); ++g)
        order.emplace_back(wastedSpaceOf(groups[g]), quint32(g));
    std::stable_sort(order.begin(), order.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first > b.first;
        return std::pair(groups[a.second].matchType != DuplicateMatchType::exact,
                         groups[a.second].members.front().first)
            < std::pair(groups[b.second].matchType != DuplicateMatchType::exact,
                        groups[b.second].members.front().first);
    });
    // Only the files of the groups are kept, renumbered in group order.
    std::vector<quint32> kept;
    for (const auto &[waste, g] : order) {
        FoundGroup &group = groups[g];
        for (const auto &[file, size] : group.members) {
            findings.m_members.push_back({quint32(kept.size()), size});
            kept.push_back(file);
        }
        findings.m_groups.push_back(
            {group.digest, std::move(group.key), group.matchType, quint32(findings.m_members.size()), waste});
        group.members = {};
    }
    groups = {};
    findings.m_files = findings.m_files.subset(kept);
    returnFreedMemory(); // every file walked: room for the findings
    report(1.0);
    return findings;
}

std::optional<QByteArray> DuplicateScanner::hashFile(const QByteArray &path, const ChunkHook &afterChunk)
{
    RegularFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    const auto buffer = std::make_unique<char[]>(kDigestChunkSize);
    const std::optional<FileDigest> digest = digestWholeFile(file, buffer.get(), afterChunk);
    if (!digest)
        return std::nullopt;
    return Sha256::toHex(digest->digest);
}

} // namespace nuvrel

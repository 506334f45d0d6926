#include "scanners/DuplicateScanner.h"

#include "platform/DirectoryWalk.h"
#include "platform/RegularFile.h"
#include "scanners/ContentHasher.h"
#include "scanners/ParallelFor.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace nuvrel {
namespace {

constexpr int kMaxThreads = 4;

struct WalkedFile
{
    QByteArray path;
    qint64 size = 0;
};

struct FileIdentity
{
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

struct FileIdentityHash
{
    size_t operator()(const FileIdentity &id) const noexcept
    {
        return std::hash<quint64>()(quint64(id.inode) * 0x9E3779B97F4A7C15ull ^ quint64(id.device));
    }
};

struct RootFile
{
    WalkedFile file;
    FileIdentity identity;
};

// Non-empty regular files below one root, in walk order.
std::vector<RootFile> walkRoot(const QByteArray &root)
{
    std::vector<RootFile> files;
    walkDirectory(root, {.skipHidden = true, .skipPackageContents = true}, [&files](const WalkEntry &entry) {
        if (entry.info.isRegular() && entry.info.size > 0)
            files.push_back({{entry.path, entry.info.size}, {entry.info.device, entry.info.inode}});
        return WalkAction::proceed;
    });
    return files;
}

// Every non-empty regular file below the roots, in walk order, the roots
// walked side by side. One file with several names (hard links, a folder
// reachable from two roots) is listed once, under the name met first: its
// names are not copies of one another, and removing one frees nothing.
QList<WalkedFile> walkRoots(const QList<QByteArray> &roots)
{
    std::vector<std::vector<RootFile>> perRoot(roots.size());
    forEachInParallel(
        roots.size(), int(roots.size()), [] { return 0; },
        [&](qsizetype i, int) { perRoot[i] = walkRoot(roots[i]); });
    QList<WalkedFile> files;
    std::unordered_set<FileIdentity, FileIdentityHash> met;
    for (std::vector<RootFile> &rootFiles : perRoot) {
        for (RootFile &found : rootFiles) {
            if (met.insert(found.identity).second)
                files.append(std::move(found.file));
        }
        rootFiles = {};
    }
    return files;
}

CleanableItem duplicateItem(const QByteArray &path, qint64 size)
{
    CleanableItem item;
    item.path = path;
    item.name = displayName(fileName(path));
    item.size = size;
    item.category = Category::largeFile;
    item.isSelected = false;
    item.safetyLevel = SafetyLevel::safe;
    return item;
}

// A decoding that keeps distinct bytes distinct: bytes that are not UTF-8
// become private-use characters (U+F780 … U+F7FF), so two different names
// never share a key merely because both hold invalid bytes. (Lone surrogates
// would do as well but make the regular expressions refuse the text.)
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

// Runs of two or more neighbours that are equal in a sorted list, ordered by
// their first element (the sort being stable, the smallest index).
template<typename Equal>
QList<QList<qsizetype>> runsOfEqual(const QList<qsizetype> &sorted, const Equal &equal)
{
    QList<QList<qsizetype>> runs;
    for (qsizetype start = 0; start < sorted.size();) {
        qsizetype end = start + 1;
        while (end < sorted.size() && equal(sorted[start], sorted[end]))
            ++end;
        if (end - start > 1)
            runs.append(sorted.sliced(start, end - start));
        start = end;
    }
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.first() < b.first(); });
    return runs;
}

bool isWhitespaceForTrim(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Whether one of the suffix rules could match: they all end in ")", a digit,
// white space or "copy". Most names end otherwise and skip the expressions.
bool mayHaveCopySuffix(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar last = text.back();
    return last == u')' || last.isDigit() || last.isSpace() || text.endsWith(u"copy");
}

// Only files that share their size with another can have a copy: those, by
// size, each size's files in walk order.
QList<qsizetype> filesSharingTheirSize(const QList<WalkedFile> &files)
{
    QList<qsizetype> bySize(files.size());
    std::iota(bySize.begin(), bySize.end(), 0);
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](qsizetype a, qsizetype b) { return files[a].size < files[b].size; });
    QList<qsizetype> candidates;
    for (const QList<qsizetype> &run :
         runsOfEqual(bySize, [&](qsizetype a, qsizetype b) { return files[a].size == files[b].size; }))
        candidates += run;
    return candidates;
}

// Groups of candidates with one content, in the order of their first file,
// each file in walk order; marks the files grouped. Progress goes from 0.2
// towards 0.7 every 50 files settled.
QList<DuplicateGroup> exactGroups(const QList<WalkedFile> &files, const QList<qsizetype> &candidates,
                                  const std::function<void(double)> &report, std::vector<bool> &inExactGroup)
{
    const qsizetype total = candidates.size();
    QList<QByteArray> paths;
    paths.reserve(total);
    for (qsizetype i : candidates)
        paths.append(files[i].path);
    const auto digests = ContentHasher::hash(paths, [&](int settled) {
        if (settled % 50 == 0)
            report(std::min(0.69, 0.2 + 0.5 * settled / double(std::max<qsizetype>(total, 1))));
    });

    QList<qsizetype> hashed;
    for (qsizetype k = 0; k < total; ++k) {
        if (digests[k])
            hashed.append(k);
    }
    std::stable_sort(hashed.begin(), hashed.end(),
                     [&](qsizetype a, qsizetype b) { return digests[a]->digest < digests[b]->digest; });
    QList<DuplicateGroup> groups;
    for (const QList<qsizetype> &run :
         runsOfEqual(hashed, [&](qsizetype a, qsizetype b) { return digests[a]->digest == digests[b]->digest; })) {
        DuplicateGroup group;
        group.id = QStringLiteral("hash:") + QString::fromLatin1(Sha256::toHex(digests[run.first()]->digest));
        group.matchType = DuplicateMatchType::exact;
        for (qsizetype k : run) {
            // The size read when hashing: what the digest describes.
            group.items.append(duplicateItem(paths[k], digests[k]->size));
            inExactGroup[candidates[k]] = true;
        }
        groups.append(group);
    }
    return groups;
}

// Groups of files outside exact groups whose names agree once copy markers
// are removed, in the order of their first file.
QList<DuplicateGroup> similarNameGroups(const QList<WalkedFile> &files, const std::vector<bool> &inExactGroup)
{
    QList<qsizetype> named;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!inExactGroup[i])
            named.append(i);
    }
    QList<QString> keys(files.size());
    forEachInParallel(
        named.size(), kMaxThreads, [] { return 0; },
        [&](qsizetype k, int) { keys[named[k]] = DuplicateScanner::normalizedName(fileName(files[named[k]].path)); });
    std::stable_sort(named.begin(), named.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    const QList<QList<qsizetype>> runs =
        runsOfEqual(named, [&](qsizetype a, qsizetype b) { return keys[a] == keys[b]; });
    QList<DuplicateGroup> groups;
    for (const QList<qsizetype> &run : runs)
        groups.append({QStringLiteral("name:") + keys[run.first()], {}, DuplicateMatchType::similarName});
    keys = {}; // the items below need the room
    for (qsizetype g = 0; g < runs.size(); ++g) {
        for (qsizetype i : runs[g])
            groups[g].items.append(duplicateItem(files[i].path, files[i].size));
    }
    return groups;
}

} // namespace

DuplicateScanner::DuplicateScanner(const PlatformServices &services) : m_locations(services.locations) { }

QList<QByteArray> DuplicateScanner::roots() const
{
    QList<QByteArray> roots;
    for (const char *folder : {"Downloads", "Documents", "Desktop", "Movies", "Music", "Pictures"})
        roots.append(m_locations.inHome(folder));
    return roots;
}

QList<DuplicateGroup> DuplicateScanner::findDuplicates(const ProgressCallback &progress) const
{
    const auto report = [&progress](double value) {
        if (progress)
            progress(value);
    };
    const QList<QByteArray> rootPaths = roots();
    report(0.05);

    const QList<WalkedFile> files = walkRoots(rootPaths);
    const QList<qsizetype> candidates = filesSharingTheirSize(files);
    report(0.2);

    std::vector<bool> inExactGroup(files.size(), false);
    QList<DuplicateGroup> groups = exactGroups(files, candidates, report, inExactGroup);
    report(0.75);

    groups += similarNameGroups(files, inExactGroup);
    std::stable_sort(groups.begin(), groups.end(), [](const DuplicateGroup &a, const DuplicateGroup &b) {
        return a.wastedSpace() > b.wastedSpace();
    });
    report(1.0);
    return groups;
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

QString DuplicateScanner::normalizedName(const QByteArray &fileName)
{
    return normalizedName(lossless(fileName));
}

QString DuplicateScanner::normalizedName(const QString &name)
{
    using Options = QRegularExpression::PatternOptions;
    constexpr Options unicode = QRegularExpression::UseUnicodePropertiesOption;
    // One set per thread: names are normalised on several threads at once.
    thread_local const QRegularExpression rules[] = {
        QRegularExpression(QStringLiteral(R"(\s*\(\d+\)$)"), unicode),
        QRegularExpression(QStringLiteral(R"(\s+\d+$)"), unicode),
        QRegularExpression(QStringLiteral(R"([\s\-_]copy\s*\d*$)"), unicode),
        QRegularExpression(QStringLiteral(R"(\s*-\s*\d+$)"), unicode),
    };

    QString text = name;
    // Only the last extension goes: "archive.tar.gz" → "archive.tar".
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot > 0 && dot < text.size() - 1)
        text.truncate(dot);
    text = text.toLower();
    if (mayHaveCopySuffix(text)) {
        for (const QRegularExpression &rule : rules)
            text.remove(rule);
    }
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhitespaceForTrim(text[begin]))
        ++begin;
    while (end > begin && isWhitespaceForTrim(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace nuvrel

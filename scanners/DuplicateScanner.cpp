#include "scanners/DuplicateScanner.h"

#include "platform/FileCatalog.h"
#include "platform/FreedMemory.h"
#include "platform/ItemPath.h"
#include "platform/ScanRoots.h"
#include "platform/RegularFile.h"
#include "scanners/ContentHasher.h"
#include "scanners/ParallelFor.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace nuvrel {
namespace {

constexpr int kMaxThreads = 4;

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
QList<qsizetype> filesSharingTheirSize(const FileCatalog &files)
{
    QList<qsizetype> bySize(files.count());
    std::iota(bySize.begin(), bySize.end(), 0);
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](qsizetype a, qsizetype b) { return files.size(a) < files.size(b); });
    QList<qsizetype> candidates;
    for (const QList<qsizetype> &run :
         runsOfEqual(bySize, [&](qsizetype a, qsizetype b) { return files.size(a) == files.size(b); }))
        candidates += run;
    return candidates;
}

// Groups of candidates with one content, in the order of their first file,
// each file in walk order; marks the files grouped. Progress goes from 0.2
// towards 0.7 every 50 files settled.
QList<DuplicateGroup> exactGroups(const FileCatalog &files, const QList<qsizetype> &candidates,
                                  const std::function<void(double)> &report, std::vector<bool> &inExactGroup)
{
    const qsizetype total = candidates.size();
    const std::vector<ContentHasher::Hashed> hashed = ContentHasher::hash(
        total, [&](qsizetype k) { return files.path(candidates[k]); },
        [&](int settled) {
            if (settled % 50 == 0)
                report(std::min(0.69, 0.2 + 0.5 * settled / double(std::max<qsizetype>(total, 1))));
        });

    const auto digestOf = [&](qsizetype h) -> const Sha256::Digest & { return hashed[size_t(h)].digest.digest; };
    QList<qsizetype> byDigest(qsizetype(hashed.size()));
    std::iota(byDigest.begin(), byDigest.end(), 0);
    std::stable_sort(byDigest.begin(), byDigest.end(), [&](qsizetype a, qsizetype b) { return digestOf(a) < digestOf(b); });
    QList<DuplicateGroup> groups;
    for (const QList<qsizetype> &run :
         runsOfEqual(byDigest, [&](qsizetype a, qsizetype b) { return digestOf(a) == digestOf(b); })) {
        DuplicateGroup group;
        group.id = QStringLiteral("hash:") + QString::fromLatin1(Sha256::toHex(digestOf(run.first())));
        group.matchType = DuplicateMatchType::exact;
        group.items.reserve(run.size());
        for (qsizetype h : run) {
            const qsizetype file = candidates[hashed[size_t(h)].index];
            // The size read when hashing: what the digest describes.
            group.items.append(duplicateItem(files.path(file), hashed[size_t(h)].digest.size));
            inExactGroup[size_t(file)] = true;
        }
        groups.append(group);
    }
    return groups;
}

QString nameKey(const FileCatalog &files, qsizetype i)
{
    const QByteArrayView name = files.name(i);
    return DuplicateScanner::normalizedName(QByteArray::fromRawData(name.data(), name.size()));
}

// Files outside exact groups whose names agree once copy markers are
// removed, with their key, each run in walk order. Only the keys' hashes are
// kept for every file; keys are worked out again for the few files whose
// hash another shares.
QList<std::pair<QString, QList<qsizetype>>> similarNameRuns(const FileCatalog &files,
                                                            const std::vector<bool> &inExactGroup)
{
    QList<qsizetype> named;
    for (qsizetype i = 0; i < files.count(); ++i) {
        if (!inExactGroup[size_t(i)])
            named.append(i);
    }
    std::vector<size_t> keyHashes(static_cast<size_t>(files.count()));
    forEachInParallel(
        named.size(), kMaxThreads, [] { return 0; },
        [&](qsizetype k, int) { keyHashes[size_t(named[k])] = qHash(nameKey(files, named[k])); });
    std::stable_sort(named.begin(), named.end(),
                     [&](qsizetype a, qsizetype b) { return keyHashes[size_t(a)] < keyHashes[size_t(b)]; });
    QList<std::pair<QString, QList<qsizetype>>> runs; // key, files in walk order
    for (const QList<qsizetype> &sameHash : runsOfEqual(
             named, [&](qsizetype a, qsizetype b) { return keyHashes[size_t(a)] == keyHashes[size_t(b)]; })) {
        std::vector<std::pair<QString, qsizetype>> keyed;
        for (qsizetype i : sameHash)
            keyed.emplace_back(nameKey(files, i), i);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (size_t start = 0; start < keyed.size();) {
            size_t end = start + 1;
            while (end < keyed.size() && keyed[end].first == keyed[start].first)
                ++end;
            if (end - start > 1) {
                QList<qsizetype> run;
                for (size_t k = start; k < end; ++k)
                    run.append(keyed[k].second);
                runs.append({keyed[start].first, run});
            }
            start = end;
        }
    }
    return runs;
}

// Groups of files outside exact groups whose names agree once copy markers
// are removed, in the order of their first file.
QList<DuplicateGroup> similarNameGroups(const FileCatalog &files, const std::vector<bool> &inExactGroup)
{
    QList<std::pair<QString, QList<qsizetype>>> runs = similarNameRuns(files, inExactGroup);
    returnFreedMemory(); // the keys of every file: room for the items
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.second.first() < b.second.first(); });
    QList<DuplicateGroup> groups;
    groups.reserve(runs.size());
    for (const auto &[key, run] : runs) {
        DuplicateGroup group{QStringLiteral("name:") + key, {}, DuplicateMatchType::similarName};
        group.items.reserve(run.size());
        for (qsizetype i : run)
            group.items.append(duplicateItem(files.path(i), files.size(i)));
        groups.append(group);
    }
    return groups;
}

} // namespace

DuplicateScanner::DuplicateScanner(const PlatformServices &services) : m_locations(services.locations) { }

QList<QByteArray> DuplicateScanner::roots() const
{
    QList<QByteArray> roots;
    for (const QByteArray &folder : personalFolderNames())
        roots.append(m_locations.inHome(folder));
    return admittedScanRoots(roots, m_locations);
}

QList<DuplicateGroup> DuplicateScanner::findDuplicates(const ProgressCallback &progress) const
{
    const auto report = [&progress](double value) {
        if (progress)
            progress(value);
    };
    const QList<QByteArray> rootPaths = roots();
    report(0.05);

    const FileCatalog files =
        FileCatalog::collect(rootPaths, {.minimumSize = 1, .skipHidden = true, .skipPackageContents = true});
    const QList<qsizetype> candidates = filesSharingTheirSize(files);
    report(0.2);

    std::vector<bool> inExactGroup(static_cast<size_t>(files.count()), false);
    QList<DuplicateGroup> groups = exactGroups(files, candidates, report, inExactGroup);
    returnFreedMemory(); // what the walk and the reads left behind
    report(0.75);

    groups += similarNameGroups(files, inExactGroup);
    std::stable_sort(groups.begin(), groups.end(), [](const DuplicateGroup &a, const DuplicateGroup &b) {
        return a.wastedSpace() > b.wastedSpace();
    });
    // What removal checks again: the root each copy was found under and
    // the file as it is now, for the copies shown only.
    for (DuplicateGroup &group : groups) {
        for (CleanableItem &item : group.items) {
            item.identity = FileIdentity::ofPath(item.path);
            for (const QByteArray &root : rootPaths) {
                if (isSameOrInside(item.path, root))
                    item.scanRoot = root;
            }
        }
    }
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

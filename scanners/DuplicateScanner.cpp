#include "scanners/DuplicateScanner.h"

#include "platform/DirectoryWalk.h"
#include "platform/RegularFile.h"
#include "scanners/ContentHasher.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <unordered_set>

namespace nuvrel {
namespace {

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

// Every non-empty regular file below the roots, in walk order. One file with
// several names (hard links, a folder reachable from two roots) is listed once:
// its names are not copies of one another, and removing one frees nothing.
QList<WalkedFile> walkRoots(const QList<QByteArray> &roots)
{
    QList<WalkedFile> files;
    std::unordered_set<FileIdentity, FileIdentityHash> met;
    const WalkOptions options{.skipHidden = true, .skipPackageContents = true};
    for (const QByteArray &root : roots) {
        const std::optional<FileInfo> rootInfo = fileInfo(root);
        if (!rootInfo || !met.insert({rootInfo->device, rootInfo->inode}).second)
            continue;
        walkDirectory(root, options, [&](const WalkEntry &entry) {
            const FileInfo &info = entry.info;
            if (info.isDirectory())
                return met.insert({info.device, info.inode}).second ? WalkAction::proceed
                                                                     : WalkAction::skipDescendants;
            if (info.isRegular() && info.size > 0 && met.insert({info.device, info.inode}).second)
                files.append({entry.path, info.size});
            return WalkAction::proceed;
        });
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
    // Only files that share their size with another can have a copy; buckets
    // keep the order in which their sizes were first met.
    QHash<qint64, QList<qsizetype>> bySize;
    QList<qint64> sizeOrder;
    for (qsizetype i = 0; i < files.size(); ++i) {
        auto &bucket = bySize[files[i].size];
        if (bucket.isEmpty())
            sizeOrder.append(files[i].size);
        bucket.append(i);
    }
    QList<qsizetype> candidates;
    for (qint64 size : sizeOrder) {
        const QList<qsizetype> &bucket = bySize[size];
        if (bucket.size() > 1)
            candidates += bucket;
    }
    const qsizetype total = candidates.size();
    report(0.2);

    // Exact phase.
    QList<QByteArray> candidatePaths;
    candidatePaths.reserve(total);
    for (qsizetype i : candidates)
        candidatePaths.append(files[i].path);
    const auto digests = ContentHasher::hash(candidatePaths, [&](int settled) {
        if (settled % 50 == 0)
            report(std::min(0.69, 0.2 + 0.5 * settled / double(std::max<qsizetype>(total, 1))));
    });
    QHash<QByteArray, QList<qsizetype>> byDigest; // digest → indexes into candidates
    QList<QByteArray> digestOrder;
    for (qsizetype k = 0; k < total; ++k) {
        if (!digests[k])
            continue;
        auto &group = byDigest[digests[k]->hex];
        if (group.isEmpty())
            digestOrder.append(digests[k]->hex);
        group.append(k);
    }
    QList<DuplicateGroup> groups;
    std::vector<bool> inExactGroup(files.size(), false);
    for (const QByteArray &digest : digestOrder) {
        const QList<qsizetype> &members = byDigest[digest];
        if (members.size() < 2)
            continue;
        DuplicateGroup group{QStringLiteral("hash:") + QString::fromLatin1(digest), {}, DuplicateMatchType::exact};
        for (qsizetype k : members) {
            group.items.append(duplicateItem(candidatePaths[k], digests[k]->size));
            inExactGroup[candidates[k]] = true;
        }
        groups.append(group);
    }
    report(0.75);

    // Similar-name phase, over everything not already in an exact group.
    QHash<QString, QList<CleanableItem>> byName;
    QList<QString> nameOrder;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (inExactGroup[i])
            continue;
        const QString key = normalizedName(fileName(files[i].path));
        auto &group = byName[key];
        if (group.isEmpty())
            nameOrder.append(key);
        group.append(duplicateItem(files[i].path, files[i].size));
    }
    for (const QString &key : nameOrder) {
        const QList<CleanableItem> &items = byName[key];
        if (items.size() > 1)
            groups.append({QStringLiteral("name:") + key, items, DuplicateMatchType::similarName});
    }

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
    return digest->hex;
}

QString DuplicateScanner::normalizedName(const QByteArray &fileName)
{
    return normalizedName(lossless(fileName));
}

QString DuplicateScanner::normalizedName(const QString &name)
{
    using Options = QRegularExpression::PatternOptions;
    constexpr Options unicode = QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression rules[] = {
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

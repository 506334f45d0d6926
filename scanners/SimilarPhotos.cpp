#include "scanners/SimilarPhotos.h"

#include "app/model/CopyMarker.h"
#include "platform/FileCatalog.h"
#include "platform/FileInfo.h"
#include "platform/HashCache.h"
#include "scanners/ContentHasher.h"
#include "scanners/ImageThumbnail.h"
#include "scanners/ParallelFor.h"
#include "scanners/PerceptualHash.h"
#include "scanners/SimilarHashGroups.h"

#include <algorithm>
#include <atomic>

namespace nuvrel {
namespace {

// The hash looks at 32 × 32 pixels; a thumbnail twice that leaves room for
// its area averaging, and JPEG decodes it at an eighth of the full size.
constexpr int kThumbnailSide = 64;
constexpr int kMaxThreads = 8;

} // namespace

int maxDistance(SimilarityLevel level)
{
    switch (level) {
    case SimilarityLevel::verySimilar:
        return 4;
    case SimilarityLevel::similar:
        return 8;
    case SimilarityLevel::looselySimilar:
        return 12;
    }
    return 0;
}

QString displayName(SimilarityLevel level)
{
    switch (level) {
    case SimilarityLevel::verySimilar:
        return QStringLiteral("Very Similar");
    case SimilarityLevel::similar:
        return QStringLiteral("Similar");
    case SimilarityLevel::looselySimilar:
        return QStringLiteral("Loosely Similar");
    }
    return {};
}

QString optionName(SimilarityLevel level)
{
    switch (level) {
    case SimilarityLevel::verySimilar:
        return QStringLiteral("very");
    case SimilarityLevel::similar:
        return QStringLiteral("similar");
    case SimilarityLevel::looselySimilar:
        return QStringLiteral("loose");
    }
    return {};
}

std::optional<SimilarityLevel> similarityLevelFromOptionName(const QString &name)
{
    for (SimilarityLevel level : allSimilarityLevels()) {
        if (optionName(level) == name)
            return level;
    }
    return std::nullopt;
}

const QList<SimilarityLevel> &allSimilarityLevels()
{
    static const QList<SimilarityLevel> levels{SimilarityLevel::verySimilar, SimilarityLevel::similar,
                                               SimilarityLevel::looselySimilar};
    return levels;
}

qsizetype SimilarPhotoGroup::bestIndex() const
{
    qsizetype best = -1;
    const auto pixels = [](const SimilarPhoto &p) {
        return qint64(p.facts.resolution.width()) * p.facts.resolution.height();
    };
    // Of equal pictures the original stays, not "IMG_1025 (1).jpg": a name
    // without a copy marker ranks higher.
    const auto rank = [&](const SimilarPhoto &p) {
        return std::tuple(pixels(p), p.item.size, !hasCopyMarker(fileName(p.item.path)));
    };
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (best < 0)
            best = i;
        else if (const auto a = rank(photos[i]), b = rank(photos[best]);
                 a > b || (a == b && photos[i].item.path < photos[best].item.path))
            best = i;
    }
    return best;
}

qint64 SimilarPhotoGroup::reclaimableSize() const
{
    const qsizetype best = bestIndex();
    qint64 total = 0;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (i != best)
            total += photos[i].item.size;
    }
    return total;
}

SimilarPhotos SimilarPhotos::find(const QList<CleanableItem> &photos, const Locations &locations,
                                  const ProgressCallback &progress)
{
    const auto report = [&progress](double value) {
        if (progress)
            progress(value);
    };
    report(0);
    const auto count = photos.size();
    std::vector<std::optional<FileStamp>> stamps(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        stamps[size_t(i)] = regularFileStamp(photos[i].path);
    std::vector<std::optional<quint64>> hashes(static_cast<size_t>(count));
    // Known to give no picture at this side (here or by the thumbnails).
    std::vector<uchar> undecodable(static_cast<size_t>(count), 0);
    enum Learnt : uchar { nothing, look, noPicture };
    std::vector<uchar> learnt(static_cast<size_t>(count), nothing); // written from several threads
    // Opened as the duplicate scan opens it, so that its fingerprints stay.
    HashCache cache(HashCache::folderFor(locations), locations.systemRoot, ContentHasher::fingerprintKind());
    // Files that cannot be stamped are looked up under an impossible stamp.
    cache.lookup(
        count, [&](qsizetype i) { return stamps[size_t(i)].value_or(FileStamp{}); },
        [&](qsizetype i, const CachedContent &content) {
            if (!stamps[size_t(i)])
                return;
            hashes[size_t(i)] = content.perceptualHash;
            undecodable[size_t(i)] = content.undecodableAt && *content.undecodableAt <= kThumbnailSide;
        });
    std::atomic<qsizetype> settled = 0;
    forEachInParallel(
        count, kMaxThreads, [] { return 0; },
        [&](qsizetype i, int) {
            if (stamps[size_t(i)] && !hashes[size_t(i)] && !undecodable[size_t(i)]) {
                const QImage thumbnail = makeThumbnail(photos[i].path, kThumbnailSide);
                hashes[size_t(i)] = perceptualHash(thumbnail);
                // A failure is kept only for the version stamped before the read.
                if (hashes[size_t(i)])
                    learnt[size_t(i)] = look;
                else if (thumbnail.isNull() && regularFileStamp(photos[i].path) == stamps[size_t(i)])
                    learnt[size_t(i)] = noPicture;
            }
            if (const qsizetype done = ++settled; done % 50 == 0)
                report(0.9 * double(done) / double(count));
        });
    for (qsizetype i = 0; i < count; ++i) {
        if (learnt[size_t(i)] != nothing) {
            CachedContent content;
            if (learnt[size_t(i)] == look)
                content.perceptualHash = hashes[size_t(i)];
            else
                content.undecodableAt = kThumbnailSide;
            cache.record(*stamps[size_t(i)], content);
        }
    }
    cache.commit();
    report(0.9);
    SimilarPhotos found = fromHashes(photos, hashes);
    report(1.0);
    return found;
}

SimilarPhotos SimilarPhotos::fromHashes(const QList<CleanableItem> &photos,
                                        const std::vector<std::optional<quint64>> &hashes)
{
    SimilarPhotos found;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (hashes[size_t(i)]) {
            found.m_photos.append({photos[i], {}});
            found.m_hashes.push_back(*hashes[size_t(i)]);
        }
    }
    // The loosest level holds every group of the stricter ones.
    const std::vector<std::vector<quint32>> loose = similarHashGroups(found.m_hashes,
                                                                      maxDistance(SimilarityLevel::looselySimilar));
    std::vector<quint32> members;
    for (const std::vector<quint32> &group : loose)
        members.insert(members.end(), group.begin(), group.end());
    // Detached once here: the threads below write through the pointer, and
    // a QList written from several threads could detach in each.
    SimilarPhoto *const kept = found.m_photos.data();
    forEachInParallel(
        qsizetype(members.size()), kMaxThreads, [] { return 0; },
        [&](qsizetype k, int) {
            SimilarPhoto &photo = kept[members[size_t(k)]];
            photo.facts = readPhotoFacts(photo.item.path);
        });
    return found;
}

QList<SimilarPhotoGroup> SimilarPhotos::groups(SimilarityLevel level) const
{
    QList<SimilarPhotoGroup> groups;
    for (const std::vector<quint32> &members : similarHashGroups(m_hashes, maxDistance(level))) {
        SimilarPhotoGroup group;
        for (quint32 i : members)
            group.photos.append(m_photos[i]);
        const qsizetype best = group.bestIndex();
        std::swap(group.photos[0], group.photos[best]);
        std::stable_sort(group.photos.begin() + 1, group.photos.end(),
                         [](const SimilarPhoto &a, const SimilarPhoto &b) { return a.item.size > b.item.size; });
        groups.append(std::move(group));
    }
    std::stable_sort(groups.begin(), groups.end(), [](const SimilarPhotoGroup &a, const SimilarPhotoGroup &b) {
        return a.reclaimableSize() > b.reclaimableSize();
    });
    return groups;
}

} // namespace nuvrel

#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"
#include "scanners/PhotoFacts.h"

#include <QList>
#include <functional>
#include <optional>
#include <vector>

namespace nuvrel {

// How alike the pictures of a group must be: at most 4, 8 or 12 of the 64
// bits of their perceptual hashes differ (PerceptualHash.h).
enum class SimilarityLevel { verySimilar, similar, looselySimilar };

int maxDistance(SimilarityLevel level);
// "Very Similar", "Similar", "Loosely Similar".
QString displayName(SimilarityLevel level);
// The command line's names: "very", "similar", "loose".
QString optionName(SimilarityLevel level);
std::optional<SimilarityLevel> similarityLevelFromOptionName(const QString &name);
const QList<SimilarityLevel> &allSimilarityLevels();

struct SimilarPhoto
{
    CleanableItem item;
    PhotoFacts facts;
};

struct SimilarPhotoGroup
{
    // The best first (see bestIndex), then largest first.
    QList<SimilarPhoto> photos;

    // The photo Keep Best keeps: the most pixels, then the largest file,
    // then a name without a copy marker, then the first path. -1 when the
    // group is empty.
    qsizetype bestIndex() const;
    // What moving all but the best to the Trash would free.
    qint64 reclaimableSize() const;
};

// The photos of a scan with the perceptual hash of each, from which groups
// at any level are formed without decoding again.
class SimilarPhotos
{
public:
    using ProgressCallback = std::function<void(double)>;

    // Hashes each photo from a small thumbnail (orientation applied), taking
    // what the hash cache in cacheFolder knows and keeping what it learns,
    // and reads the facts of every photo that has a partner at the loosest
    // level. Photos that cannot be decoded take no part. Blocks; run it on
    // a background task. Progress goes from 0 to 1 on the calling threads.
    static SimilarPhotos find(const QList<CleanableItem> &photos, const Locations &locations,
                              const ProgressCallback &progress = {});
    // The same from hashes already known (hashes[i] for photos[i]); reads
    // the facts as find does.
    static SimilarPhotos fromHashes(const QList<CleanableItem> &photos,
                                    const std::vector<std::optional<quint64>> &hashes);

    // Groups of two or more photos linked by chains of pairs within the
    // level, the group freeing the most first.
    QList<SimilarPhotoGroup> groups(SimilarityLevel level) const;
    // Photos that could be decoded and hashed.
    qsizetype hashedCount() const { return qsizetype(m_hashes.size()); }

private:
    // Only photos with a hash; the facts only for those with a partner.
    QList<SimilarPhoto> m_photos;
    std::vector<quint64> m_hashes;
};

} // namespace nuvrel

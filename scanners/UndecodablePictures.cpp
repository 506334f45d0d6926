#include "scanners/UndecodablePictures.h"

#include "platform/HashCache.h"
#include "scanners/ContentHasher.h"

namespace nuvrel {

UndecodablePictures::UndecodablePictures(QByteArray cacheFolder, QByteArray systemRoot)
    : m_folder(std::move(cacheFolder)), m_systemRoot(std::move(systemRoot))
{}

UndecodablePictures::~UndecodablePictures() = default;

bool UndecodablePictures::isKnown(const FileStamp &stamp, int side)
{
    const QMutexLocker lock(&m_mutex);
    const std::optional<CachedContent> known = cache().find(stamp);
    return known && known->undecodableAt && *known->undecodableAt <= side;
}

void UndecodablePictures::remember(const FileStamp &stamp, int side)
{
    const QMutexLocker lock(&m_mutex);
    CachedContent content;
    content.undecodableAt = side;
    cache().record(stamp, content);
    cache().commit();
}

HashCache &UndecodablePictures::cache()
{
    // Opened as the scans open it, so that their fingerprints stay.
    if (!m_cache)
        m_cache = std::make_unique<HashCache>(m_folder, m_systemRoot, ContentHasher::fingerprintKind());
    return *m_cache;
}

} // namespace nuvrel

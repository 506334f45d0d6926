#include "scanners/ThumbnailCache.h"

#include "scanners/ImageThumbnail.h"
#include "scanners/UndecodablePictures.h"

#include <QPromise>
#include <memory>

namespace nuvrel {

ThumbnailCache::ThumbnailCache(int maxEntries, int defaultSize, qsizetype maxBytes, UndecodablePictures *undecodable)
    : m_maxEntries(maxEntries), m_defaultSize(defaultSize), m_maxBytes(maxBytes), m_undecodable(undecodable)
{
    // Decoding must not slow down what the user is doing, nor take much of
    // its memory: each decode may hold a few hundred megabytes at its peak
    // (the file and the decoded pixels), so only this many run at once.
    m_pool.setThreadPriority(QThread::LowPriority);
    m_pool.setMaxThreadCount(maxConcurrentDecodes);
}

ThumbnailCache::~ThumbnailCache()
{
    // Requests not yet started are dropped (their futures end cancelled);
    // running ones finish before the state they store into goes away.
    m_pool.clear();
    m_pool.waitForDone();
}

QByteArray ThumbnailCache::key(const QByteArray &path, int size)
{
    return path + ':' + QByteArray::number(size);
}

QFuture<QImage> ThumbnailCache::thumbnail(const QByteArray &path, int size)
{
    const int side = size > 0 ? size : m_defaultSize;
    const QByteArray entryKey = key(path, side);
    const QMutexLocker lock(&m_mutex);
    if (const auto entry = m_entries.find(entryKey); entry != m_entries.end()) {
        m_accessOrder.splice(m_accessOrder.end(), m_accessOrder, entry->position);
        return QtFuture::makeReadyFuture(entry->image);
    }
    if (const auto pending = m_pending.find(entryKey); pending != m_pending.end()) {
        ++pending->waiters;
        return pending->future;
    }

    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    QRunnable *task = QRunnable::create([this, path, side, entryKey, promise] {
        const QImage image = decode(path, side);
        store(entryKey, image);
        promise->addResult(image);
        promise->finish();
    });
    m_pending.insert(entryKey, Pending{future, task, 1});
    m_pool.start(task);
    return future;
}

void ThumbnailCache::withdraw(const QByteArray &path, int size)
{
    const QByteArray entryKey = key(path, size > 0 ? size : m_defaultSize);
    const QMutexLocker lock(&m_mutex);
    const auto pending = m_pending.find(entryKey);
    if (pending == m_pending.end() || --pending->waiters > 0)
        return;
    // A decode that has started runs on and is kept; its entry is still
    // here until it stores, so the pointer is still the pool's.
    if (!m_pool.tryTake(pending->task))
        return;
    // Deleting the task releases its promise unfinished, which ends the
    // future cancelled.
    delete pending->task;
    m_pending.erase(pending);
}

QList<QByteArray> ThumbnailCache::accessOrder() const
{
    const QMutexLocker lock(&m_mutex);
    return QList<QByteArray>(m_accessOrder.begin(), m_accessOrder.end());
}

QImage ThumbnailCache::decode(const QByteArray &path, int side) const
{
    if (!m_undecodable)
        return makeThumbnail(path, side);
    const std::optional<FileStamp> before = regularFileStamp(path);
    if (before && m_undecodable->isKnown(*before, side))
        return {};
    QImage image = makeThumbnail(path, side);
    // Only a failure of one whole version is kept: a file that changed
    // while read is tried again next time.
    if (image.isNull() && before && regularFileStamp(path) == before)
        m_undecodable->remember(*before, side);
    return image;
}

qsizetype ThumbnailCache::cachedBytes() const
{
    const QMutexLocker lock(&m_mutex);
    return m_bytes;
}

void ThumbnailCache::store(const QByteArray &entryKey, const QImage &image)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.remove(entryKey);
    if (image.isNull())
        return;
    while (!m_accessOrder.empty() && (m_entries.size() >= m_maxEntries || m_bytes + image.sizeInBytes() > m_maxBytes)) {
        m_bytes -= m_entries.take(m_accessOrder.front()).image.sizeInBytes();
        m_accessOrder.pop_front();
    }
    m_accessOrder.push_back(entryKey);
    m_entries.insert(entryKey, Entry{image, std::prev(m_accessOrder.end())});
    m_bytes += image.sizeInBytes();
}

} // namespace nuvrel

#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QThreadPool>
#include <list>

namespace nuvrel {

class UndecodablePictures;

// Thumbnails of image files, made on low-priority background threads and the
// most recently used kept in memory. Every member may be called from any
// thread; the cached state is touched by one call at a time.
class ThumbnailCache
{
public:
    static constexpr int maxConcurrentDecodes = 2;

    // The most recently used thumbnails are kept up to maxEntries of them
    // and maxBytes of pixels, whichever comes first.
    // With undecodable, files that gave no picture are remembered there and
    // not read again until they change.
    explicit ThumbnailCache(int maxEntries = 500, int defaultSize = 200, qsizetype maxBytes = 64 << 20,
                            UndecodablePictures *undecodable = nullptr);
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache &) = delete;
    ThumbnailCache &operator=(const ThumbnailCache &) = delete;

    int maxEntries() const { return m_maxEntries; }
    qsizetype cachedBytes() const;
    int defaultSize() const { return m_defaultSize; }

    // The thumbnail of path whose longer side is at most size pixels
    // (defaultSize when size is 0 or less). Ready at once when cached;
    // otherwise it is made in the background. A null image when none can be
    // made; that is not remembered, so a later call tries again. Requests for
    // a key that is being made share its result. A request still waiting when
    // the cache is destroyed ends cancelled, without a result.
    QFuture<QImage> thumbnail(const QByteArray &path, int size = 0);
    // One request for that thumbnail is no longer wanted (a tile scrolled
    // away). When no other request waits for it and its decode has not
    // started, the decode is dropped and its future ends cancelled, so that
    // a fast scroll through many photos leaves no queue of stale decodes
    // ahead of the photos now in view.
    void withdraw(const QByteArray &path, int size = 0);

    // path + ":" + size
    static QByteArray key(const QByteArray &path, int size);
    // Cached keys from least to most recently used.
    QList<QByteArray> accessOrder() const;

private:
    struct Entry
    {
        QImage image;
        std::list<QByteArray>::iterator position;
    };

    struct Pending
    {
        QFuture<QImage> future;
        QRunnable *task; // the pool's until it has run
        int waiters;
    };

    QImage decode(const QByteArray &path, int side) const;
    void store(const QByteArray &key, const QImage &image);

    const int m_maxEntries;
    const int m_defaultSize;
    const qsizetype m_maxBytes;
    UndecodablePictures *const m_undecodable;
    qsizetype m_bytes = 0;
    mutable QMutex m_mutex;
    QHash<QByteArray, Entry> m_entries;
    std::list<QByteArray> m_accessOrder; // least recently used first
    QHash<QByteArray, Pending> m_pending;
    QThreadPool m_pool;
};

} // namespace nuvrel

#include "ui/ThumbnailProvider.h"

#include "scanners/ThumbnailCache.h"

#include <QFutureWatcher>
#include <QQuickTextureFactory>
#include <functional>

namespace nuvrel {
namespace {

constexpr auto idEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// One request. The watcher lives in the response, so a response the view
// drops takes the watcher with it and the result lands nowhere.
class ThumbnailResponse : public QQuickImageResponse
{
public:
    // withdraw, when given, tells the cache that this request is dropped.
    explicit ThumbnailResponse(QFuture<QImage> future, std::function<void()> withdraw = {})
        : m_withdraw(std::move(withdraw))
    {
        connect(&m_watcher, &QFutureWatcher<QImage>::finished, this, [this] {
            if (m_watcher.future().resultCount() > 0)
                m_image = m_watcher.result();
            finish(m_image.isNull() ? QStringLiteral("No thumbnail") : QString());
        });
        // The watcher reports even a future that is ready already through
        // the event loop, after the image loader has connected to finished.
        m_watcher.setFuture(future);
    }

    // An id that names no file: answered without asking the cache.
    static ThumbnailResponse *failed() { return new ThumbnailResponse(QtFuture::makeReadyFuture(QImage())); }

    QQuickTextureFactory *textureFactory() const override
    {
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    // The future may be shared with other requests for the same thumbnail:
    // the cache drops the decode only when no request waits for it. The
    // loader still needs finished to let the response go.
    void cancel() override
    {
        m_watcher.disconnect(this);
        if (!m_finished && !m_watcher.future().isFinished() && m_withdraw)
            m_withdraw();
        finish(QStringLiteral("Cancelled"));
    }

private:
    void finish(const QString &error)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_error = error;
        emit finished();
    }

    std::function<void()> m_withdraw;
    QFutureWatcher<QImage> m_watcher;
    QImage m_image;
    QString m_error;
    bool m_finished = false;
};

} // namespace

ThumbnailProvider::ThumbnailProvider(ThumbnailCache &cache) : m_cache(cache)
{}

QUrl ThumbnailProvider::urlFor(const QByteArray &path)
{
    if (path.isEmpty())
        return {};
    return QUrl(
        QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), QString::fromLatin1(path.toBase64(idEncoding))));
}

QByteArray ThumbnailProvider::pathFor(const QString &id)
{
    const auto decoded = QByteArray::fromBase64Encoding(id.toLatin1(),
                                                        idEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // Only absolute paths come out of the scanners; anything else was not
    // made by urlFor.
    if (!decoded || !decoded.decoded.startsWith('/') || decoded.decoded.contains('\0'))
        return {};
    return decoded.decoded;
}

QQuickImageResponse *ThumbnailProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    const QByteArray path = pathFor(id);
    if (path.isEmpty())
        return ThumbnailResponse::failed();
    const int side = std::max(requestedSize.width(), requestedSize.height());
    // The cache, not the provider, outlives every response the loader holds.
    return new ThumbnailResponse(m_cache.thumbnail(path, side),
                                 [&cache = m_cache, path, side] { cache.withdraw(path, side); });
}

} // namespace nuvrel

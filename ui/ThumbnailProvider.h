#pragma once

#include <QByteArray>
#include <QQuickAsyncImageProvider>
#include <QUrl>

namespace nuvrel {

class ThumbnailCache;

// Serves "image://thumbnail/<id>" from the thumbnail cache, the id being the
// path bytes in unpadded base64url: any byte sequence fits in the URL, and
// QML hands over an opaque name instead of touching the file system. A file
// with no thumbnail, or an id that is not a path, ends in an error response,
// so the image shows its placeholder.
class ThumbnailProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr char providerId[] = "thumbnail";

    explicit ThumbnailProvider(ThumbnailCache &cache);

    // The image URL of the thumbnail of path; empty for an empty path.
    static QUrl urlFor(const QByteArray &path);
    // The path an id stands for; empty when it is not a valid id.
    static QByteArray pathFor(const QString &id);

    // The longer requested side is the thumbnail's size; without one the
    // cache's default size.
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    ThumbnailCache &m_cache;
};

} // namespace nuvrel

#include "AppIconProvider.h"

#include <QFileInfo>
#include <QIcon>

namespace nuvrel {
namespace {

constexpr int defaultSide = 64;

QIcon iconNamed(const QString &icon)
{
    // An absolute path yields an icon only if it names an existing file; otherwise the null icon
    // gives a null pixmap.
    if (QFileInfo(icon).isAbsolute())
        return QFileInfo(icon).isFile() ? QIcon(icon) : QIcon();
    return QIcon::fromTheme(icon);
}

} // namespace

AppIconProvider::AppIconProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap)
{}

QUrl AppIconProvider::urlFor(const QString &icon)
{
    // The existence check mirrors iconNamed, so a URL is produced only for icons that can be
    // drawn; an empty name also yields an empty URL.
    const bool exists = QFileInfo(icon).isAbsolute() ? QFileInfo(icon).isFile() : QIcon::hasThemeIcon(icon);
    if (icon.isEmpty() || !exists)
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(QLatin1String(providerId));
    url.setPath(QLatin1Char('/') + icon);
    return url;
}

QPixmap AppIconProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    // The side is the larger requested dimension, so 48x32 gives 48; when neither dimension is
    // positive, 64 is used.
    const int side = std::max(requestedSize.width(), requestedSize.height()) > 0
        ? std::max(requestedSize.width(), requestedSize.height())
        : defaultSide;
    const QPixmap pixmap = iconNamed(id).pixmap(side, side);
    // Reports the actual size, which can be smaller than the requested square.
    if (size)
        *size = pixmap.size();
    return pixmap;
}

} // namespace nuvrel

#pragma once

#include <QQuickImageProvider>
#include <QUrl>

namespace nuvrel {

// Serves "image://appicon/<icon>" with an application's icon: a name looked
// up in the desktop's icon theme, or an absolute image file, as a desktop
// entry's Icon gives it.
class AppIconProvider : public QQuickImageProvider
{
public:
    static constexpr char providerId[] = "appicon";

    AppIconProvider();

    // The image URL of icon; empty when there is no such icon, so the row
    // shows its generic tile.
    static QUrl urlFor(const QString &icon);

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace nuvrel

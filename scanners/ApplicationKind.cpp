#include "scanners/ApplicationKind.h"

namespace nuvrel {

QString applicationDetail(ApplicationKind kind)
{
    switch (kind) {
    case ApplicationKind::bundle:
        return {};
    case ApplicationKind::appImage:
        return QStringLiteral("AppImage");
    case ApplicationKind::flatpak:
        return QStringLiteral("Flatpak");
    case ApplicationKind::systemFlatpak:
        return QStringLiteral("Flatpak (system)");
    case ApplicationKind::debianPackage:
        return QStringLiteral("Debian package");
    }
    return {};
}

ApplicationKind applicationKind(const CleanableItem &application)
{
    for (const ApplicationKind kind : {ApplicationKind::appImage, ApplicationKind::flatpak,
                                       ApplicationKind::systemFlatpak, ApplicationKind::debianPackage}) {
        if (application.detail == applicationDetail(kind))
            return kind;
    }
    return ApplicationKind::bundle;
}

QByteArray userFlatpakPath(const Locations &locations, const QByteArray &identifier)
{
    return locations.dataHome + "/flatpak/app/" + identifier;
}

QByteArray systemFlatpakPath(const Locations &locations, const QByteArray &identifier)
{
    return locations.inSystem("/var/lib/flatpak/app/") + identifier;
}

} // namespace nuvrel

#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/PathText.h"
#include "platform/ScanStop.h"
#include "scanners/ApplicationRemoval.h"

#include <QCoroFuture>
#include <QVariantMap>
#include <QtConcurrent>

namespace nuvrel {

QCoro::Task<> AppState::loadApplications()
{
    QPointer<AppState> self(this);
    setApplicationsLoading(true);
    // NOTE: the future is named before co_await: GCC 12 destroys a lambda
    // temporary inside a co_await expression twice.
    const std::shared_ptr<std::atomic_bool> stop = beginScan(Scan::applications);
    QFuture<QList<CleanableItem>> scan = QtConcurrent::run([scanner = *m_appScanner, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scanApplications();
    });
    const QList<CleanableItem> applications = co_await scan;
    if (!self)
        co_return;
    setApplications(ExclusionList::without(applications, exclusions()));
    setApplicationsLoading(false);
}

void AppState::startLoadApplications()
{
    // The task runs on by itself once its handle is dropped.
    loadApplications();
}

void AppState::uninstallApplication(const CleanableItem &item)
{
    if (removeApplication(item, m_services)) {
        QList<CleanableItem> remaining = m_applications;
        remaining.removeIf([&item](const CleanableItem &application) { return application.id == item.id; });
        setApplications(remaining);
    }
    updateDiskSpace();
}

void AppState::uninstallApplication(const QString &id)
{
    if (const std::optional<CleanableItem> application = listedApplication(id))
        uninstallApplication(*application);
}

std::optional<CleanableItem> AppState::listedApplication(const QString &id) const
{
    const QUuid uuid(id);
    for (const CleanableItem &application : m_applications) {
        if (application.id == uuid)
            return application;
    }
    return std::nullopt;
}

void AppState::revealApplication(const QString &id)
{
    if (const std::optional<CleanableItem> application = listedApplication(id); application && m_services.desktop)
        m_services.desktop->revealInFileBrowser(application->path);
}

void AppState::openApplication(const QString &id)
{
    if (const std::optional<CleanableItem> application = listedApplication(id); application && m_services.desktop)
        m_services.desktop->openUrl(fileUrl(application->path));
}

QVariantList AppState::applicationsForQml() const
{
    QVariantList list;
    for (const CleanableItem &application : m_applications) {
        list.append(QVariantMap{
            {QStringLiteral("id"), application.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("name"), application.name},
            {QStringLiteral("path"), pathText(application.path)},
            {QStringLiteral("size"), application.size},
            {QStringLiteral("detail"), application.detail},
            // A system-wide Flatpak is not ours to remove: the row offers no uninstall.
            {QStringLiteral("canRemove"), canRemoveApplication(application)},
        });
    }
    return list;
}

} // namespace nuvrel

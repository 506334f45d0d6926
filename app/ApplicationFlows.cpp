#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/PathText.h"
#include "platform/ScanStop.h"
#include "platform/ExecutableLookup.h"
#include "scanners/ApplicationKind.h"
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
    if (applicationKind(item) == ApplicationKind::debianPackage) {
        removePackagedApplication(item);
        return;
    }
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

void AppState::planApplicationRemoval(const QString &id)
{
    const std::optional<CleanableItem> application = listedApplication(id);
    if (!application)
        return;
    if (applicationKind(*application) == ApplicationKind::debianPackage) {
        planPackageRemoval(*application);
        return;
    }
    ApplicationRemovalPlan plan;
    plan.id = application->id;
    if (!canRemoveApplication(*application))
        plan.plan.refusal = QStringLiteral("A system-wide installation is removed by the administrator.");
    setRemovalPlan(plan);
}

QCoro::Task<> AppState::planPackageRemoval(CleanableItem application)
{
    QPointer<AppState> self(this);
    const QUuid id = application.id;
    setRemovalPlan({id, true, {}, {}});
    const PackageRemovalPlan plan = co_await nuvrel::planPackageRemoval(application, m_services);
    // Another application's plan may have been asked for meanwhile.
    if (!self || m_removalPlan.id != id)
        co_return;
    setRemovalPlan({id, false, plan, {}});
}

QCoro::Task<> AppState::removePackagedApplication(CleanableItem application)
{
    QPointer<AppState> self(this);
    // Only what the confirmation showed is removed.
    if (m_removalPlan.id != application.id || m_removalPlan.pending || !m_removalPlan.plan.refusal.isEmpty()
        || m_removalPlan.plan.packageIds.isEmpty())
        co_return;
    ApplicationRemovalPlan plan = m_removalPlan;
    plan.pending = true;
    setRemovalPlan(plan);
    const QString failure = co_await removePackages(plan.plan, m_services);
    if (!self)
        co_return;
    plan.pending = false;
    plan.failure = failure;
    if (m_removalPlan.id == plan.id)
        setRemovalPlan(plan);
    updateDiskSpace();
    if (failure.isEmpty())
        co_await loadApplications();
}

void AppState::setRemovalPlan(const ApplicationRemovalPlan &plan)
{
    m_removalPlan = plan;
    emit applicationRemovalPlanChanged();
}

QVariantMap AppState::applicationRemovalPlan() const
{
    if (m_removalPlan.id.isNull())
        return {};
    return {
        {QStringLiteral("id"), m_removalPlan.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("pending"), m_removalPlan.pending},
        {QStringLiteral("packages"), m_removalPlan.plan.packageNames},
        {QStringLiteral("refusal"), m_removalPlan.plan.refusal},
        {QStringLiteral("failure"), m_removalPlan.failure},
    };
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
    const std::optional<CleanableItem> application = listedApplication(id);
    if (!application)
        return;
    // A package's application is its desktop entry, which a file opener would
    // show as text: the desktop's launcher starts it instead.
    if (applicationKind(*application) == ApplicationKind::debianPackage) {
        const QByteArray gio = findExecutable({"gio"}, m_services.locations);
        if (!gio.isEmpty() && m_services.processRunner)
            m_services.processRunner->startDetached(gio, {"launch", application->path});
        return;
    }
    if (m_services.desktop)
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
            {QStringLiteral("iconName"), application.iconName},
        });
    }
    return list;
}

} // namespace nuvrel

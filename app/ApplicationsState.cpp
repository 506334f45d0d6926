#include "app/ApplicationsState.h"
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

ApplicationsState::ApplicationsState(AppState &app) : QObject(&app), m_app(app), m_scanner(app.services())
{}

void ApplicationsState::setList(const QList<CleanableItem> &applications)
{
    if (m_list == applications)
        return;
    m_list = applications;
    emit listChanged();
}

void ApplicationsState::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

QCoro::Task<> ApplicationsState::load()
{
    QPointer<ApplicationsState> self(this);
    setLoading(true);
    // NOTE: named before co_await, see the GCC 12 note in README.
    const std::shared_ptr<std::atomic_bool> stop = m_stop.begin();
    QFuture<QList<CleanableItem>> scan = QtConcurrent::run([scanner = m_scanner, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scanApplications();
    });
    const QList<CleanableItem> applications = co_await scan;
    if (!self)
        co_return;
    setList(ExclusionList::without(applications, m_app.exclusions()->paths()));
    setLoading(false);
}

void ApplicationsState::startLoad()
{
    // The task runs on by itself once its handle is dropped.
    load();
}

void ApplicationsState::uninstall(const CleanableItem &item)
{
    if (applicationKind(item) == ApplicationKind::debianPackage) {
        removePackagedApplication(item);
        return;
    }
    if (removeApplication(item, m_app.services())) {
        QList<CleanableItem> remaining = m_list;
        remaining.removeIf([&item](const CleanableItem &application) { return application.id == item.id; });
        setList(remaining);
    }
    m_app.monitors()->disk()->refresh();
}

void ApplicationsState::uninstall(const QString &id)
{
    if (const std::optional<CleanableItem> application = listed(id))
        uninstall(*application);
}

void ApplicationsState::planRemoval(const QString &id)
{
    const std::optional<CleanableItem> application = listed(id);
    if (!application)
        return;
    if (applicationKind(*application) == ApplicationKind::debianPackage) {
        planPackageRemoval(*application);
        return;
    }
    RemovalPlanState plan;
    plan.id = application->id;
    if (!canRemoveApplication(*application))
        plan.plan.refusal = QStringLiteral("A system-wide installation is removed by the administrator.");
    setRemovalPlan(plan);
}

QCoro::Task<> ApplicationsState::planPackageRemoval(CleanableItem application)
{
    QPointer<ApplicationsState> self(this);
    const QUuid id = application.id;
    setRemovalPlan({id, true, {}, {}});
    const PackageRemovalPlan plan = co_await nuvrel::planPackageRemoval(application, m_app.services());
    // Another application's plan may have been asked for meanwhile.
    if (!self || m_removalPlan.id != id)
        co_return;
    setRemovalPlan({id, false, plan, {}});
}

QCoro::Task<> ApplicationsState::removePackagedApplication(CleanableItem application)
{
    QPointer<ApplicationsState> self(this);
    // Only what the confirmation showed is removed.
    if (m_removalPlan.id != application.id || m_removalPlan.pending || !m_removalPlan.plan.refusal.isEmpty()
        || m_removalPlan.plan.packageIds.isEmpty())
        co_return;
    RemovalPlanState plan = m_removalPlan;
    plan.pending = true;
    setRemovalPlan(plan);
    const QString failure = co_await removePackages(plan.plan, m_app.services());
    if (!self)
        co_return;
    plan.pending = false;
    plan.failure = failure;
    if (m_removalPlan.id == plan.id)
        setRemovalPlan(plan);
    m_app.monitors()->disk()->refresh();
    if (failure.isEmpty())
        co_await load();
}

void ApplicationsState::setRemovalPlan(const RemovalPlanState &plan)
{
    m_removalPlan = plan;
    emit removalPlanChanged();
}

QVariantMap ApplicationsState::removalPlan() const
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

std::optional<CleanableItem> ApplicationsState::listed(const QString &id) const
{
    const QUuid uuid(id);
    for (const CleanableItem &application : m_list) {
        if (application.id == uuid)
            return application;
    }
    return std::nullopt;
}

void ApplicationsState::reveal(const QString &id)
{
    if (const std::optional<CleanableItem> application = listed(id); application && m_app.services().desktop)
        m_app.services().desktop->revealInFileBrowser(application->path);
}

void ApplicationsState::open(const QString &id)
{
    const std::optional<CleanableItem> application = listed(id);
    if (!application)
        return;
    // A package's application is its desktop entry, which a file opener would
    // show as text: the desktop's launcher starts it instead.
    if (applicationKind(*application) == ApplicationKind::debianPackage) {
        const QByteArray gio = findExecutable({"gio"}, m_app.services().locations);
        if (!gio.isEmpty() && m_app.services().processRunner)
            m_app.services().processRunner->startDetached(gio, {"launch", application->path});
        return;
    }
    if (m_app.services().desktop)
        m_app.services().desktop->openUrl(fileUrl(application->path));
}

void ApplicationsState::hide(const QString &id)
{
    if (const std::optional<CleanableItem> application = listed(id))
        m_app.exclusions()->excludeItem(*application, false);
}

void ApplicationsState::applyExclusions(const QList<QByteArray> &excluded)
{
    setList(ExclusionList::without(m_list, excluded));
}

} // namespace nuvrel

#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/ProgressRelay.h"
#include "app/RemovalJournal.h"

#include <QCoroFuture>
#include <QUrl>
#include <QtConcurrent>
#include <cmath>

namespace nuvrel {
namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

AppState::AppState(PlatformServices services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    // 1. The owned objects, once, in this order.
    m_diskAnalyzer = std::make_unique<DiskAnalyzer>(m_services.locations);
    m_performanceMonitor = std::make_unique<PerformanceMonitor>(m_services);
    m_wifiMonitor = std::make_unique<WiFiMonitor>(m_services);
    m_notificationMonitor = std::make_unique<NotificationMonitor>(m_services);
    m_thumbnailCache = std::make_unique<ThumbnailCache>(500, 200);
    m_cleaning = new CleaningState(this);
    m_recentlyRemoved = new RecentlyRemovedState(m_services.locations, this);
    m_recentlyRemoved->refresh();
    m_smartCare = new SmartCareState(*this);
    m_cleanup = new CleanupState(*this);
    m_protection = new ProtectionState(*this);
    m_clutter = new ClutterState(*this);
    m_applications = new ApplicationsState(*this);
    for (FindingList *list : {m_smartCare->findings(), m_cleanup->findings(), m_protection->findings(),
                              m_clutter->largeFiles(), m_clutter->photos()})
        connect(list, &FindingList::scanStateChanged, this, &AppState::updateIsScanning);
    connect(m_clutter->duplicates(), &DuplicatesState::scanStateChanged, this, &AppState::updateIsScanning);
    connect(m_applications, &ApplicationsState::loadingChanged, this, &AppState::updateIsScanning);

    // 2. Disk figures.
    updateDiskSpace();

    // 3–4. Battery once, then every 5 s for the life of the process.
    m_battery = new BatteryState(m_services.locations, this);

    // 5. One performance sample now, then every 2 s for the life of the process.
    m_performanceMonitor->startMonitoring();

    // 6–7. Background monitors.
    m_wifiMonitor->startMonitoring();
    m_notificationMonitor->startMonitoring(m_performanceMonitor.get());

    // 8. Ask once; the answer is not used.
    if (m_services.notifier)
        m_services.notifier->requestAuthorization();
}

AppState::~AppState()
{
    // Scans and cleans still running on background tasks end now instead of
    // keeping the process alive until they are done.
    for (AppModule module : allAppModules())
        stopScans(int(module));
    m_removalStop->store(true);
}

void AppState::stopScans(int module)
{
    switch (AppModule(module)) {
    case AppModule::smartCare:
        m_smartCare->stop();
        break;
    case AppModule::cleanup:
        m_cleanup->stop();
        break;
    case AppModule::protection:
        m_protection->stop();
        break;
    case AppModule::applications:
        m_applications->stop();
        break;
    case AppModule::myClutter:
        m_clutter->stop();
        break;
    default:
        break;
    }
}

QString AppState::stoppedMessage()
{
    return QStringLiteral("Stopped \u2014 partial results");
}

std::chrono::milliseconds AppState::pace(std::chrono::milliseconds nominal) const
{
    return std::chrono::milliseconds(std::llround(nominal.count() * m_paceScale));
}

void AppState::setSelectedModule(AppModule module)
{
    assign(m_selectedModule, module, &AppState::selectedModuleChanged);
}

void AppState::setSelectedModuleIndex(int index)
{
    if (index >= 0 && index < allAppModules().size())
        setSelectedModule(allAppModules().at(index));
}

void AppState::setIsDarkMode(bool dark)
{
    assign(m_isDarkMode, dark, &AppState::isDarkModeChanged);
}

void AppState::updateIsScanning()
{
    const bool scanning = m_smartCare->findings()->isScanning() || m_cleanup->findings()->isScanning()
        || m_protection->findings()->isScanning() || m_clutter->isScanning() || m_applications->loading();
    assign(m_isScanning, scanning, &AppState::isScanningChanged);
}

void AppState::updateDiskSpace()
{
    const auto [total, available] = m_diskAnalyzer->getDiskSpace();
    assign(m_totalDiskSpace, total, &AppState::totalDiskSpaceChanged);
    assign(m_freeDiskSpace, available, &AppState::freeDiskSpaceChanged);
}

QList<QByteArray> AppState::exclusions() const
{
    return m_services.preferences ? ExclusionList::paths(*m_services.preferences) : QList<QByteArray>();
}

QStringList AppState::excludedPaths() const
{
    return m_services.preferences ? ExclusionList::texts(*m_services.preferences) : QStringList();
}

void AppState::addExclusion(const QByteArray &path)
{
    if (!m_services.preferences || path.isEmpty())
        return;
    ExclusionList::add(*m_services.preferences, path);
    emit excludedPathsChanged();
    const QList<QByteArray> excluded = exclusions();
    for (FindingList *list : {m_smartCare->findings(), m_cleanup->findings(), m_protection->findings(),
                              m_clutter->largeFiles(), m_clutter->photos()})
        list->applyExclusions(excluded);
    m_clutter->duplicates()->applyExclusions(excluded);
    m_applications->applyExclusions(excluded);
}

void AppState::addExclusion(const QUrl &folderUrl)
{
    if (folderUrl.isLocalFile())
        addExclusion(QByteArray::fromPercentEncoding(folderUrl.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)));
}

void AppState::removeExclusion(const QString &text)
{
    if (!m_services.preferences)
        return;
    ExclusionList::remove(*m_services.preferences, text);
    emit excludedPathsChanged();
}

void AppState::excludeItem(const CleanableItem &item, bool folder)
{
    addExclusion(folder ? folderOf(item.path) : item.path);
}

QCoro::Task<PlanReport> AppState::executeCleaning(RemovalPlan plan, AppModule module)
{
    QPointer<AppState> self(this);
    m_cleaning->begin(module, int(plan.entries.size()));
    ProgressRelay<int> relay(m_cleaning, [cleaning = m_cleaning](int done) { cleaning->advance(done); });
    const auto progress = [advance = relay.callback()](int done, int) { advance(done); };
    // One item after another on a background task, so that the window stays
    // responsive while large caches go.
    // Quitting stops it after the current item; the rest stays untouched.
    const std::shared_ptr<std::atomic_bool> stop = m_removalStop;
    QFuture<PlanReport> run = QtConcurrent::run([plan = std::move(plan), locations = m_services.locations, progress,
                                                 stop] { return executePlan(plan, locations, progress, stop.get()); });
    PlanReport report = co_await run;
    relay.close();
    if (self) {
        m_cleaning->finish();
        recordRemoval(report,
                      module == AppModule::smartCare ? QStringLiteral("Smart Care") : QStringLiteral("Cleanup"));
    }
    co_return report;
}

bool AppState::trashItem(const CleanableItem &item, PlanReport &moved) const
{
    const std::optional<PlanEntry> entry = planEntryFor(item, PlanEntry::Action::trash);
    if (!entry)
        return false;
    const PlanReport report = executePlan(RemovalPlan{{*entry}}, m_services.locations);
    moved.outcomes += report.outcomes;
    return report.count(PlanOutcome::Kind::trashed) == 1;
}

void AppState::recordRemoval(const PlanReport &report, const QString &source)
{
    if (m_recentlyRemoved)
        m_recentlyRemoved->record(RemovalJournal::sessionFor(report, source, m_services.clock->now()));
}

} // namespace nuvrel

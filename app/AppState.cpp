#include "app/AppState.h"
#include "app/ProgressRelay.h"
#include "app/RemovalJournal.h"
#include "platform/HashCache.h"

#include <QCoroFuture>
#include <QtConcurrent>
#include <cmath>

namespace nuvrel {

AppState::AppState(PlatformServices services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    // 1. The owned objects, once, in this order.
    m_appearance = new Appearance(m_services.preferences, this);
    m_exclusions = new Exclusions(m_services.preferences, m_services.locations, this);
    m_monitors = new Monitors(m_services, this);
    m_undecodablePictures = std::make_unique<UndecodablePictures>(HashCache::folderFor(m_services.locations),
                                                                  m_services.locations.systemRoot);
    m_thumbnailCache = std::make_unique<ThumbnailCache>(500, 200, 64 << 20, m_undecodablePictures.get());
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
    connect(m_exclusions, &Exclusions::added, this, &AppState::applyExclusions);
    connect(m_recentlyRemoved, &RecentlyRemovedState::putBackInto, this, &AppState::scanAgainAfterPutBack);

    // 2–7. Disk figures, battery, performance samples, Wi-Fi and the
    // notification checks, each on its timer for the life of the process.
    m_monitors->start();

    // 8. Ask once; the answer is not used.
    if (m_services.notifier)
        m_services.notifier->requestAuthorization();
}

AppState::~AppState()
{
    // Scans and cleans still running on background tasks end now instead of
    // keeping the process alive until they are done.
    m_smartCare->stop();
    m_cleanup->stop();
    m_protection->stop();
    m_applications->stop();
    m_clutter->stop();
    m_removalStop->store(true);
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
    if (m_selectedModule == module)
        return;
    m_selectedModule = module;
    emit selectedModuleChanged();
}

void AppState::setSelectedModuleIndex(int index)
{
    if (index >= 0 && index < allAppModules().size())
        setSelectedModule(allAppModules().at(index));
}

void AppState::updateIsScanning()
{
    const bool scanning = m_smartCare->findings()->isScanning() || m_cleanup->findings()->isScanning()
        || m_protection->findings()->isScanning() || m_clutter->isScanning() || m_applications->loading();
    if (m_isScanning == scanning)
        return;
    m_isScanning = scanning;
    emit isScanningChanged();
}

void AppState::scanAgainAfterPutBack(const QString &source)
{
    // Only a list that shows results is looked at again: one that is idle or
    // scanning will show the files on its own.
    if (source == u"Large Files" && m_clutter->largeFiles()->scanState().hasResults())
        m_clutter->startLargeFileScan();
    else if (source == u"Photos" && m_clutter->photos()->scanState().hasResults())
        m_clutter->startPhotoScan();
    else if (source == u"Duplicates" && m_clutter->duplicates()->scanState().hasResults())
        m_clutter->duplicates()->startScan();
    else if (source == u"Smart Care" && m_smartCare->scanState().hasResults())
        m_smartCare->startScan();
    else if (source == u"Cleanup" && m_cleanup->scanState().hasResults())
        m_cleanup->startScan();
}

void AppState::applyExclusions(const QList<QByteArray> &excluded)
{
    for (FindingList *list : {m_smartCare->findings(), m_cleanup->findings(), m_protection->findings(),
                              m_clutter->largeFiles(), m_clutter->photos()})
        list->applyExclusions(excluded);
    m_clutter->duplicates()->applyExclusions(excluded);
    m_applications->applyExclusions(excluded);
}

std::shared_ptr<RecordedRemoval> AppState::beginRemoval(const QString &source, QString &refusal) const
{
    auto journal = std::make_shared<RecordedRemoval>(m_services.locations, source, m_services.clock->now());
    if (journal->open())
        return journal;
    refusal = RemovalJournal::unwritableMessage(journal->error());
    return nullptr;
}

void AppState::removalRecorded()
{
    if (m_recentlyRemoved)
        m_recentlyRemoved->refresh();
}

QCoro::Task<PlanReport> AppState::executeCleaning(RemovalPlan plan, AppModule module,
                                                  std::shared_ptr<RecordedRemoval> journal)
{
    QPointer<AppState> self(this);
    m_cleaning->begin(module, int(plan.entries.size()));
    ProgressRelay<int> relay(m_cleaning, [cleaning = m_cleaning](int done) { cleaning->advance(done); });
    const auto progress = [advance = relay.callback()](int done, int) { advance(done); };
    // One item after another on a background task, so that the window stays
    // responsive while large caches go.
    // Quitting stops it after the current item; the rest stays untouched.
    const std::shared_ptr<std::atomic_bool> stop = m_removalStop;
    // The journal goes with the task: it is written from there, one item at
    // a time, and closed once the task is done with it.
    QFuture<PlanReport> run = QtConcurrent::run([plan = std::move(plan), locations = m_services.locations,
                                                 limits = RemovalLimits::inForce(m_services.preferences.get()),
                                                 progress, stop, journal = std::move(journal)] {
        return executePlan(plan, locations, limits, progress, stop.get(), journal.get());
    });
    PlanReport report = co_await run;
    relay.close();
    if (self) {
        m_cleaning->finish();
        removalRecorded();
    }
    co_return report;
}

bool AppState::trashItem(const CleanableItem &item, RecordedRemoval &journal) const
{
    const std::optional<PlanEntry> entry = planEntryFor(item, PlanEntry::Action::trash);
    if (!entry)
        return false;
    const PlanReport report = executePlan(RemovalPlan{{*entry}, {}}, m_services.locations,
                                          RemovalLimits::inForce(m_services.preferences.get()), {}, nullptr, &journal);
    return report.count(PlanOutcome::Kind::trashed) == 1;
}

} // namespace nuvrel

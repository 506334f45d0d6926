#include "app/AppState.h"
#include "app/CleaningRules.h"
#include "app/ExclusionList.h"
#include "app/model/ByteCount.h"
#include "app/model/PreferenceKeys.h"
#include "app/PlanExecutor.h"
#include "platform/ScanStop.h"

#include <QCoreApplication>

#include <QCoroFuture>
#include <QCoroTimer>
#include <QtConcurrent>
#include <cmath>

namespace nuvrel {

using namespace std::chrono_literals;

namespace {

constexpr qint64 kSmartCareLargeFileFloor = 100'000'000;

QString foundMessage(qsizetype count, qint64 bytes)
{
    return QStringLiteral("Found %1 items totaling %2").arg(count).arg(formatByteCount(bytes, ByteCountStyle::file));
}

QString freedMessage(const PlanReport &report, bool junkToTrash)
{
    QString message = QStringLiteral("Freed ") + formatByteCount(report.released(), ByteCountStyle::file);
    message += notRemovedNote(report);
    if (junkToTrash)
        message += QStringLiteral(" (junk moved to the Trash: it can be put back)");
    return message;
}

// The ticked items leave the list whether or not their removal worked.
ScanResults withoutTicked(const ScanResults &results, const PlanReport &report, bool junkToTrash)
{
    ScanResults remaining;
    for (const CleanableItem &item : results.items) {
        if (!item.isSelected)
            remaining.items.append(item);
    }
    remaining.totalSize = totalSize(remaining.items);
    remaining.itemCount = int(remaining.items.size());
    remaining.message = freedMessage(report, junkToTrash);
    return remaining;
}

// The ticked items: regenerable junk first, deleted outright (every item
// when everythingPermanently says so) unless junkToTrash sends it to the
// Trash too; everything else to the Trash.
RemovalPlan cleaningPlan(const ScanResults &results, bool everythingPermanently, bool junkToTrash)
{
    RemovalPlan plan;
    for (const bool permanentPass : {true, false}) {
        for (const CleanableItem &item : results.items) {
            const bool permanently = !junkToTrash
                && (everythingPermanently || isPermanentDeletionCategory(item.category));
            if (!item.isSelected || permanently != permanentPass)
                continue;
            if (std::optional<PlanEntry> entry = planEntryFor(
                    item, permanently ? PlanEntry::Action::remove : PlanEntry::Action::trash))
                plan.entries.append(*entry);
        }
    }
    return plan;
}

} // namespace

QCoro::Task<> AppState::rampProgress(void (AppState::*publish)(const ScanState &), double start, double end,
                                     std::chrono::milliseconds pause, const std::atomic_bool *stop)
{
    QPointer<AppState> self(this);
    for (int i = 0;; ++i) {
        const double value = std::fma(double(i), 0.05, start);
        if (value > end || (stop && stop->load()))
            break;
        (this->*publish)(ScanState::scanning(value));
        co_await QCoro::sleepFor(pace(pause));
        if (!self)
            co_return;
    }
}

QCoro::Task<> AppState::runSmartCareScan()
{
    QPointer<AppState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = beginScan(Scan::smartCare);
    setSmartCareScanState(ScanState::scanning(0));
    co_await rampProgress(&AppState::setSmartCareScanState, 0.0, 0.3, 100ms, stop.get());
    if (!self)
        co_return;

    // NOTE: futures are named before co_await: GCC 12 destroys a lambda
    // temporary inside a co_await expression twice.
    QFuture<QList<CleanableItem>> junkScan = QtConcurrent::run([scanner = *m_cacheScanner, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scanJunk();
    });
    const QList<CleanableItem> junk = co_await junkScan;
    if (!self)
        co_return;

    co_await rampProgress(&AppState::setSmartCareScanState, 0.3, 0.7, 100ms, stop.get());
    if (!self)
        co_return;

    QList<CleanableItem> large;
    if (!stop->load()) {
        QFuture<QList<CleanableItem>> largeScan = QtConcurrent::run([scanner = *m_fileScanner, stop] {
            const ScanStopScope scope(stop.get());
            return scanner.findLargeFiles(kSmartCareLargeFileFloor);
        });
        large = co_await largeScan;
        if (!self)
            co_return;
    }

    co_await rampProgress(&AppState::setSmartCareScanState, 0.7, 1.0, 100ms, stop.get());
    if (!self)
        co_return;

    ScanResults results;
    results.items = ExclusionList::without(junk + large, exclusions());
    results.recountTotals();
    const bool stopped = stop->load();
    results.message = stopped ? stoppedMessage() : foundMessage(results.itemCount, results.totalSize);
    setSmartCareScanState(ScanState::results(results));
    if (stopped)
        co_return;

    // A state built without a settings store or a notifier (the read-only
    // command-line scan) records nothing and posts nothing.
    if (m_services.preferences)
        m_services.preferences->setDate(PreferenceKeys::lastSmartCareScan, m_services.clock->now());
    if (m_services.notifier)
        m_services.notifier->post(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                  QStringLiteral("Smart Scan Complete"),
                                  results.message + QStringLiteral(" that can be cleaned."));
}

QCoro::Task<PlanReport> AppState::executeCleaning(RemovalPlan plan, AppModule module)
{
    QPointer<AppState> self(this);
    m_cleaning->begin(module, int(plan.entries.size()));
    QPointer<CleaningState> cleaning(m_cleaning);
    const auto progress = [cleaning](int done, int) {
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application,
                [cleaning, done] {
                    if (cleaning)
                        cleaning->advance(done);
                },
                Qt::QueuedConnection);
        }
    };
    // One item after another on a background task, so that the window stays
    // responsive while large caches go.
    // Quitting stops it after the current item; the rest stays untouched.
    const std::shared_ptr<std::atomic_bool> stop = m_removalStop;
    QFuture<PlanReport> run = QtConcurrent::run([plan = std::move(plan), locations = m_services.locations, progress,
                                                 stop] { return executePlan(plan, locations, progress, stop.get()); });
    PlanReport report = co_await run;
    if (self) {
        m_cleaning->finish();
        recordRemoval(report,
                      module == AppModule::smartCare ? QStringLiteral("Smart Care") : QStringLiteral("Cleanup"));
    }
    co_return report;
}

QCoro::Task<> AppState::cleanSmartCareItems()
{
    if (!m_smartCareScanState.hasResults() || m_cleaning->isActive())
        co_return;
    QPointer<AppState> self(this);
    const bool junkToTrash = m_services.preferences && m_services.preferences->boolValue(PreferenceKeys::junkToTrash);
    const PlanReport report = co_await executeCleaning(cleaningPlan(m_smartCareScanState.payload(), false, junkToTrash),
                                                       AppModule::smartCare);
    if (!self || !m_smartCareScanState.hasResults())
        co_return;
    setSmartCareScanState(ScanState::results(withoutTicked(m_smartCareScanState.payload(), report, junkToTrash)));
    updateDiskSpace();
}

QCoro::Task<> AppState::runCleanupScan()
{
    QPointer<AppState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = beginScan(Scan::cleanup);
    setCleanupScanState(ScanState::scanning(0));
    co_await rampProgress(&AppState::setCleanupScanState, 0.0, 0.5, 80ms, stop.get());
    if (!self)
        co_return;

    QFuture<QList<CleanableItem>> junkScan = QtConcurrent::run([scanner = *m_cacheScanner, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scanJunk();
    });
    const QList<CleanableItem> junk = co_await junkScan;
    if (!self)
        co_return;

    co_await rampProgress(&AppState::setCleanupScanState, 0.5, 1.0, 80ms, stop.get());
    if (!self)
        co_return;

    ScanResults results;
    results.items = ExclusionList::without(junk, exclusions());
    results.recountTotals();
    results.message = stop->load() ? stoppedMessage() : foundMessage(results.itemCount, results.totalSize);
    setCleanupScanState(ScanState::results(results));
}

QCoro::Task<> AppState::cleanCleanupItems()
{
    if (!m_cleanupScanState.hasResults() || m_cleaning->isActive())
        co_return;
    QPointer<AppState> self(this);
    const bool junkToTrash = m_services.preferences && m_services.preferences->boolValue(PreferenceKeys::junkToTrash);
    const PlanReport report = co_await executeCleaning(cleaningPlan(m_cleanupScanState.payload(), true, junkToTrash),
                                                       AppModule::cleanup);
    if (!self || !m_cleanupScanState.hasResults())
        co_return;
    setCleanupScanState(ScanState::results(withoutTicked(m_cleanupScanState.payload(), report, junkToTrash)));
    updateDiskSpace();
}

QList<CleanableItem> AppState::protectedCleanItems(const ScanResults &results) const
{
    QList<CleanableItem> qualifying;
    const QDateTime now = m_services.clock->now();
    for (const CleanableItem &item : results.items) {
        if (qualifiesForProtectedClean(item, now))
            qualifying.append(item);
    }
    return qualifying;
}

qint64 AppState::protectedCleanSize() const
{
    if (!m_smartCareScanState.hasResults())
        return 0;
    return totalSize(protectedCleanItems(m_smartCareScanState.payload()));
}

// A dropped QCoro task keeps running to its end; each flow guards itself
// against the state going away.
void AppState::startSmartCareScan()
{
    if (!m_cleaning->isActive())
        runSmartCareScan();
}

void AppState::startSmartCareClean()
{
    cleanSmartCareItems();
}

void AppState::startCleanupScan()
{
    if (!m_cleaning->isActive())
        runCleanupScan();
}

void AppState::startCleanupClean()
{
    cleanCleanupItems();
}

void AppState::selectProtectedCleanItems()
{
    if (!m_smartCareScanState.hasResults() || m_cleaning->isActive())
        return;
    ScanResults results = m_smartCareScanState.payload();
    const QDateTime now = m_services.clock->now();
    for (CleanableItem &item : results.items)
        item.isSelected = qualifiesForProtectedClean(item, now);
    setSmartCareScanState(ScanState::results(results));
}

} // namespace nuvrel

#include "app/SmartCareState.h"
#include "app/AppState.h"
#include "app/CleaningRules.h"
#include "app/ExclusionList.h"
#include "app/JunkCleaning.h"
#include "app/model/PreferenceKeys.h"
#include "platform/ScanStop.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace nuvrel {

using namespace std::chrono_literals;

namespace {
constexpr qint64 kSmartCareLargeFileFloor = 100'000'000;
} // namespace

SmartCareState::SmartCareState(AppState &app)
    : QObject(&app), m_app(app), m_findings(new FindingList(app, this)), m_cacheScanner(app.services()),
      m_fileScanner(app.services())
{}

QCoro::Task<> SmartCareState::runScan()
{
    QPointer<SmartCareState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = m_stop.begin();
    m_findings->setProgress(0);
    co_await m_findings->rampProgress(0.0, 0.3, 100ms, stop.get());
    if (!self)
        co_return;

    // NOTE: named before co_await, see the GCC 12 note in README.
    QFuture<QList<CleanableItem>> junkScan = QtConcurrent::run([scanner = m_cacheScanner, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scanJunk();
    });
    const QList<CleanableItem> junk = co_await junkScan;
    if (!self)
        co_return;

    co_await m_findings->rampProgress(0.3, 0.7, 100ms, stop.get());
    if (!self)
        co_return;

    QList<CleanableItem> large;
    if (!stop->load()) {
        QFuture<QList<CleanableItem>> largeScan = QtConcurrent::run([scanner = m_fileScanner, stop] {
            const ScanStopScope scope(stop.get());
            return scanner.findLargeFiles(kSmartCareLargeFileFloor);
        });
        large = co_await largeScan;
        if (!self)
            co_return;
    }

    co_await m_findings->rampProgress(0.7, 1.0, 100ms, stop.get());
    if (!self)
        co_return;

    ScanResults results;
    results.items = ExclusionList::without(junk + large, m_app.exclusions()->paths());
    results.recountTotals();
    const bool stopped = stop->load();
    results.message = stopped ? AppState::stoppedMessage() : foundMessage(results.itemCount, results.totalSize);
    if (stopped)
        results.messageKind = ScanResults::MessageKind::stopped;
    m_findings->setResults(results);
    if (stopped)
        co_return;

    // A state built without a settings store or a notifier (the read-only
    // command-line scan) records nothing and posts nothing.
    const PlatformServices &services = m_app.services();
    if (services.preferences)
        services.preferences->setDate(PreferenceKeys::lastSmartCareScan, services.clock->now());
    if (services.notifier)
        services.notifier->post(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                QStringLiteral("Smart Scan Complete"),
                                results.message + QStringLiteral(" that can be cleaned."));
}

QCoro::Task<> SmartCareState::clean()
{
    if (!scanState().hasResults() || m_app.cleaning()->isActive())
        co_return;
    QPointer<SmartCareState> self(this);
    const PlatformServices &services = m_app.services();
    const bool junkToTrash = services.preferences && services.preferences->boolValue(PreferenceKeys::junkToTrash);
    QString refusal;
    std::shared_ptr<RecordedRemoval> journal = m_app.beginRemoval(QStringLiteral("Smart Care"), refusal);
    if (!journal) {
        m_findings->setResults(withMessage(scanState().payload(), refusal));
        co_return;
    }
    const PlanReport report = co_await m_app.executeCleaning(cleaningPlan(scanState().payload(), false, junkToTrash),
                                                             AppModule::smartCare, std::move(journal));
    if (!self || !scanState().hasResults())
        co_return;
    m_findings->setResults(withoutTicked(scanState().payload(), report));
    m_app.monitors()->disk()->refresh();
}

void SmartCareState::startScan()
{
    if (!m_app.cleaning()->isActive())
        runScan();
}

void SmartCareState::startClean()
{
    clean();
}

QList<CleanableItem> SmartCareState::protectedCleanItems(const ScanResults &results) const
{
    QList<CleanableItem> qualifying;
    const QDateTime now = m_app.services().clock->now();
    for (const CleanableItem &item : results.items) {
        if (qualifiesForProtectedClean(item, now))
            qualifying.append(item);
    }
    return qualifying;
}

qint64 SmartCareState::protectedCleanSize() const
{
    if (!scanState().hasResults())
        return 0;
    return totalSize(protectedCleanItems(scanState().payload()));
}

void SmartCareState::selectProtectedCleanItems()
{
    if (!scanState().hasResults() || m_app.cleaning()->isActive())
        return;
    ScanResults results = scanState().payload();
    const QDateTime now = m_app.services().clock->now();
    for (CleanableItem &item : results.items)
        item.isSelected = qualifiesForProtectedClean(item, now);
    m_findings->setResults(results);
}

} // namespace nuvrel

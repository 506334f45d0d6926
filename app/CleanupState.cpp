#include "app/CleanupState.h"
#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/JunkCleaning.h"
#include "app/model/PreferenceKeys.h"
#include "platform/ScanStop.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace nuvrel {

using namespace std::chrono_literals;

CleanupState::CleanupState(AppState &app)
    : QObject(&app), m_app(app), m_findings(new FindingList(app, this)), m_cacheScanner(app.services())
{}

QCoro::Task<> CleanupState::runScan()
{
    QPointer<CleanupState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = m_stop.begin();
    m_findings->setProgress(0);
    co_await m_findings->rampProgress(0.0, 0.5, 80ms, stop.get());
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

    co_await m_findings->rampProgress(0.5, 1.0, 80ms, stop.get());
    if (!self)
        co_return;

    ScanResults results;
    results.items = ExclusionList::without(junk, m_app.exclusions()->paths());
    results.recountTotals();
    results.message = stop->load() ? AppState::stoppedMessage() : foundMessage(results.itemCount, results.totalSize);
    if (stop->load())
        results.messageKind = ScanResults::MessageKind::stopped;
    m_findings->setResults(results);
}

QCoro::Task<> CleanupState::clean()
{
    if (!scanState().hasResults() || m_app.cleaning()->isActive())
        co_return;
    QPointer<CleanupState> self(this);
    const PlatformServices &services = m_app.services();
    const bool junkToTrash = services.preferences && services.preferences->boolValue(PreferenceKeys::junkToTrash);
    QString refusal;
    std::shared_ptr<RecordedRemoval> journal = m_app.beginRemoval(QStringLiteral("Cleanup"), refusal);
    if (!journal) {
        m_findings->setResults(withMessage(scanState().payload(), refusal));
        co_return;
    }
    const PlanReport report = co_await m_app.executeCleaning(cleaningPlan(scanState().payload(), true, junkToTrash),
                                                             AppModule::cleanup, std::move(journal));
    if (!self || !scanState().hasResults())
        co_return;
    m_findings->setResults(withoutTicked(scanState().payload(), report));
    m_app.monitors()->disk()->refresh();
}

void CleanupState::startScan()
{
    if (!m_app.cleaning()->isActive())
        runScan();
}

void CleanupState::startClean()
{
    clean();
}

} // namespace nuvrel

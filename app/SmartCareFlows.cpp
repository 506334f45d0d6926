#include "app/AppState.h"
#include "app/CleaningRules.h"
#include "app/model/ByteCount.h"
#include "app/model/PreferenceKeys.h"
#include "platform/FileRemoval.h"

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

QString freedMessage(qint64 bytes)
{
    return QStringLiteral("Freed ") + formatByteCount(bytes, ByteCountStyle::file);
}

// The ticked items leave the list whether or not their removal worked.
ScanResults withoutTicked(const ScanResults &results, qint64 freed)
{
    ScanResults remaining;
    for (const CleanableItem &item : results.items) {
        if (!item.isSelected)
            remaining.items.append(item);
    }
    remaining.totalSize = totalSize(remaining.items);
    remaining.itemCount = int(remaining.items.size());
    remaining.message = freedMessage(freed);
    return remaining;
}

struct Removal
{
    QByteArray path;
    qint64 size = 0;
    bool permanently = false;
};

// Runs on a background task, one item after another, so that the window
// stays responsive while large caches are removed. Returns the bytes freed.
qint64 removeAll(const QList<Removal> &removals, const Locations &locations)
{
    qint64 freed = 0;
    for (const Removal &removal : removals) {
        const RemovalResult result =
            removal.permanently ? deletePermanently(removal.path) : moveToTrash(removal.path, locations);
        if (result.ok)
            freed += removal.size;
    }
    return freed;
}

} // namespace

QCoro::Task<> AppState::rampProgress(void (AppState::*publish)(const ScanState &), double start, double end,
                                     std::chrono::milliseconds pause)
{
    QPointer<AppState> self(this);
    for (int i = 0;; ++i) {
        const double value = std::fma(double(i), 0.05, start);
        if (value > end)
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
    setSmartCareScanState(ScanState::scanning(0));
    co_await rampProgress(&AppState::setSmartCareScanState, 0.0, 0.3, 100ms);
    if (!self)
        co_return;

    // NOTE: futures are named before co_await: GCC 12 destroys a lambda
    // temporary inside a co_await expression twice.
    QFuture<QList<CleanableItem>> junkScan =
        QtConcurrent::run([scanner = *m_cacheScanner] { return scanner.scanJunk(); });
    const QList<CleanableItem> junk = co_await junkScan;
    if (!self)
        co_return;
    const qint64 junkBytes = totalSize(junk);

    co_await rampProgress(&AppState::setSmartCareScanState, 0.3, 0.7, 100ms);
    if (!self)
        co_return;

    QFuture<QList<CleanableItem>> largeScan = QtConcurrent::run(
        [scanner = *m_fileScanner] { return scanner.findLargeFiles(kSmartCareLargeFileFloor); });
    const QList<CleanableItem> large = co_await largeScan;
    if (!self)
        co_return;
    const qint64 totalBytes = junkBytes + totalSize(large);
    const qsizetype totalCount = junk.size() + large.size();

    co_await rampProgress(&AppState::setSmartCareScanState, 0.7, 1.0, 100ms);
    if (!self)
        co_return;

    ScanResults results;
    results.items = junk + large;
    results.totalSize = totalBytes;
    results.itemCount = int(totalCount);
    results.message = foundMessage(totalCount, totalBytes);
    setSmartCareScanState(ScanState::results(results));

    m_services.preferences->setDate(PreferenceKeys::lastSmartCareScan, m_services.clock->now());
    m_services.notifier->post(QUuid::createUuid().toString(QUuid::WithoutBraces),
                              QStringLiteral("Smart Scan Complete"),
                              results.message + QStringLiteral(" that can be cleaned."));
}

QCoro::Task<> AppState::cleanSmartCareItems()
{
    if (!m_smartCareScanState.hasResults())
        co_return;
    QPointer<AppState> self(this);
    const ScanResults results = m_smartCareScanState.payload();

    // Regenerable junk first, deleted outright; everything else to the Trash.
    QList<Removal> removals;
    for (const CleanableItem &item : results.items) {
        if (item.isSelected && isPermanentDeletionCategory(item.category))
            removals.append({item.path, item.size, true});
    }
    for (const CleanableItem &item : results.items) {
        if (item.isSelected && !isPermanentDeletionCategory(item.category))
            removals.append({item.path, item.size, false});
    }
    QFuture<qint64> removal = QtConcurrent::run(removeAll, removals, m_services.locations);
    const qint64 freed = co_await removal;
    if (!self)
        co_return;

    setSmartCareScanState(ScanState::results(withoutTicked(results, freed)));
    updateDiskSpace();
}

QCoro::Task<> AppState::runCleanupScan()
{
    QPointer<AppState> self(this);
    setCleanupScanState(ScanState::scanning(0));
    co_await rampProgress(&AppState::setCleanupScanState, 0.0, 0.5, 80ms);
    if (!self)
        co_return;

    QFuture<QList<CleanableItem>> junkScan =
        QtConcurrent::run([scanner = *m_cacheScanner] { return scanner.scanJunk(); });
    const QList<CleanableItem> junk = co_await junkScan;
    if (!self)
        co_return;

    co_await rampProgress(&AppState::setCleanupScanState, 0.5, 1.0, 80ms);
    if (!self)
        co_return;

    ScanResults results;
    results.items = junk;
    results.totalSize = totalSize(junk);
    results.itemCount = int(junk.size());
    results.message = foundMessage(junk.size(), results.totalSize);
    setCleanupScanState(ScanState::results(results));
}

QCoro::Task<> AppState::cleanCleanupItems()
{
    if (!m_cleanupScanState.hasResults())
        co_return;
    QPointer<AppState> self(this);
    const ScanResults results = m_cleanupScanState.payload();

    QList<Removal> removals;
    for (const CleanableItem &item : results.items) {
        if (item.isSelected)
            removals.append({item.path, item.size, true});
    }
    QFuture<qint64> removal = QtConcurrent::run(removeAll, removals, m_services.locations);
    const qint64 freed = co_await removal;
    if (!self)
        co_return;

    setCleanupScanState(ScanState::results(withoutTicked(results, freed)));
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

void AppState::selectProtectedCleanItems()
{
    if (!m_smartCareScanState.hasResults())
        return;
    ScanResults results = m_smartCareScanState.payload();
    const QDateTime now = m_services.clock->now();
    for (CleanableItem &item : results.items)
        item.isSelected = qualifiesForProtectedClean(item, now);
    setSmartCareScanState(ScanState::results(results));
}

} // namespace nuvrel

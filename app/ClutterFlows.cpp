#include "app/AppState.h"
#include "app/DuplicatePlan.h"
#include "app/ExclusionList.h"
#include "app/KeepRules.h"
#include "app/ReferenceFolders.h"
#include "app/PathText.h"
#include "app/model/ByteCount.h"
#include "platform/FileInfo.h"
#include "platform/ScanStop.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QVariantMap>
#include <QtConcurrent>
#include <algorithm>
#include <memory>

namespace nuvrel {

using namespace std::chrono_literals;

namespace {

constexpr qint64 kLargeFileFloor = 50'000'000;

ScanResults foundResults(const QList<CleanableItem> &items, const QString &what)
{
    ScanResults results;
    results.items = items;
    results.recountTotals();
    results.message = QStringLiteral("Found %1 %2 totaling %3")
                          .arg(QString::number(results.itemCount), what,
                               formatByteCount(results.totalSize, ByteCountStyle::file));
    return results;
}

QString movedMessage(qint64 bytes)
{
    return QStringLiteral("Moved ") + formatByteCount(bytes, ByteCountStyle::file) + QStringLiteral(" to Trash");
}

// Hands the progress a scanner reports on its own threads to the main thread.
// A value still on its way once the flow has stopped listening (it published
// its results) is dropped: it would turn the results back into progress.
std::function<void(double)> progressOnMainThread(QPointer<AppState> self, void (AppState::*publish)(double),
                                                 std::shared_ptr<const bool> listening)
{
    return [self, publish, listening](double value) {
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application,
                [self, publish, listening, value] {
                    if (self && *listening)
                        (self.data()->*publish)(value);
                },
                Qt::QueuedConnection);
        }
    };
}

// Whether one of the kept copies is on disk as a regular file of its own
// (not the moved one under another name or mount), so that moving path to
// the Trash leaves the content in place.
bool anotherCopyStays(const QByteArray &path, const QList<CleanableItem> &kept)
{
    const std::optional<FileInfo> moved = fileInfo(path);
    if (!moved)
        return false;
    return std::any_of(kept.cbegin(), kept.cend(), [&moved](const CleanableItem &copy) {
        const std::optional<FileInfo> info = fileInfo(copy.path);
        return info && info->isRegular() && (info->device != moved->device || info->inode != moved->inode);
    });
}

qsizetype indexOfGroup(const QList<DuplicateGroup> &groups, const QString &id)
{
    const auto found = std::find_if(groups.cbegin(), groups.cend(),
                                    [&id](const DuplicateGroup &group) { return group.id == id; });
    return found == groups.cend() ? -1 : found - groups.cbegin();
}

qsizetype indexOfItem(const QList<CleanableItem> &items, const QUuid &id)
{
    const auto found = std::find_if(items.cbegin(), items.cend(),
                                    [&id](const CleanableItem &item) { return item.id == id; });
    return found == items.cend() ? -1 : found - items.cbegin();
}

// The journal names a move after the list it came from.
QString sourceName(AppState::FindingsSource source)
{
    return source == AppState::FindingsSource::photos ? QStringLiteral("Photos") : QStringLiteral("Large Files");
}

} // namespace

QCoro::Task<> AppState::scanLargeFiles()
{
    QPointer<AppState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = beginScan(Scan::largeFiles);
    setClutterScanState(ScanState::scanning(0));
    // The scanner reports nothing of its own: the steps around it are paced.
    co_await rampProgress(&AppState::setClutterScanState, 0.0, 0.25, 100ms, stop.get());
    if (!self)
        co_return;

    // NOTE: the future is named before co_await: GCC 12 destroys a lambda
    // temporary inside a co_await expression twice.
    QFuture<QList<CleanableItem>> search = QtConcurrent::run([scanner = *m_fileScanner, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.findLargeFiles(kLargeFileFloor);
    });
    const QList<CleanableItem> found = co_await search;
    if (!self)
        co_return;

    co_await rampProgress(&AppState::setClutterScanState, 0.3, 1.0, 80ms, stop.get());
    if (!self)
        co_return;
    ScanResults results = foundResults(ExclusionList::without(found, exclusions()), QStringLiteral("large files"));
    if (stop->load())
        results.message = stoppedMessage();
    setClutterScanState(ScanState::results(results));
}

QCoro::Task<> AppState::scanPhotoLibrary()
{
    QPointer<AppState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = beginScan(Scan::photos);
    setPhotoScanState(PhotoScanState::scanning(0));
    const auto listening = std::make_shared<bool>(true);
    const PhotoScanner::ProgressCallback progress = progressOnMainThread(self, &AppState::setPhotoScanProgress,
                                                                         listening);

    QFuture<QList<CleanableItem>> scan = QtConcurrent::run([scanner = *m_photoScanner, progress, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.scanPhotos(progress);
    });
    const QList<CleanableItem> photos = co_await scan;
    *listening = false;
    if (!self)
        co_return;
    ScanResults results = foundResults(ExclusionList::without(photos, exclusions()), QStringLiteral("photos"));
    if (stop->load())
        results.message = stoppedMessage();
    setPhotoScanState(PhotoScanState::results(results));
}

QCoro::Task<> AppState::scanDuplicates()
{
    QPointer<AppState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = beginScan(Scan::duplicates);
    setDuplicateScanState(DuplicateScanState::scanning(0));
    const auto listening = std::make_shared<bool>(true);
    const DuplicateScanner::ProgressCallback progress = progressOnMainThread(self, &AppState::setDuplicateScanProgress,
                                                                             listening);

    QFuture<QList<DuplicateGroup>> scan = QtConcurrent::run([scanner = *m_duplicateScanner, progress, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.findDuplicates(progress);
    });
    const QList<DuplicateGroup> groups = co_await scan;
    *listening = false;
    if (!self)
        co_return;
    setDuplicateScanState(DuplicateScanState::results(
        ReferenceFolders::shown(ExclusionList::without(groups, exclusions()), referenceFolderPaths())));
}

// A dropped QCoro task runs on to its end; each flow guards itself against
// the state going away.
void AppState::startLargeFileScan()
{
    scanLargeFiles();
}

void AppState::startPhotoScan()
{
    scanPhotoLibrary();
}

void AppState::startDuplicateScan()
{
    scanDuplicates();
}

void AppState::setPhotoScanProgress(double progress)
{
    setPhotoScanState(PhotoScanState::scanning(progress));
}

void AppState::setDuplicateScanProgress(double progress)
{
    setDuplicateScanState(DuplicateScanState::scanning(progress));
}

bool AppState::trashItem(const CleanableItem &item, PlanReport &moved) const
{
    // Through the executor, as every removal: confined to the item's scan
    // root and only while the item is still what the scan saw.
    const std::optional<PlanEntry> entry = planEntryFor(item, PlanEntry::Action::trash);
    if (!entry)
        return false;
    const PlanReport report = executePlan(RemovalPlan{{*entry}}, m_services.locations);
    moved.outcomes += report.outcomes;
    return report.count(PlanOutcome::Kind::trashed) == 1;
}

void AppState::trashSelectedFindings(FindingsSource source)
{
    const ScanResults *current = findings(source);
    if (!current)
        return;
    ScanResults results = *current;
    PlanReport moved;
    const qint64 freed = results.trashSelectedItems(
        [this, &moved](const CleanableItem &item) { return trashItem(item, moved); });
    results.message = movedMessage(freed);
    setFindings(source, results);
    recordRemoval(moved, sourceName(source));
    updateDiskSpace();
}

void AppState::trashSelectedLargeFiles()
{
    trashSelectedFindings(FindingsSource::clutter);
}

void AppState::trashSelectedPhotos()
{
    trashSelectedFindings(FindingsSource::photos);
}

bool AppState::trashFinding(FindingsSource source, const QString &id)
{
    // The other findings have flows of their own that decide how they go.
    if (source != FindingsSource::clutter && source != FindingsSource::photos)
        return false;
    const ScanResults *current = findings(source);
    if (!current)
        return false;
    const qsizetype index = indexOfItem(current->items, QUuid(id));
    PlanReport moved;
    if (index < 0 || !trashItem(current->items.at(index), moved))
        return false;
    recordRemoval(moved, sourceName(source));
    ScanResults results = *current;
    results.removeItem(results.items.at(index).id);
    setFindings(source, results);
    updateDiskSpace();
    return true;
}

void AppState::updateDuplicateGroups(const std::function<void(QList<DuplicateGroup> &)> &change)
{
    if (!m_duplicateScanState.hasResults())
        return;
    QList<DuplicateGroup> groups = m_duplicateScanState.payload();
    change(groups);
    setDuplicateScanState(DuplicateScanState::results(groups));
}

void AppState::toggleDuplicate(const QString &groupId, const QString &itemId)
{
    updateDuplicateGroups([&](QList<DuplicateGroup> &groups) {
        const qsizetype group = indexOfGroup(groups, groupId);
        if (group < 0)
            return;
        const qsizetype item = indexOfItem(groups[group].items, QUuid(itemId));
        // A copy in a reference folder is never ticked.
        if (item >= 0 && !ReferenceFolders::holds(referenceFolderPaths(), groups[group].items[item].path))
            groups[group].items[item].isSelected = !groups[group].items[item].isSelected;
    });
}

void AppState::keepLargest(const QString &groupId)
{
    const QList<QByteArray> references = referenceFolderPaths();
    updateDuplicateGroups([&](QList<DuplicateGroup> &groups) {
        const qsizetype group = indexOfGroup(groups, groupId);
        if (group >= 0)
            selectByRules(groups[group], KeepRules::keepLargest(), references);
    });
}

void AppState::selectAllDuplicates()
{
    const QList<QByteArray> references = referenceFolderPaths();
    updateDuplicateGroups([&references](QList<DuplicateGroup> &groups) {
        for (DuplicateGroup &group : groups)
            selectByRules(group, KeepRules::keepLargest(), references);
    });
}

void AppState::trashSelectedDuplicates()
{
    if (!m_duplicateScanState.hasResults())
        return;
    QList<DuplicateGroup> groups = m_duplicateScanState.payload();
    // One plan for every group, through the executor, which refuses a
    // group's moves when no copy of it would stay and never touches a
    // reference folder.
    const QList<QByteArray> references = referenceFolderPaths();
    const PlanReport moved = executePlan(duplicatesPlan(groups, chosenKeepRules(), references), m_services.locations);
    for (DuplicateGroup &group : groups) {
        // A copy whose move fails (or is refused) stays on disk; it leaves
        // the group all the same, as it was ticked (a reference copy never is).
        group.items.removeIf([&references](const CleanableItem &item) {
            return item.isSelected && !ReferenceFolders::holds(references, item.path);
        });
    }
    groups.removeIf([](const DuplicateGroup &group) { return group.items.size() < 2; });
    setDuplicateScanState(DuplicateScanState::results(groups));
    recordRemoval(moved, QStringLiteral("Duplicates"));
    updateDiskSpace();
}

bool AppState::trashDuplicate(const QString &groupId, const QString &itemId)
{
    if (!m_duplicateScanState.hasResults())
        return false;
    QList<DuplicateGroup> groups = m_duplicateScanState.payload();
    const qsizetype group = indexOfGroup(groups, groupId);
    if (group < 0)
        return false;
    QList<CleanableItem> &items = groups[group].items;
    const qsizetype item = indexOfItem(items, QUuid(itemId));
    if (item < 0)
        return false;
    const CleanableItem moved = items.takeAt(item);
    PlanReport report;
    if (ReferenceFolders::holds(referenceFolderPaths(), moved.path) || !anotherCopyStays(moved.path, items)
        || !trashItem(moved, report))
        return false;
    recordRemoval(report, QStringLiteral("Duplicates"));
    if (items.size() < 2)
        groups.removeAt(group);
    setDuplicateScanState(DuplicateScanState::results(groups));
    updateDiskSpace();
    return true;
}

void AppState::revealDuplicate(const QString &groupId, const QString &itemId)
{
    if (!m_duplicateScanState.hasResults() || !m_services.desktop)
        return;
    const QList<DuplicateGroup> &groups = m_duplicateScanState.payload();
    const qsizetype group = indexOfGroup(groups, groupId);
    const qsizetype item = group < 0 ? -1 : indexOfItem(groups[group].items, QUuid(itemId));
    if (item >= 0)
        m_services.desktop->revealInFileBrowser(groups[group].items[item].path);
}

void AppState::openFinding(FindingsSource source, const QString &id)
{
    const ScanResults *current = findings(source);
    if (!current || !m_services.desktop)
        return;
    const qsizetype index = indexOfItem(current->items, QUuid(id));
    if (index >= 0)
        m_services.desktop->openUrl(fileUrl(current->items[index].path));
}

QString AppState::duplicateScanPhase() const
{
    switch (m_duplicateScanState.phase()) {
    case DuplicateScanState::Phase::idle:
        return QStringLiteral("idle");
    case DuplicateScanState::Phase::scanning:
        return QStringLiteral("scanning");
    case DuplicateScanState::Phase::results:
        break;
    }
    return QStringLiteral("results");
}

double AppState::duplicateScanProgress() const
{
    return m_duplicateScanState.progress();
}

QVariantList AppState::duplicateGroupsForQml() const
{
    QVariantList list;
    if (!m_duplicateScanState.hasResults())
        return list;
    const QList<QByteArray> references = referenceFolderPaths();
    for (const DuplicateGroup &group : m_duplicateScanState.payload()) {
        const qsizetype largest = keeperIndex(group.items, KeepRules::keepLargest(), references);
        QVariantList items;
        for (qsizetype i = 0; i < group.items.size(); ++i) {
            const CleanableItem &item = group.items.at(i);
            items.append(QVariantMap{
                {QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces)},
                {QStringLiteral("name"), item.name},
                {QStringLiteral("path"), pathText(item.path)},
                {QStringLiteral("size"), item.size},
                {QStringLiteral("isSelected"), item.isSelected},
                {QStringLiteral("isLargest"), i == largest},
                {QStringLiteral("isReference"), ReferenceFolders::holds(references, item.path)},
            });
        }
        list.append(QVariantMap{
            {QStringLiteral("id"), group.id},
            {QStringLiteral("matchType"), rawValue(group.matchType)},
            {QStringLiteral("wastedSpace"), group.wastedSpace()},
            {QStringLiteral("items"), items},
        });
    }
    return list;
}

} // namespace nuvrel

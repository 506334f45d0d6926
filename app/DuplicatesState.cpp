#include "app/DuplicatesState.h"
#include "app/AppState.h"
#include "app/DuplicatePlan.h"
#include "app/ExclusionList.h"
#include "app/ReferenceFolders.h"
#include "app/ProgressRelay.h"
#include "platform/FileInfo.h"
#include "platform/ScanStop.h"

#include <QCoroFuture>
#include <QtConcurrent>
#include <algorithm>

namespace nuvrel {
namespace {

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

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

const QString journalSource = QStringLiteral("Duplicates");

} // namespace

DuplicatesState::DuplicatesState(AppState &app, QObject *parent)
    : QObject(parent), m_app(app), m_rules(new DuplicateRulesState(app.services().preferences, this)),
      m_scanner(app.services())
{
    // Copies in a new reference folder leave the selection at once.
    connect(m_rules, &DuplicateRulesState::referenceFoldersChanged, this, &DuplicatesState::applyReferenceFolders);
}

void DuplicatesState::setScanState(const DuplicateScanState &state)
{
    if (m_scanState == state)
        return;
    m_scanState = state;
    emit scanStateChanged();
}

QCoro::Task<> DuplicatesState::scan()
{
    QPointer<DuplicatesState> self(this);
    const std::shared_ptr<std::atomic_bool> stop = m_stop.begin();
    setScanState(DuplicateScanState::scanning(0));
    ProgressRelay<double> relay(this, [this](double value) { setScanProgress(value); });
    const DuplicateScanner::ProgressCallback progress = relay.callback();

    QFuture<QList<DuplicateGroup>> run = QtConcurrent::run([scanner = m_scanner, progress, stop] {
        const ScanStopScope scope(stop.get());
        return scanner.findDuplicates(progress);
    });
    const QList<DuplicateGroup> groups = co_await run;
    relay.close();
    if (!self)
        co_return;
    setScanState(DuplicateScanState::results(ReferenceFolders::shown(
        ExclusionList::without(groups, m_app.exclusions()->paths()), m_rules->referenceFolderPaths())));
}

void DuplicatesState::startScan()
{
    scan();
}

void DuplicatesState::setScanProgress(double progress)
{
    setScanState(DuplicateScanState::scanning(progress));
}

void DuplicatesState::updateGroups(const std::function<void(QList<DuplicateGroup> &)> &change)
{
    if (!m_scanState.hasResults())
        return;
    QList<DuplicateGroup> groups = m_scanState.payload();
    change(groups);
    setScanState(DuplicateScanState::results(groups));
}

void DuplicatesState::toggle(const QString &groupId, const QString &itemId)
{
    updateGroups([&](QList<DuplicateGroup> &groups) {
        const qsizetype group = indexOfGroup(groups, groupId);
        if (group < 0)
            return;
        const qsizetype item = indexOfItem(groups[group].items, QUuid(itemId));
        if (item >= 0 && !ReferenceFolders::holds(m_rules->referenceFolderPaths(), groups[group].items[item].path))
            groups[group].items[item].isSelected = !groups[group].items[item].isSelected;
    });
}

void DuplicatesState::keepLargest(const QString &groupId)
{
    const QList<QByteArray> references = m_rules->referenceFolderPaths();
    updateGroups([&](QList<DuplicateGroup> &groups) {
        const qsizetype group = indexOfGroup(groups, groupId);
        if (group >= 0)
            nuvrel::selectByRules(groups[group], KeepRules::keepLargest(), references);
    });
}

void DuplicatesState::selectAll()
{
    const QList<QByteArray> references = m_rules->referenceFolderPaths();
    updateGroups([&references](QList<DuplicateGroup> &groups) {
        for (DuplicateGroup &group : groups)
            nuvrel::selectByRules(group, KeepRules::keepLargest(), references);
    });
}

void DuplicatesState::selectByRules()
{
    const KeepRules rules = m_rules->chosen();
    const QList<QByteArray> references = m_rules->referenceFolderPaths();
    updateGroups([&](QList<DuplicateGroup> &groups) {
        for (DuplicateGroup &group : groups)
            nuvrel::selectByRules(group, rules, references);
    });
}

void DuplicatesState::useFolderAsReference(const QString &groupId, const QString &itemId)
{
    if (const std::optional<CleanableItem> found = copy(groupId, itemId))
        m_rules->addReferenceFolder(folderOf(found->path));
}

void DuplicatesState::applyReferenceFolders()
{
    if (m_scanState.hasResults())
        setScanState(DuplicateScanState::results(
            ReferenceFolders::shown(m_scanState.payload(), m_rules->referenceFolderPaths())));
}

void DuplicatesState::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

void DuplicatesState::trashSelected()
{
    if (!m_scanState.hasResults())
        return;
    QString refusal;
    const std::shared_ptr<RecordedRemoval> journal = m_app.beginRemoval(journalSource, refusal);
    if (!journal) {
        setMessage(refusal);
        return;
    }
    QList<DuplicateGroup> groups = m_scanState.payload();
    const QList<QByteArray> references = m_rules->referenceFolderPaths();
    executePlan(duplicatesPlan(groups, m_rules->chosen(), references), m_app.services().locations,
                RemovalLimits::inForce(m_app.services().preferences.get()), {}, nullptr, journal.get());
    // A file of a similar name goes only as the user ticked it, one by one,
    // as a large file would: it is no copy, so nothing stays in its place.
    for (const DuplicateGroup &group : std::as_const(groups)) {
        if (group.matchType == DuplicateMatchType::exact)
            continue;
        for (const CleanableItem &item : group.items) {
            if (item.isSelected && !ReferenceFolders::holds(references, item.path))
                m_app.trashItem(item, *journal);
        }
    }
    for (DuplicateGroup &group : groups) {
        // A copy whose move fails (or is refused) stays on disk; it leaves
        // the group all the same, as it was ticked (a reference copy never is).
        group.items.removeIf([&references](const CleanableItem &item) {
            return item.isSelected && !ReferenceFolders::holds(references, item.path);
        });
    }
    groups.removeIf([](const DuplicateGroup &group) { return group.items.size() < 2; });
    setScanState(DuplicateScanState::results(groups));
    setMessage({});
    m_app.removalRecorded();
    m_app.monitors()->disk()->refresh();
}

bool DuplicatesState::trash(const QString &groupId, const QString &itemId)
{
    if (!m_scanState.hasResults())
        return false;
    QList<DuplicateGroup> groups = m_scanState.payload();
    const qsizetype group = indexOfGroup(groups, groupId);
    if (group < 0)
        return false;
    QList<CleanableItem> &items = groups[group].items;
    const qsizetype item = indexOfItem(items, QUuid(itemId));
    if (item < 0)
        return false;
    const CleanableItem moved = items.takeAt(item);
    if (ReferenceFolders::holds(m_rules->referenceFolderPaths(), moved.path) || !anotherCopyStays(moved.path, items))
        return false;
    QString refusal;
    const std::shared_ptr<RecordedRemoval> journal = m_app.beginRemoval(journalSource, refusal);
    if (!journal) {
        setMessage(refusal);
        return false;
    }
    if (!m_app.trashItem(moved, *journal))
        return false;
    setMessage({});
    m_app.removalRecorded();
    if (items.size() < 2)
        groups.removeAt(group);
    setScanState(DuplicateScanState::results(groups));
    m_app.monitors()->disk()->refresh();
    return true;
}

std::optional<CleanableItem> DuplicatesState::copy(const QString &groupId, const QString &itemId) const
{
    if (!m_scanState.hasResults())
        return std::nullopt;
    const QList<DuplicateGroup> &groups = m_scanState.payload();
    const qsizetype group = indexOfGroup(groups, groupId);
    const qsizetype item = group < 0 ? -1 : indexOfItem(groups[group].items, QUuid(itemId));
    if (item < 0)
        return std::nullopt;
    return groups[group].items[item];
}

void DuplicatesState::reveal(const QString &groupId, const QString &itemId)
{
    const std::optional<CleanableItem> found = copy(groupId, itemId);
    if (found && m_app.services().desktop)
        m_app.services().desktop->revealInFileBrowser(found->path);
}

void DuplicatesState::exclude(const QString &groupId, const QString &itemId, bool folder)
{
    if (const std::optional<CleanableItem> found = copy(groupId, itemId))
        m_app.exclusions()->excludeItem(*found, folder);
}

void DuplicatesState::applyExclusions(const QList<QByteArray> &excluded)
{
    if (m_scanState.hasResults())
        setScanState(DuplicateScanState::results(ExclusionList::without(m_scanState.payload(), excluded)));
}

} // namespace nuvrel

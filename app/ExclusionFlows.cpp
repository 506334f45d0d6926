#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/RemovalJournal.h"

#include <QUrl>

namespace nuvrel {
namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

std::optional<CleanableItem> itemWithId(const QList<CleanableItem> &items, const QString &id)
{
    const QUuid uuid(id);
    for (const CleanableItem &item : items) {
        if (item.id == uuid)
            return item;
    }
    return std::nullopt;
}

} // namespace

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
    applyExclusions();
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

void AppState::excludeFinding(FindingsSource source, const QString &id, bool folder)
{
    if (const ScanResults *results = findings(source)) {
        if (const std::optional<CleanableItem> item = itemWithId(results->items, id))
            addExclusion(folder ? folderOf(item->path) : item->path);
    }
}

void AppState::excludeDuplicate(const QString &groupId, const QString &itemId, bool folder)
{
    if (!m_duplicateScanState.hasResults())
        return;
    for (const DuplicateGroup &group : m_duplicateScanState.payload()) {
        if (group.id != groupId)
            continue;
        if (const std::optional<CleanableItem> item = itemWithId(group.items, itemId))
            addExclusion(folder ? folderOf(item->path) : item->path);
    }
}

void AppState::excludeApplication(const QString &id, bool folder)
{
    if (const std::optional<CleanableItem> application = itemWithId(m_applications, id))
        addExclusion(folder ? folderOf(application->path) : application->path);
}

void AppState::applyExclusions()
{
    const QList<QByteArray> excluded = exclusions();
    for (const FindingsSource source : {FindingsSource::smartCare, FindingsSource::cleanup, FindingsSource::protection,
                                        FindingsSource::clutter, FindingsSource::photos}) {
        const ScanResults *current = findings(source);
        if (!current)
            continue;
        ScanResults results = *current;
        results.items = ExclusionList::without(results.items, excluded);
        if (results.items.size() == current->items.size())
            continue;
        results.recountTotals();
        setFindings(source, results);
    }
    if (m_duplicateScanState.hasResults())
        setDuplicateScanState(
            DuplicateScanState::results(ExclusionList::without(m_duplicateScanState.payload(), excluded)));
    setApplications(ExclusionList::without(m_applications, excluded));
}

void AppState::recordRemoval(const PlanReport &report, const QString &source)
{
    if (m_recentlyRemoved)
        m_recentlyRemoved->record(RemovalJournal::sessionFor(report, source, m_services.clock->now()));
    // Every removal changes the figures the sidebar and the panel show.
    updateDiskSpace();
}

} // namespace nuvrel

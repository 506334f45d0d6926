#include "app/FindingList.h"
#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/PathText.h"

#include <QCoroTimer>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace nuvrel {
FindingList::FindingList(AppState &app, QObject *parent) : QObject(parent), m_app(app)
{}

void FindingList::setScanState(const ScanState &state)
{
    if (m_scanState == state)
        return;
    m_scanState = state;
    emit scanStateChanged();
}

const ScanResults *FindingList::results() const
{
    return m_scanState.hasResults() ? &m_scanState.payload() : nullptr;
}

QCoro::Task<> FindingList::rampProgress(double start, double end, std::chrono::milliseconds pause,
                                        const std::atomic_bool *stop)
{
    QPointer<FindingList> self(this);
    for (int i = 0;; ++i) {
        const double value = std::fma(double(i), 0.05, start);
        if (value > end || (stop && stop->load()))
            break;
        setProgress(value);
        co_await QCoro::sleepFor(m_app.pace(pause));
        if (!self)
            co_return;
    }
}

QDateTime FindingList::now() const
{
    return m_app.services().clock->now();
}

void FindingList::updateSelection(const std::function<void(CleanableItem &)> &change)
{
    const ScanResults *current = results();
    if (!current || m_app.cleaning()->isActive())
        return;
    ScanResults changed = *current;
    for (CleanableItem &item : changed.items)
        change(item);
    setResults(changed);
}

void FindingList::setSelected(const QString &id, bool selected)
{
    const QUuid uuid(id);
    updateSelection([&](CleanableItem &item) {
        if (item.id == uuid)
            item.isSelected = selected;
    });
}

void FindingList::setManySelected(const QStringList &ids, bool selected)
{
    QSet<QUuid> uuids;
    for (const QString &id : ids)
        uuids.insert(QUuid(id));
    updateSelection([&](CleanableItem &item) {
        if (uuids.contains(item.id))
            item.isSelected = selected;
    });
}

void FindingList::setAllSelected(bool selected)
{
    updateSelection([selected](CleanableItem &item) { item.isSelected = selected; });
}

QStringList FindingList::selectedIds() const
{
    QStringList ids;
    if (const ScanResults *current = results()) {
        for (const CleanableItem &item : current->items) {
            if (item.isSelected)
                ids.append(item.id.toString(QUuid::WithoutBraces));
        }
    }
    return ids;
}

void FindingList::setSelection(const QStringList &ids)
{
    QSet<QUuid> uuids;
    for (const QString &id : ids)
        uuids.insert(QUuid(id));
    updateSelection([&uuids](CleanableItem &item) { item.isSelected = uuids.contains(item.id); });
}

void FindingList::toggle(const QString &id)
{
    const QUuid uuid(id);
    updateSelection([&uuid](CleanableItem &item) {
        if (item.id == uuid)
            item.isSelected = !item.isSelected;
    });
}

void FindingList::toggleAll()
{
    const ScanResults *current = results();
    if (!current)
        return;
    const bool allTicked = std::all_of(current->items.cbegin(), current->items.cend(),
                                       [](const CleanableItem &item) { return item.isSelected; });
    setAllSelected(!allTicked);
}

std::optional<CleanableItem> FindingList::item(const QString &id) const
{
    const ScanResults *current = results();
    if (!current)
        return std::nullopt;
    const QUuid uuid(id);
    for (const CleanableItem &item : current->items) {
        if (item.id == uuid)
            return item;
    }
    return std::nullopt;
}

void FindingList::exclude(const QString &id, bool folder)
{
    if (const std::optional<CleanableItem> found = item(id))
        m_app.exclusions()->excludeItem(*found, folder);
}

void FindingList::reveal(const QString &id)
{
    const std::optional<CleanableItem> found = item(id);
    if (found && m_app.services().desktop)
        m_app.services().desktop->revealInFileBrowser(found->path);
}

void FindingList::open(const QString &id)
{
    const std::optional<CleanableItem> found = item(id);
    if (found && m_app.services().desktop)
        m_app.services().desktop->openUrl(fileUrl(found->path));
}

void FindingList::applyExclusions(const QList<QByteArray> &excluded)
{
    const ScanResults *current = results();
    if (!current)
        return;
    ScanResults changed = *current;
    changed.items = ExclusionList::without(changed.items, excluded);
    if (changed.items.size() == current->items.size())
        return;
    changed.recountTotals();
    setResults(changed);
}

} // namespace nuvrel

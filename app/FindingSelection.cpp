#include "app/AppState.h"

#include <QSet>
#include <algorithm>

namespace nuvrel {

const ScanResults *AppState::findings(FindingsSource source) const
{
    auto payloadOf = [](const auto &state) -> const ScanResults * {
        return state.hasResults() ? &state.payload() : nullptr;
    };
    switch (source) {
    case FindingsSource::smartCare:
        return payloadOf(m_smartCareScanState);
    case FindingsSource::cleanup:
        return payloadOf(m_cleanupScanState);
    case FindingsSource::protection:
        return payloadOf(m_protectionScanState);
    case FindingsSource::clutter:
        return payloadOf(m_clutterScanState);
    case FindingsSource::photos:
        return payloadOf(m_photoScanState);
    }
    return nullptr;
}

void AppState::setFindings(FindingsSource source, const ScanResults &results)
{
    switch (source) {
    case FindingsSource::smartCare:
        setSmartCareScanState(ScanState::results(results));
        break;
    case FindingsSource::cleanup:
        setCleanupScanState(ScanState::results(results));
        break;
    case FindingsSource::protection:
        setProtectionScanState(ScanState::results(results));
        break;
    case FindingsSource::clutter:
        setClutterScanState(ScanState::results(results));
        break;
    case FindingsSource::photos:
        setPhotoScanState(PhotoScanState::results(results));
        break;
    }
}

void AppState::updateSelection(FindingsSource source, const std::function<void(CleanableItem &)> &change)
{
    const ScanResults *current = findings(source);
    if (!current || m_cleaning->isActive())
        return; // the ticks being acted on stay as they are until the clean ends
    ScanResults results = *current;
    for (CleanableItem &item : results.items)
        change(item);
    setFindings(source, results);
}

void AppState::setFindingSelected(FindingsSource source, const QString &id, bool selected)
{
    const QUuid uuid(id);
    updateSelection(source, [&](CleanableItem &item) {
        if (item.id == uuid)
            item.isSelected = selected;
    });
}

void AppState::setFindingsSelected(FindingsSource source, const QStringList &ids, bool selected)
{
    QSet<QUuid> uuids;
    for (const QString &id : ids)
        uuids.insert(QUuid(id));
    updateSelection(source, [&](CleanableItem &item) {
        if (uuids.contains(item.id))
            item.isSelected = selected;
    });
}

void AppState::setAllFindingsSelected(FindingsSource source, bool selected)
{
    updateSelection(source, [selected](CleanableItem &item) { item.isSelected = selected; });
}

void AppState::toggleFinding(FindingsSource source, const QString &id)
{
    const QUuid uuid(id);
    updateSelection(source, [&uuid](CleanableItem &item) {
        if (item.id == uuid)
            item.isSelected = !item.isSelected;
    });
}

void AppState::toggleAllFindings(FindingsSource source)
{
    const ScanResults *current = findings(source);
    if (!current)
        return;
    const bool allTicked = std::all_of(current->items.cbegin(), current->items.cend(),
                                       [](const CleanableItem &item) { return item.isSelected; });
    setAllFindingsSelected(source, !allTicked);
}

} // namespace nuvrel

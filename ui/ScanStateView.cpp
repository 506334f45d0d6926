#include "ui/ScanStateView.h"

#include <QFile>

namespace nuvrel {
namespace {

struct PhaseAndProgress
{
    QString phase;
    double progress = 0;
};

template<typename State>
PhaseAndProgress phaseOf(const State &state)
{
    switch (state.phase()) {
    case State::Phase::idle:
        return {QStringLiteral("idle"), 0};
    case State::Phase::scanning:
        return {QStringLiteral("scanning"), state.progress()};
    case State::Phase::results:
        break;
    }
    return {QStringLiteral("results"), 0};
}

PhaseAndProgress phaseOf(const AppState &state, AppState::FindingsSource source)
{
    using Source = AppState::FindingsSource;
    switch (source) {
    case Source::smartCare:
        return phaseOf(state.smartCareScanState());
    case Source::cleanup:
        return phaseOf(state.cleanupScanState());
    case Source::protection:
        return phaseOf(state.protectionScanState());
    case Source::clutter:
        return phaseOf(state.clutterScanState());
    case Source::photos:
        return phaseOf(state.photoScanState());
    }
    return {};
}

void (AppState::*changedSignal(AppState::FindingsSource source))()
{
    using Source = AppState::FindingsSource;
    switch (source) {
    case Source::smartCare:
        return &AppState::smartCareScanStateChanged;
    case Source::cleanup:
        return &AppState::cleanupScanStateChanged;
    case Source::protection:
        return &AppState::protectionScanStateChanged;
    case Source::clutter:
        return &AppState::clutterScanStateChanged;
    case Source::photos:
        return &AppState::photoScanStateChanged;
    }
    return &AppState::smartCareScanStateChanged;
}

} // namespace

ScanStateView::ScanStateView(QObject *parent) : QObject(parent), m_findings(new FindingsModel(this))
{}

void ScanStateView::setAppState(AppState *state)
{
    if (m_appState == state)
        return;
    m_appState = state;
    reconnect();
    emit appStateChanged();
}

void ScanStateView::setSource(AppState::FindingsSource source)
{
    if (m_source == source)
        return;
    m_source = source;
    reconnect();
    emit sourceChanged();
}

void ScanStateView::setGroupByCategory(bool group)
{
    if (m_groupByCategory == group)
        return;
    m_groupByCategory = group;
    m_findings->setGroupByCategory(group);
    emit groupByCategoryChanged();
}

void ScanStateView::reconnect()
{
    disconnect(m_connection);
    if (m_appState)
        m_connection = connect(m_appState, changedSignal(m_source), this, &ScanStateView::refresh);
    refresh();
}

void ScanStateView::refresh()
{
    const ScanResults *current = results();
    const QDateTime now = m_appState ? m_appState->services().clock->now() : QDateTime::currentDateTime();
    m_findings->setItems(current ? current->items : QList<CleanableItem>{}, now);
    emit stateChanged();
}

const ScanResults *ScanStateView::results() const
{
    return m_appState ? m_appState->findings(m_source) : nullptr;
}

QString ScanStateView::phase() const
{
    return m_appState ? phaseOf(*m_appState, m_source).phase : QStringLiteral("idle");
}

double ScanStateView::progress() const
{
    return m_appState ? phaseOf(*m_appState, m_source).progress : 0.0;
}

QString ScanStateView::message() const
{
    const ScanResults *current = results();
    return current ? current->message : QString();
}

qint64 ScanStateView::totalSize() const
{
    const ScanResults *current = results();
    return current ? current->totalSize : 0;
}

int ScanStateView::itemCount() const
{
    const ScanResults *current = results();
    return current ? current->itemCount : 0;
}

int ScanStateView::selectedCount() const
{
    const auto &items = m_findings->items();
    return int(std::count_if(items.cbegin(), items.cend(), [](const auto &item) { return item.isSelected; }));
}

qint64 ScanStateView::selectedSize() const
{
    qint64 sum = 0;
    for (const CleanableItem &item : m_findings->items())
        sum += item.isSelected ? item.size : 0;
    return sum;
}

QVariantList ScanStateView::groups() const
{
    QVariantList list;
    for (Category category : allCategories()) {
        qint64 size = 0;
        bool allSelected = true;
        QStringList ids;
        for (const CleanableItem &item : m_findings->items()) {
            if (item.category != category)
                continue;
            size += item.size;
            allSelected = allSelected && item.isSelected;
            ids.append(item.id.toString(QUuid::WithoutBraces));
        }
        if (ids.isEmpty())
            continue;
        list.append(QVariantMap{
            {QStringLiteral("category"), int(category)},
            {QStringLiteral("name"), rawValue(category)},
            {QStringLiteral("icon"), icon(category)},
            {QStringLiteral("size"), size},
            {QStringLiteral("count"), ids.size()},
            {QStringLiteral("allSelected"), allSelected},
            {QStringLiteral("ids"), ids},
        });
    }
    return list;
}

QVariantList ScanStateView::safetyCounts() const
{
    QVariantList list;
    for (SafetyLevel level : allSafetyLevels()) {
        const auto count = std::count_if(m_findings->items().begin(), m_findings->items().end(),
                                         [level](const CleanableItem &item) { return item.safetyLevel == level; });
        if (count > 0)
            list.append(QVariantMap{{QStringLiteral("level"), int(level)}, {QStringLiteral("count"), int(count)}});
    }
    return list;
}

void ScanStateView::toggle(const QString &id)
{
    if (!m_appState)
        return;
    const QUuid uuid(id);
    for (const CleanableItem &item : m_findings->items()) {
        if (item.id == uuid) {
            m_appState->setFindingSelected(m_source, id, !item.isSelected);
            return;
        }
    }
}

void ScanStateView::setSelected(const QStringList &ids, bool selected)
{
    if (m_appState)
        m_appState->setFindingsSelected(m_source, ids, selected);
}

void ScanStateView::setAllSelected(bool selected)
{
    if (m_appState)
        m_appState->setAllFindingsSelected(m_source, selected);
}

void ScanStateView::reveal(const QString &id)
{
    if (!m_appState)
        return;
    const QUuid uuid(id);
    for (const CleanableItem &item : m_findings->items()) {
        if (item.id == uuid && m_appState->services().desktop)
            m_appState->services().desktop->revealInFileBrowser(item.path);
    }
}

} // namespace nuvrel

#include "ui/ScanStateView.h"

#include <QFile>

namespace nuvrel {

ScanStateView::ScanStateView(QObject *parent) : QObject(parent), m_findings(new FindingsModel(this))
{}

void ScanStateView::setFindingList(FindingList *list)
{
    if (m_list == list)
        return;
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    if (m_list)
        connect(m_list, &FindingList::scanStateChanged, this, &ScanStateView::refresh);
    refresh();
    emit findingListChanged();
}

void ScanStateView::setGroupByCategory(bool group)
{
    if (m_groupByCategory == group)
        return;
    m_groupByCategory = group;
    m_findings->setGroupByCategory(group);
    emit groupByCategoryChanged();
}

void ScanStateView::refresh()
{
    const ScanResults *current = results();
    const QDateTime now = m_list ? m_list->now() : QDateTime::currentDateTime();
    m_findings->setItems(current ? current->items : QList<CleanableItem>{}, now);
    emit stateChanged();
}

const ScanResults *ScanStateView::results() const
{
    return m_list ? m_list->results() : nullptr;
}

QmlScanPhase::Value ScanStateView::phase() const
{
    return m_list ? QmlScanPhase::Value(m_list->scanState().phase()) : QmlScanPhase::Value::Idle;
}

QmlScanMessage::Value ScanStateView::messageKind() const
{
    const ScanResults *shown = results();
    return shown ? QmlScanMessage::Value(shown->messageKind) : QmlScanMessage::Value::Summary;
}

double ScanStateView::progress() const
{
    return m_list ? m_list->scanState().progress() : 0.0;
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
    if (m_list)
        m_list->toggle(id);
}

void ScanStateView::setSelected(const QStringList &ids, bool selected)
{
    if (m_list)
        m_list->setManySelected(ids, selected);
}

void ScanStateView::setAllSelected(bool selected)
{
    if (m_list)
        m_list->setAllSelected(selected);
}

QStringList ScanStateView::selectedIds() const
{
    return m_list ? m_list->selectedIds() : QStringList();
}

void ScanStateView::setSelection(const QStringList &ids)
{
    if (m_list)
        m_list->setSelection(ids);
}

void ScanStateView::reveal(const QString &id)
{
    if (m_list)
        m_list->reveal(id);
}

} // namespace nuvrel

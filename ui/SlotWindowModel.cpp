#include "ui/SlotWindowModel.h"

#include <algorithm>

namespace nuvrel {

SlotWindowModel::SlotWindowModel(QObject *parent) : QAbstractListModel(parent)
{}

void SlotWindowModel::setModel(QAbstractItemModel *source)
{
    if (m_source == source)
        return;
    beginResetModel();
    for (const QMetaObject::Connection &each : std::as_const(m_connections))
        disconnect(each);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections = {
            connect(source, &QAbstractItemModel::dataChanged, this, &SlotWindowModel::sourceDataChanged),
            connect(source, &QAbstractItemModel::rowsInserted, this, &SlotWindowModel::refit),
            connect(source, &QAbstractItemModel::rowsRemoved, this, &SlotWindowModel::refit),
            connect(source, &QAbstractItemModel::rowsMoved, this, &SlotWindowModel::refit),
            connect(source, &QAbstractItemModel::layoutChanged, this, &SlotWindowModel::refit),
            connect(source, &QAbstractItemModel::modelReset, this, &SlotWindowModel::refit),
        };
    }
    const int old = m_first;
    fit();
    endResetModel();
    emit modelChanged();
    if (m_first != old)
        emit firstChanged();
}

void SlotWindowModel::setFirst(int first)
{
    m_wantedFirst = std::max(0, first);
    const int moved = clampedFirst(m_wantedFirst);
    if (moved == m_first)
        return;
    const int old = m_first;
    m_first = moved;
    // The slots to rebind are those of the rows that left the window.
    if (moved > old)
        announceSlotsOf(old, std::min(moved, old + m_slots));
    else
        announceSlotsOf(std::max(moved + m_slots, old), old + m_slots);
    emit firstChanged();
}

void SlotWindowModel::setCapacity(int capacity)
{
    capacity = std::max(0, capacity);
    if (capacity == m_capacity)
        return;
    beginResetModel();
    const int old = m_first;
    m_capacity = capacity;
    fit();
    endResetModel();
    emit capacityChanged();
    if (m_first != old)
        emit firstChanged();
}

int SlotWindowModel::sourceRow(int slot) const
{
    if (slot < 0 || slot >= m_slots)
        return -1;
    return m_first + ((slot - m_first) % m_slots + m_slots) % m_slots;
}

int SlotWindowModel::slotOf(int row) const
{
    if (row < m_first || row >= m_first + m_slots)
        return -1;
    return row % m_slots;
}

int SlotWindowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_slots;
}

QVariant SlotWindowModel::data(const QModelIndex &index, int role) const
{
    const int row = sourceRow(index.row());
    if (row < 0 || row >= sourceCount())
        return {};
    if (role == SourceRowRole)
        return row;
    return m_source->index(row, 0).data(role);
}

QHash<int, QByteArray> SlotWindowModel::roleNames() const
{
    QHash<int, QByteArray> names = m_source ? m_source->roleNames() : QHash<int, QByteArray>{};
    names.insert(SourceRowRole, "sourceRow");
    return names;
}

int SlotWindowModel::sourceCount() const
{
    return m_source ? m_source->rowCount() : 0;
}

void SlotWindowModel::fit()
{
    m_slots = std::min(m_capacity, sourceCount());
    m_first = clampedFirst(m_wantedFirst);
}

int SlotWindowModel::clampedFirst(int wanted) const
{
    return std::clamp(wanted, 0, std::max(0, sourceCount() - m_slots));
}

void SlotWindowModel::announceSlotsOf(int from, int to, const QList<int> &roles)
{
    if (from >= to)
        return;
    // Consecutive rows sit in consecutive slots, wrapping once at most.
    const int start = from % m_slots;
    const int end = start + (to - from);
    if (end <= m_slots) {
        emit dataChanged(index(start), index(end - 1), roles);
    } else {
        emit dataChanged(index(start), index(m_slots - 1), roles);
        emit dataChanged(index(0), index(end - m_slots - 1), roles);
    }
}

void SlotWindowModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    announceSlotsOf(std::max(topLeft.row(), m_first), std::min(bottomRight.row() + 1, m_first + m_slots), roles);
}

void SlotWindowModel::refit()
{
    const int old = m_first;
    const int wanted = std::min(m_capacity, sourceCount());
    if (wanted < m_slots) {
        beginRemoveRows({}, wanted, m_slots - 1);
        fit();
        endRemoveRows();
    } else if (wanted > m_slots) {
        beginInsertRows({}, m_slots, wanted - 1);
        fit();
        endInsertRows();
    } else {
        fit();
    }
    if (m_slots > 0)
        emit dataChanged(index(0), index(m_slots - 1));
    if (m_first != old)
        emit firstChanged();
}

} // namespace nuvrel

/*
 * Holds the cleanable items for a QML list, optionally ordered by category, together with the time
 * against which long-unused items are judged. setItems resets the model when the ids or their
 * order change; when the ids match, it updates changed rows in place, one signal per run of
 * adjacent rows. setGroupByCategory re-sorts the current rows inside a reset, and data builds each
 * role from the stored item on request.
 */
#include "ui/FindingsModel.h"

#include "app/CleaningRules.h"
#include "app/model/ByteCount.h"
#include "ui/ThumbnailProvider.h"

#include <QFile>

#include <algorithm>

namespace nuvrel {

FindingsModel::FindingsModel(QObject *parent) : QAbstractListModel(parent)
{}

void FindingsModel::setGroupByCategory(bool group)
{
    if (m_groupByCategory == group)
        return;
    // The reset wraps the re-sort because rows move. Turning grouping off keeps the current
    // category order until the next setItems supplies its own order.
    beginResetModel();
    m_groupByCategory = group;
    m_items = ordered(m_items);
    endResetModel();
}

QList<CleanableItem> FindingsModel::ordered(const QList<CleanableItem> &items) const
{
    QList<CleanableItem> result = items;
    if (m_groupByCategory) {
        // The stable sort keeps the incoming order within each category.
        std::stable_sort(result.begin(), result.end(),
                         [](const auto &a, const auto &b) { return a.category < b.category; });
    }
    return result;
}

void FindingsModel::setItems(const QList<CleanableItem> &items, const QDateTime &now)
{
    QList<CleanableItem> next = ordered(items);
    m_now = now;
    // The rows are the same only with the same count and the same ids in the same order.
    const bool sameRows = next.size() == m_items.size()
        && std::equal(next.cbegin(), next.cend(), m_items.cbegin(),
                      [](const auto &a, const auto &b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        m_items = std::move(next);
        endResetModel();
        return;
    }
    // One signal per run of changed rows: "Select All" over thousands of
    // rows stays one update of the rows in view.
    qsizetype runStart = -1;
    // The loop goes one past the last row; that extra pass counts as unchanged and closes a run
    // ending at the last row. With changes at rows 1, 2 and 4 of five, it emits rows 1–2 at row 3,
    // then row 4 at row 5.
    for (qsizetype row = 0; row <= next.size(); ++row) {
        const bool changed = row < next.size() && !(next[row] == m_items[row]);
        if (changed) {
            m_items[row] = next[row];
            if (runStart < 0)
                runStart = row;
        } else if (runStart >= 0) {
            emit dataChanged(index(int(runStart)), index(int(row - 1)),
                             {IsSelectedRole, LastAccessedRole, UnusedLongRole});
            runStart = -1;
        }
    }
}

int FindingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FindingsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CleanableItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case IdRole:
        return item.id.toString(QUuid::WithoutBraces);
    case PathRole:
        return QFile::decodeName(item.path);
    case SizeRole:
        return item.size;
    case SizeTextRole:
        // Formatted on every request rather than stored.
        return formatByteCount(item.size, ByteCountStyle::file);
    case CategoryRole:
        return int(item.category);
    case CategoryNameRole:
        return rawValue(item.category);
    case CategoryIconRole:
        return icon(item.category);
    case SafetyLevelRole:
        return int(item.safetyLevel);
    case SafetyTextRole:
        return rawValue(item.safetyLevel);
    case DetailRole:
        return item.detail;
    case IsSelectedRole:
        return item.isSelected;
    case LastAccessedRole:
        // With no access time, the role is an invalid QVariant.
        return item.lastAccessed ? QVariant(*item.lastAccessed) : QVariant();
    case UnusedLongRole:
        // True only when the last access is more than kProtectedCleanAgeSeconds before m_now;
        // exactly that age gives false, and so does a missing access time.
        return item.lastAccessed && item.lastAccessed->secsTo(m_now) > kProtectedCleanAgeSeconds;
    case ThumbnailUrlRole:
        return ThumbnailProvider::urlFor(item.path);
    }
    return {};
}

QHash<int, QByteArray> FindingsModel::roleNames() const
{
    return {
        {IdRole, "itemId"},
        {PathRole, "path"},
        {NameRole, "name"},
        {SizeRole, "size"},
        {SizeTextRole, "sizeText"},
        {CategoryRole, "category"},
        {CategoryNameRole, "categoryName"},
        {CategoryIconRole, "categoryIcon"},
        {SafetyLevelRole, "safetyLevel"},
        {SafetyTextRole, "safetyText"},
        {DetailRole, "detail"},
        {IsSelectedRole, "isSelected"},
        {LastAccessedRole, "lastAccessed"},
        {UnusedLongRole, "unusedLong"},
        {ThumbnailUrlRole, "thumbnailUrl"},
    };
}

} // namespace nuvrel

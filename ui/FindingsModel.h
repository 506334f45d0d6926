#pragma once

#include "app/AppState.h"

#include <QAbstractListModel>
#include <QtQml/qqml.h>

namespace nuvrel {

// The findings of one scan as rows for QML lists. With groupByCategory the
// rows follow the category order, keeping each category's own order.
// A change of ticks alone updates rows in place; new findings reset the model.
class FindingsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by ScanStateView")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        PathRole,
        NameRole,
        SizeRole,
        SizeTextRole,
        CategoryRole,
        CategoryNameRole,
        CategoryIconRole,
        SafetyLevelRole,
        SafetyTextRole,
        DetailRole,
        IsSelectedRole,
        LastAccessedRole,
        UnusedLongRole,
        ThumbnailUrlRole,
        FolderRole,
    };
    Q_ENUM(Role)

    explicit FindingsModel(QObject *parent = nullptr);

    void setGroupByCategory(bool group);
    // now: for the "not opened for 30 days" mark.
    void setItems(const QList<CleanableItem> &items, const QDateTime &now);
    const QList<CleanableItem> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<CleanableItem> ordered(const QList<CleanableItem> &items) const;

    QList<CleanableItem> m_items;
    QDateTime m_now;
    bool m_groupByCategory = false;
};

} // namespace nuvrel

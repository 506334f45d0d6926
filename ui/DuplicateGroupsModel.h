#pragma once

#include "app/DuplicatesState.h"
#include "ui/QmlEnums.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>
#include <QVariantList>

namespace nuvrel {

// The duplicate scan for QML: its phase and figures, and one row per group
// in result order. A change of ticks alone updates rows in place; new groups
// reset the model.
class DuplicateGroupsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nuvrel::DuplicatesState *duplicates READ duplicates WRITE setDuplicates NOTIFY duplicatesChanged)
    Q_PROPERTY(nuvrel::QmlScanPhase::Value phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY stateChanged)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY stateChanged)
    Q_PROPERTY(qint64 recoverableSize READ recoverableSize NOTIFY stateChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY stateChanged)
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY stateChanged)

public:
    enum Role {
        GroupIdRole = Qt::UserRole + 1,
        MatchTextRole,
        // A DuplicateMatchType.
        MatchTypeRole,
        CopyCountRole,
        WastedSpaceRole,
        FirstNameRole,
        FirstThumbnailUrlRole,
        // One map per file: itemId, name, size, isSelected, isLargest,
        // isReference.
        FilesRole,
    };
    Q_ENUM(Role)

    explicit DuplicateGroupsModel(QObject *parent = nullptr);

    DuplicatesState *duplicates() const { return m_duplicates; }
    void setDuplicates(DuplicatesState *duplicates);

    QmlScanPhase::Value phase() const;
    double progress() const;
    int groupCount() const { return int(m_groups.size()); }
    int fileCount() const;
    qint64 recoverableSize() const;
    int selectedCount() const;
    qint64 selectedSize() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void duplicatesChanged();
    void stateChanged();

private:
    void refresh();

    QList<QByteArray> references() const;

    QPointer<DuplicatesState> m_duplicates;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_referenceConnection;
    QList<DuplicateGroup> m_groups;
};

} // namespace nuvrel

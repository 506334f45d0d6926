#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace nuvrel {

// A fixed set of slots over a long list: the rows [first, first + capacity)
// of the source, slot k showing the row r of that range with r ≡ k (mod the
// slot count). A view that makes one delegate per slot creates them once;
// moving the window rebinds only the slots whose row left it, so the rows
// still in view keep their delegates, pictures and focus. Each slot also
// carries its row ("sourceRow"), which places its delegate.
class SlotWindowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    // The first row wanted in view; kept within the source's rows.
    Q_PROPERTY(int first READ first WRITE setFirst NOTIFY firstChanged)
    Q_PROPERTY(int capacity READ capacity WRITE setCapacity NOTIFY capacityChanged)

public:
    // Past every role of the models it shows.
    static constexpr int SourceRowRole = Qt::UserRole + 0x4000;

    explicit SlotWindowModel(QObject *parent = nullptr);

    QAbstractItemModel *model() const { return m_source; }
    void setModel(QAbstractItemModel *source);
    int first() const { return m_first; }
    void setFirst(int first);
    int capacity() const { return m_capacity; }
    void setCapacity(int capacity);

    // The source row a slot shows.
    int sourceRow(int slot) const;
    // The slot showing a source row; -1 when the row is outside the window.
    Q_INVOKABLE int slotOf(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void modelChanged();
    void firstChanged();
    void capacityChanged();

private:
    int sourceCount() const;
    int clampedFirst(int wanted) const;
    // The slot count and first row for the source, capacity and wanted row.
    void fit();
    // Tells the view that the slots of the source rows [from, to) changed;
    // at most a window's worth of rows.
    void announceSlotsOf(int from, int to, const QList<int> &roles = {});
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    // Rows came, went or moved: every slot may show another row now.
    void refit();

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_wantedFirst = 0;
    int m_first = 0;
    int m_capacity = 0;
    int m_slots = 0;
};

} // namespace nuvrel

#pragma once

#include "app/FindingList.h"
#include "ui/FindingsModel.h"
#include "ui/QmlEnums.h"

#include <QPointer>
#include <QVariantList>

namespace nuvrel {

// QML face of one list of findings: its phase, progress and results, the
// findings as a list model, category groups and tick operations.
class ScanStateView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nuvrel::FindingList *findingList READ findingList WRITE setFindingList NOTIFY findingListChanged)
    Q_PROPERTY(bool groupByCategory READ groupByCategory WRITE setGroupByCategory NOTIFY groupByCategoryChanged)
    Q_PROPERTY(nuvrel::QmlScanPhase::Value phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(nuvrel::QmlScanMessage::Value messageKind READ messageKind NOTIFY stateChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY stateChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY stateChanged)
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY stateChanged)
    // One entry per category with findings, in category order: category,
    // name, icon, size, count, allSelected, ids.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY stateChanged)
    // One entry per safety level that occurs, safest first: level, count.
    Q_PROPERTY(QVariantList safetyCounts READ safetyCounts NOTIFY stateChanged)
    Q_PROPERTY(nuvrel::FindingsModel *findings READ findings CONSTANT)

public:
    explicit ScanStateView(QObject *parent = nullptr);

    FindingList *findingList() const { return m_list; }
    void setFindingList(FindingList *list);
    bool groupByCategory() const { return m_groupByCategory; }
    void setGroupByCategory(bool group);

    QmlScanPhase::Value phase() const;
    double progress() const;
    QString message() const;
    QmlScanMessage::Value messageKind() const;
    qint64 totalSize() const;
    int itemCount() const;
    int count() const { return m_findings->rowCount(); }
    int selectedCount() const;
    qint64 selectedSize() const;
    QVariantList groups() const;
    QVariantList safetyCounts() const;
    FindingsModel *findings() const { return m_findings; }

    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void setSelected(const QStringList &ids, bool selected);
    Q_INVOKABLE void setAllSelected(bool selected);
    Q_INVOKABLE QStringList selectedIds() const;
    // Ticks exactly these findings.
    Q_INVOKABLE void setSelection(const QStringList &ids);
    Q_INVOKABLE void reveal(const QString &id);

signals:
    void findingListChanged();
    void groupByCategoryChanged();
    void stateChanged();

private:
    void refresh();
    const ScanResults *results() const;

    QPointer<FindingList> m_list;
    bool m_groupByCategory = false;
    FindingsModel *m_findings;
    QMetaObject::Connection m_connection;
};

} // namespace nuvrel

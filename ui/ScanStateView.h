#pragma once

#include "ui/FindingsModel.h"

#include <QPointer>
#include <QVariantList>

namespace nuvrel {

// QML face of one scan state of AppState: its phase, progress and results,
// the findings as a list model, category groups and tick operations.
class ScanStateView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nuvrel::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(nuvrel::AppState::FindingsSource source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool groupByCategory READ groupByCategory WRITE setGroupByCategory NOTIFY groupByCategoryChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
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

    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    AppState::FindingsSource source() const { return m_source; }
    void setSource(AppState::FindingsSource source);
    bool groupByCategory() const { return m_groupByCategory; }
    void setGroupByCategory(bool group);

    QString phase() const;
    double progress() const;
    QString message() const;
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
    Q_INVOKABLE void reveal(const QString &id);

signals:
    void appStateChanged();
    void sourceChanged();
    void groupByCategoryChanged();
    void stateChanged();

private:
    void reconnect();
    void refresh();
    const ScanResults *results() const;

    QPointer<AppState> m_appState;
    AppState::FindingsSource m_source = AppState::FindingsSource::smartCare;
    bool m_groupByCategory = false;
    FindingsModel *m_findings;
    QMetaObject::Connection m_connection;
};

} // namespace nuvrel

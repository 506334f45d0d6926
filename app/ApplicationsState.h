#pragma once

#include "app/ScanStopFlag.h"
#include "app/model/CleanableItem.h"
#include "scanners/AppScanner.h"
#include "scanners/ApplicationRemoval.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>

namespace nuvrel {

class AppState;

// Applications: the list of installed applications and their removal.
class ApplicationsState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // What removing one application would do, for its confirmation: id,
    // pending (the package manager is still asked), packages (everything a
    // Debian package's removal takes away, dependants included), refusal
    // (why it cannot be removed; empty when it can) and, after a removal
    // that failed, failure.
    Q_PROPERTY(QVariantMap removalPlan READ removalPlan NOTIFY removalPlanChanged)

public:
    explicit ApplicationsState(AppState &app);

    // In list order; views read it through their list model.
    const QList<CleanableItem> &list() const { return m_list; }
    void setList(const QList<CleanableItem> &applications);
    bool loading() const { return m_loading; }
    void setLoading(bool loading);

    QCoro::Task<> load();
    // Starts load and returns at once.
    Q_INVOKABLE void startLoad();
    void stop() { m_stop.stop(); }
    // Removes the application the way its kind needs (a bundle or an
    // AppImage to the Trash, a per-user Flatpak application by flatpak; a
    // system-wide one is refused); the entry leaves the list only if that
    // worked. Disk figures are refreshed either way.
    void uninstall(const CleanableItem &item);
    // uninstall of the listed application with that id, if any.
    Q_INVOKABLE void uninstall(const QString &id);
    // Fills removalPlan for the listed application with that id.
    Q_INVOKABLE void planRemoval(const QString &id);
    QCoro::Task<> planPackageRemoval(CleanableItem application);
    // Removes a Debian package's application as planned for it, then lists
    // the applications again.
    QCoro::Task<> removePackagedApplication(CleanableItem application);
    QVariantMap removalPlan() const;
    Q_INVOKABLE void reveal(const QString &id);
    Q_INVOKABLE void open(const QString &id);
    // "Hide This Application": the application's own entry joins the
    // exclusions, never the folder it shares with the others.
    Q_INVOKABLE void hide(const QString &id);
    void applyExclusions(const QList<QByteArray> &excluded);

signals:
    void listChanged();
    void loadingChanged();
    void removalPlanChanged();

private:
    struct RemovalPlanState
    {
        QUuid id;
        bool pending = false;
        PackageRemovalPlan plan;
        QString failure;
    };
    void setRemovalPlan(const RemovalPlanState &plan);
    std::optional<CleanableItem> listed(const QString &id) const;

    AppState &m_app;
    AppScanner m_scanner;
    ScanStopFlag m_stop;
    QList<CleanableItem> m_list;
    bool m_loading = false;
    RemovalPlanState m_removalPlan;
};

} // namespace nuvrel

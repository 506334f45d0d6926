#pragma once

#include "app/ApplicationsState.h"
#include "app/BatteryState.h"
#include "app/CleaningState.h"
#include "app/CleanupState.h"
#include "app/ClutterState.h"
#include "app/DiskAnalyzer.h"
#include "app/PlanExecutor.h"
#include "app/ProtectionState.h"
#include "app/RecentlyRemovedState.h"
#include "app/SmartCareState.h"
#include "app/model/AppModule.h"
#include "monitors/NotificationMonitor.h"
#include "monitors/PerformanceMonitor.h"
#include "monitors/WiFiMonitor.h"
#include "platform/PlatformServices.h"
#include "scanners/ThumbnailCache.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <memory>

namespace nuvrel {

// What the modules share: the selected module, the disk figures, the
// settings store (and the exclusion list kept in it), whether any scan
// runs, and the feature objects and monitors it owns. Lives on the main
// thread; every property notifies only when its value really changes.
class AppState : public QObject
{
    Q_OBJECT
    // The selected module as its index in declaration order.
    Q_PROPERTY(int selectedModule READ selectedModuleIndex WRITE setSelectedModuleIndex NOTIFY selectedModuleChanged)
    Q_PROPERTY(bool isDarkMode READ isDarkMode WRITE setIsDarkMode NOTIFY isDarkModeChanged)
    Q_PROPERTY(qint64 totalDiskSpace READ totalDiskSpace NOTIFY totalDiskSpaceChanged)
    Q_PROPERTY(qint64 freeDiskSpace READ freeDiskSpace NOTIFY freeDiskSpaceChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    // The exclusion list as stored (path texts), in stored order.
    Q_PROPERTY(QStringList excludedPaths READ excludedPaths NOTIFY excludedPathsChanged)

    Q_PROPERTY(nuvrel::SmartCareState *smartCare READ smartCare CONSTANT)
    Q_PROPERTY(nuvrel::CleanupState *cleanup READ cleanup CONSTANT)
    Q_PROPERTY(nuvrel::ProtectionState *protection READ protection CONSTANT)
    Q_PROPERTY(nuvrel::ClutterState *clutter READ clutter CONSTANT)
    Q_PROPERTY(nuvrel::ApplicationsState *applications READ applications CONSTANT)
    Q_PROPERTY(nuvrel::CleaningState *cleaning READ cleaning CONSTANT)
    Q_PROPERTY(nuvrel::RecentlyRemovedState *recentlyRemoved READ recentlyRemoved CONSTANT)
    Q_PROPERTY(nuvrel::BatteryState *battery READ battery CONSTANT)
    Q_PROPERTY(nuvrel::PerformanceMonitor *performanceMonitor READ performanceMonitor CONSTANT)
    Q_PROPERTY(nuvrel::WiFiMonitor *wifiMonitor READ wifiMonitor CONSTANT)
    Q_PROPERTY(nuvrel::NotificationMonitor *notificationMonitor READ notificationMonitor CONSTANT)

public:
    // Builds the state and runs the start-up steps (disk figures, battery and
    // its timer, first performance sample and its timer, monitors, permission).
    explicit AppState(PlatformServices services, QObject *parent = nullptr);
    ~AppState() override;

    const PlatformServices &services() const { return m_services; }
    // Scales the paced progress pauses of the flows; tests use 0.
    void setPaceScale(double scale) { m_paceScale = scale; }
    // The pause of a progress ramp, scaled for tests.
    std::chrono::milliseconds pace(std::chrono::milliseconds nominal) const;

    AppModule selectedModule() const { return m_selectedModule; }
    void setSelectedModule(AppModule module);
    int selectedModuleIndex() const { return static_cast<int>(m_selectedModule); }
    void setSelectedModuleIndex(int index);
    bool isDarkMode() const { return m_isDarkMode; }
    void setIsDarkMode(bool dark);

    qint64 totalDiskSpace() const { return m_totalDiskSpace; }
    qint64 freeDiskSpace() const { return m_freeDiskSpace; }
    Q_INVOKABLE void updateDiskSpace();

    bool isScanning() const { return m_isScanning; }

    SmartCareState *smartCare() const { return m_smartCare; }
    CleanupState *cleanup() const { return m_cleanup; }
    ProtectionState *protection() const { return m_protection; }
    ClutterState *clutter() const { return m_clutter; }
    ApplicationsState *applications() const { return m_applications; }
    CleaningState *cleaning() const { return m_cleaning; }
    RecentlyRemovedState *recentlyRemoved() const { return m_recentlyRemoved; }
    BatteryState *battery() const { return m_battery; }
    PerformanceMonitor *performanceMonitor() const { return m_performanceMonitor.get(); }
    WiFiMonitor *wifiMonitor() const { return m_wifiMonitor.get(); }
    NotificationMonitor *notificationMonitor() const { return m_notificationMonitor.get(); }
    const DiskAnalyzer &diskAnalyzer() const { return *m_diskAnalyzer; }
    ThumbnailCache &thumbnailCache() { return *m_thumbnailCache; }

    // The exclusion list: every scan leaves these paths out, and adding one
    // takes it out of the current results at once.
    QStringList excludedPaths() const;
    QList<QByteArray> exclusions() const;
    void addExclusion(const QByteArray &path);
    // A local folder as a folder dialog gives it.
    Q_INVOKABLE void addExclusion(const QUrl &folderUrl);
    // text is one of the stored texts of excludedPaths.
    Q_INVOKABLE void removeExclusion(const QString &text);
    // Excludes item's own path, or with folder the folder that holds it.
    void excludeItem(const CleanableItem &item, bool folder);

    // Stops the running scans of a module (its index in declaration order):
    // each ends within moments and keeps what it found so far, shown as
    // "Stopped — partial results". Destroying the state stops every scan.
    Q_INVOKABLE void stopScans(int module);
    static QString stoppedMessage();

    // Runs a plan on a background task while the cleaning state follows it,
    // and records what went in the journal.
    QCoro::Task<PlanReport> executeCleaning(RemovalPlan plan, AppModule module);
    // Adds what a clean or move removed to the journal under source.
    void recordRemoval(const PlanReport &report, const QString &source);
    // Moves one item to the Trash through the executor (confined to its
    // scan root, only while it is still what the scan saw), adding its
    // outcome to moved; whether it went.
    bool trashItem(const CleanableItem &item, PlanReport &moved) const;

signals:
    void selectedModuleChanged();
    void isDarkModeChanged();
    void totalDiskSpaceChanged();
    void freeDiskSpaceChanged();
    void isScanningChanged();
    void excludedPathsChanged();

private:
    template<typename T>
    void assign(T &field, const T &value, void (AppState::*changed)());
    void updateIsScanning();

    PlatformServices m_services;
    double m_paceScale = 1.0;
    std::shared_ptr<std::atomic_bool> m_removalStop = std::make_shared<std::atomic_bool>(false);

    AppModule m_selectedModule = AppModule::smartCare;
    bool m_isDarkMode = false;
    qint64 m_totalDiskSpace = 0;
    qint64 m_freeDiskSpace = 0;
    bool m_isScanning = false;

    std::unique_ptr<DiskAnalyzer> m_diskAnalyzer;
    std::unique_ptr<PerformanceMonitor> m_performanceMonitor;
    std::unique_ptr<WiFiMonitor> m_wifiMonitor;
    std::unique_ptr<NotificationMonitor> m_notificationMonitor;
    std::unique_ptr<ThumbnailCache> m_thumbnailCache;
    QPointer<CleaningState> m_cleaning;
    QPointer<RecentlyRemovedState> m_recentlyRemoved;
    QPointer<BatteryState> m_battery;
    QPointer<SmartCareState> m_smartCare;
    QPointer<CleanupState> m_cleanup;
    QPointer<ProtectionState> m_protection;
    QPointer<ClutterState> m_clutter;
    QPointer<ApplicationsState> m_applications;
};

template<typename T>
void AppState::assign(T &field, const T &value, void (AppState::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

} // namespace nuvrel

#pragma once

#include "app/CleaningState.h"
#include "app/DiskAnalyzer.h"
#include "app/KeepRules.h"
#include "app/PlanExecutor.h"
#include "app/RecentlyRemovedState.h"
#include "app/model/AppModule.h"
#include "app/model/ScanState.h"
#include "monitors/NotificationMonitor.h"
#include "monitors/PerformanceMonitor.h"
#include "monitors/WiFiMonitor.h"
#include "platform/PlatformServices.h"
#include "scanners/AppScanner.h"
#include "scanners/ApplicationRemoval.h"
#include "scanners/CacheScanner.h"
#include "scanners/DuplicateScanner.h"
#include "scanners/FileScanner.h"
#include "scanners/PhotoScanner.h"
#include "scanners/SecurityScanner.h"
#include "scanners/ThumbnailCache.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <array>
#include <atomic>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>

namespace nuvrel {

// The one observable state of the application. Lives on the main thread;
// every property notifies only when its value really changes.
class AppState : public QObject
{
    Q_OBJECT
    // The selected module as its index in declaration order.
    Q_PROPERTY(int selectedModule READ selectedModuleIndex WRITE setSelectedModuleIndex NOTIFY selectedModuleChanged)
    Q_PROPERTY(bool isDarkMode READ isDarkMode WRITE setIsDarkMode NOTIFY isDarkModeChanged)
    Q_PROPERTY(qint64 totalDiskSpace READ totalDiskSpace NOTIFY totalDiskSpaceChanged)
    Q_PROPERTY(qint64 freeDiskSpace READ freeDiskSpace NOTIFY freeDiskSpaceChanged)
    Q_PROPERTY(int batteryLevel READ batteryLevel NOTIFY batteryLevelChanged)
    Q_PROPERTY(bool batteryIsCharging READ batteryIsCharging NOTIFY batteryIsChargingChanged)
    Q_PROPERTY(int batteryCycleCount READ batteryCycleCount NOTIFY batteryCycleCountChanged)
    Q_PROPERTY(int batteryMaxCycles READ batteryMaxCycles NOTIFY batteryMaxCyclesChanged)
    Q_PROPERTY(int batteryDesignCapacity READ batteryDesignCapacity NOTIFY batteryDesignCapacityChanged)
    Q_PROPERTY(int batteryCurrentMaxCapacity READ batteryCurrentMaxCapacity NOTIFY batteryCurrentMaxCapacityChanged)
    Q_PROPERTY(double batteryHealthPercent READ batteryHealthPercent NOTIFY batteryHealthPercentChanged)
    Q_PROPERTY(BatteryHealthRating batteryHealthRating READ batteryHealthRating NOTIFY batteryHealthRatingChanged)
    Q_PROPERTY(bool applicationsLoading READ applicationsLoading NOTIFY applicationsLoadingChanged)
    Q_PROPERTY(QString protectionScanLabel READ protectionScanLabel NOTIFY protectionScanLabelChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(nuvrel::PerformanceMonitor *performanceMonitor READ performanceMonitor CONSTANT)
    Q_PROPERTY(nuvrel::WiFiMonitor *wifiMonitor READ wifiMonitor CONSTANT)
    Q_PROPERTY(nuvrel::NotificationMonitor *notificationMonitor READ notificationMonitor CONSTANT)
    Q_PROPERTY(nuvrel::CleaningState *cleaning READ cleaning CONSTANT)
    Q_PROPERTY(nuvrel::RecentlyRemovedState *recentlyRemoved READ recentlyRemoved CONSTANT)
    // The exclusion list as stored (path texts), in stored order.
    Q_PROPERTY(QStringList excludedPaths READ excludedPaths NOTIFY excludedPathsChanged)

public:
    enum class BatteryHealthRating { excellent, good, fair, poor };
    Q_ENUM(BatteryHealthRating)

    // The scans whose findings are a list of items the user can tick.
    enum class FindingsSource { smartCare, cleanup, protection, clutter, photos };
    Q_ENUM(FindingsSource)

    // Builds the state and runs the start-up steps (disk figures, battery and
    // its timer, first performance sample and its timer, monitors, permission).
    explicit AppState(PlatformServices services, QObject *parent = nullptr);
    ~AppState() override;

    const PlatformServices &services() const { return m_services; }
    // Scales the paced progress pauses of the flows; tests use 0.
    void setPaceScale(double scale) { m_paceScale = scale; }

    AppModule selectedModule() const { return m_selectedModule; }
    void setSelectedModule(AppModule module);
    int selectedModuleIndex() const { return static_cast<int>(m_selectedModule); }
    void setSelectedModuleIndex(int index);
    bool isDarkMode() const { return m_isDarkMode; }
    void setIsDarkMode(bool dark);

    const ScanState &smartCareScanState() const { return m_smartCareScanState; }
    void setSmartCareScanState(const ScanState &state);
    const ScanState &cleanupScanState() const { return m_cleanupScanState; }
    void setCleanupScanState(const ScanState &state);
    const ScanState &protectionScanState() const { return m_protectionScanState; }
    void setProtectionScanState(const ScanState &state);
    const ScanState &clutterScanState() const { return m_clutterScanState; }
    void setClutterScanState(const ScanState &state);
    const PhotoScanState &photoScanState() const { return m_photoScanState; }
    void setPhotoScanState(const PhotoScanState &state);
    const DuplicateScanState &duplicateScanState() const { return m_duplicateScanState; }
    void setDuplicateScanState(const DuplicateScanState &state);

    qint64 totalDiskSpace() const { return m_totalDiskSpace; }
    qint64 freeDiskSpace() const { return m_freeDiskSpace; }

    int batteryLevel() const { return m_batteryLevel; }
    bool batteryIsCharging() const { return m_batteryIsCharging; }
    int batteryCycleCount() const { return m_batteryCycleCount; }
    int batteryMaxCycles() const { return m_batteryMaxCycles; }
    int batteryDesignCapacity() const { return m_batteryDesignCapacity; }
    int batteryCurrentMaxCapacity() const { return m_batteryCurrentMaxCapacity; }
    double batteryHealthPercent() const { return m_batteryHealthPercent; }
    BatteryHealthRating batteryHealthRating() const { return m_batteryHealthRating; }

    const QList<CleanableItem> &applications() const { return m_applications; }
    void setApplications(const QList<CleanableItem> &applications);
    bool applicationsLoading() const { return m_applicationsLoading; }
    void setApplicationsLoading(bool loading);
    QString protectionScanLabel() const { return m_protectionScanLabel; }
    void setProtectionScanLabel(const QString &label);

    bool isScanning() const;

    const DiskAnalyzer &diskAnalyzer() const { return *m_diskAnalyzer; }
    CacheScanner &cacheScanner() { return *m_cacheScanner; }
    PerformanceMonitor *performanceMonitor() const { return m_performanceMonitor.get(); }
    AppScanner &appScanner() { return *m_appScanner; }
    FileScanner &fileScanner() { return *m_fileScanner; }
    WiFiMonitor *wifiMonitor() const { return m_wifiMonitor.get(); }
    NotificationMonitor *notificationMonitor() const { return m_notificationMonitor.get(); }
    PhotoScanner &photoScanner() { return *m_photoScanner; }
    DuplicateScanner &duplicateScanner() { return *m_duplicateScanner; }
    SecurityScanner &securityScanner() { return *m_securityScanner; }
    ThumbnailCache &thumbnailCache() { return *m_thumbnailCache; }
    QTimer *batteryTimer() const { return m_batteryTimer; }
    CleaningState *cleaning() const { return m_cleaning; }
    RecentlyRemovedState *recentlyRemoved() const { return m_recentlyRemoved; }

    // The exclusion list: every scan leaves these paths out, and adding one
    // takes it out of the current results at once.
    QStringList excludedPaths() const;
    void addExclusion(const QByteArray &path);
    // A local folder as a folder dialog gives it.
    Q_INVOKABLE void addExclusion(const QUrl &folderUrl);
    // text is one of the stored texts of excludedPaths.
    Q_INVOKABLE void removeExclusion(const QString &text);
    // "Never Show This Again" (the finding's own path) and "Exclude Folder"
    // (the folder that holds it) of a listed finding, duplicate or application.
    Q_INVOKABLE void excludeFinding(nuvrel::AppState::FindingsSource source, const QString &id, bool folder);
    Q_INVOKABLE void excludeDuplicate(const QString &groupId, const QString &itemId, bool folder);
    Q_INVOKABLE void excludeApplication(const QString &id, bool folder);

    // Smart Care and Cleanup.
    QCoro::Task<> runSmartCareScan();
    QCoro::Task<> cleanSmartCareItems();
    QCoro::Task<> runCleanupScan();
    QCoro::Task<> cleanCleanupItems();
    // Runs a plan on a background task while the cleaning state follows it.
    QCoro::Task<PlanReport> executeCleaning(RemovalPlan plan, AppModule module);
    QList<CleanableItem> protectedCleanItems(const ScanResults &results) const;
    Q_INVOKABLE void selectProtectedCleanItems();
    // The size of protectedCleanItems of the Smart Care results; 0 without results.
    Q_INVOKABLE qint64 protectedCleanSize() const;
    // For QML: start the flows above and let them run on; they end on their own.
    Q_INVOKABLE void startSmartCareScan();
    Q_INVOKABLE void startSmartCareClean();
    Q_INVOKABLE void startCleanupScan();
    Q_INVOKABLE void startCleanupClean();

    // Ticking findings: the results are copied out, changed and stored back,
    // so observers see one change. Nothing happens unless the scan has results.
    const ScanResults *findings(FindingsSource source) const;
    Q_INVOKABLE void setFindingSelected(nuvrel::AppState::FindingsSource source, const QString &id, bool selected);
    Q_INVOKABLE void setFindingsSelected(nuvrel::AppState::FindingsSource source, const QStringList &ids,
                                         bool selected);
    Q_INVOKABLE void setAllFindingsSelected(nuvrel::AppState::FindingsSource source, bool selected);

    // Protection: the security review, the actions on its findings, the
    // ignore list and the report. The screen names findings by id.
    Q_PROPERTY(QStringList protectionIgnoredPaths READ protectionIgnoredPaths NOTIFY protectionIgnoredPathsChanged)
    // Counts of the current findings (0 unless there are results): caution,
    // moderate, and ticked ones that the ticked-removal would move.
    Q_PROPERTY(int protectionHighPriorityCount READ protectionHighPriorityCount NOTIFY protectionScanStateChanged)
    Q_PROPERTY(int protectionToReviewCount READ protectionToReviewCount NOTIFY protectionScanStateChanged)
    Q_PROPERTY(int protectionTickedRemovableCount READ protectionTickedRemovableCount NOTIFY protectionScanStateChanged)
    // Whether the desktop has a software updater that openSoftwareUpdate opens.
    Q_PROPERTY(bool canOpenSoftwareUpdate READ canOpenSoftwareUpdate CONSTANT)
public:
    QCoro::Task<> scanProtection();
    // Starts scanProtection and returns at once.
    Q_INVOKABLE void startProtectionScan();
    void setProtectionScanProgress(double progress);
    // Tick, trash and the ticked-removal act only on results.
    void toggleProtectionItem(const QUuid &id);
    void trashProtectionItem(const CleanableItem &finding);
    Q_INVOKABLE void trashProtectionItem(const QString &id);
    Q_INVOKABLE void trashSelectedProtectionItems();
    void ignoreProtectionItem(const CleanableItem &finding);
    Q_INVOKABLE void ignoreProtectionItem(const QString &id);
    // path is one of the stored texts of protectionIgnoredPaths.
    Q_INVOKABLE void unignoreProtectionPath(const QString &path);
    Q_INVOKABLE void openBrowserExtensionSettings(const QString &browser);
    bool canOpenSoftwareUpdate() const;
    // Opens the desktop's software updater on its updates page, if it has one.
    Q_INVOKABLE void openSoftwareUpdate();
    // Writes the report of findings to path; false when it could not.
    bool exportSystemReviewReport(const QList<CleanableItem> &findings, const QByteArray &path);
    // The report of the current findings, to the local file that fileUrl
    // names (as a save dialog gives it).
    Q_INVOKABLE bool exportSystemReviewReport(const QUrl &fileUrl);
    // The ignored paths as stored, in stored order.
    QStringList protectionIgnoredPaths() const;
    int protectionHighPriorityCount() const;
    int protectionToReviewCount() const;
    int protectionTickedRemovableCount() const;
signals:
    void protectionIgnoredPathsChanged();

private:
    std::optional<CleanableItem> protectionFinding(const QString &id) const;
    int countProtectionFindings(const std::function<bool(const CleanableItem &)> &counted) const;

    // My Clutter: large files, photos and duplicates. The scans run their
    // scanners on background tasks; everything else runs here on the main
    // thread, and the tick and Trash operations act only on results.
    Q_PROPERTY(QString duplicateScanPhase READ duplicateScanPhase NOTIFY duplicateScanStateChanged)
    Q_PROPERTY(double duplicateScanProgress READ duplicateScanProgress NOTIFY duplicateScanStateChanged)
    // One map per group, in result order: id, matchType (its text),
    // wastedSpace and items, each a map of id, name, path (as pathText),
    // size, isSelected, isLargest (the copy keepLargest would keep) and
    // isReference (in a reference folder).
    Q_PROPERTY(QVariantList duplicateGroups READ duplicateGroupsForQml NOTIFY duplicateScanStateChanged)
public:
    QCoro::Task<> scanLargeFiles();
    QCoro::Task<> scanPhotoLibrary();
    QCoro::Task<> scanDuplicates();
    // Start the scans above and return at once.
    Q_INVOKABLE void startLargeFileScan();
    Q_INVOKABLE void startPhotoScan();
    Q_INVOKABLE void startDuplicateScan();
    void setPhotoScanProgress(double progress);
    void setDuplicateScanProgress(double progress);

    // A ticked item whose move fails stays on disk but still leaves the list.
    Q_INVOKABLE void trashSelectedLargeFiles();
    Q_INVOKABLE void trashSelectedPhotos();
    Q_INVOKABLE void trashSelectedDuplicates();

    Q_INVOKABLE void toggleFinding(nuvrel::AppState::FindingsSource source, const QString &id);
    // Unticks all when every item is ticked, else ticks all.
    Q_INVOKABLE void toggleAllFindings(nuvrel::AppState::FindingsSource source);
    // Moves one large file or photo to the Trash; the item stays listed
    // unless the move worked.
    Q_INVOKABLE bool trashFinding(nuvrel::AppState::FindingsSource source, const QString &id);

    Q_INVOKABLE void toggleDuplicate(const QString &groupId, const QString &itemId);
    Q_INVOKABLE void keepLargest(const QString &groupId);
    // keepLargest in every group.
    Q_INVOKABLE void selectAllDuplicates();

    // Reference folders: their copies are never ticked or moved, and a group
    // made only of them is not shown (ReferenceFolders.h). Adding one applies
    // to the current groups at once.
    Q_PROPERTY(QStringList referenceFolders READ referenceFolders NOTIFY referenceFoldersChanged)
    // The rules "Select by Rules" follows, by name (KeepRules.h); Keep
    // Largest's until chosen. keepFolder is the path text of inside-folder's.
    Q_PROPERTY(QStringList keepRules READ keepRules NOTIFY keepRulesChanged)
    Q_PROPERTY(QString keepFolder READ keepFolder NOTIFY keepRulesChanged)
public:
    QList<QByteArray> referenceFolderPaths() const;
    QStringList referenceFolders() const;
    void addReferenceFolder(const QByteArray &folder);
    Q_INVOKABLE void addReferenceFolder(const QUrl &folderUrl);
    Q_INVOKABLE void removeReferenceFolder(const QString &text);
    // "Use Folder as Reference": the folder that holds a listed copy.
    Q_INVOKABLE void useFolderAsReference(const QString &groupId, const QString &itemId);
    KeepRules chosenKeepRules() const;
    QStringList keepRules() const;
    QString keepFolder() const;
    // Unknown names are dropped; inside-folder stays only with a folder.
    Q_INVOKABLE void setKeepRules(const QStringList &names);
    // Sets the folder of inside-folder, adding the rule last if missing.
    Q_INVOKABLE void setKeepFolder(const QUrl &folderUrl);
    // The chosen rules in every group.
    Q_INVOKABLE void selectDuplicatesByRules();
    // A group left with one copy goes. A copy is moved only while another
    // copy of its group stays on disk as a separate file.
    Q_INVOKABLE bool trashDuplicate(const QString &groupId, const QString &itemId);

    // The file manager's view of a finding: show it in its folder, and open
    // it with its default application.
    Q_INVOKABLE void revealDuplicate(const QString &groupId, const QString &itemId);
    Q_INVOKABLE void openFinding(nuvrel::AppState::FindingsSource source, const QString &id);

    QString duplicateScanPhase() const;
    double duplicateScanProgress() const;
    QVariantList duplicateGroupsForQml() const;

    // Applications. One map per application in list order: id, name, path
    // (as pathText) and size.
    Q_PROPERTY(QVariantList applications READ applicationsForQml NOTIFY applicationsChanged)
    // What removing one application would do, for its confirmation: id,
    // pending (the package manager is still asked), packages (everything a
    // Debian package's removal takes away, dependants included), refusal
    // (why it cannot be removed; empty when it can) and, after a removal
    // that failed, failure.
    Q_PROPERTY(QVariantMap applicationRemovalPlan READ applicationRemovalPlan NOTIFY applicationRemovalPlanChanged)
public:
    QCoro::Task<> loadApplications();
    // Starts loadApplications and returns at once.
    Q_INVOKABLE void startLoadApplications();
    // Removes the application the way its kind needs (a bundle or an
    // AppImage to the Trash, a per-user Flatpak application by flatpak; a
    // system-wide one is refused); the entry leaves the list only if that
    // worked. Disk figures are refreshed either way.
    void uninstallApplication(const CleanableItem &item);
    // uninstallApplication of the listed application with that id, if any.
    Q_INVOKABLE void uninstallApplication(const QString &id);
    // Fills applicationRemovalPlan for the listed application with that id.
    Q_INVOKABLE void planApplicationRemoval(const QString &id);
    QCoro::Task<> planPackageRemoval(CleanableItem application);
    // Removes a Debian package's application as planned for it, then lists
    // the applications again.
    QCoro::Task<> removePackagedApplication(CleanableItem application);
    QVariantMap applicationRemovalPlan() const;
    Q_INVOKABLE void revealApplication(const QString &id);
    Q_INVOKABLE void openApplication(const QString &id);
    QVariantList applicationsForQml() const;

private:
    // Moves one item through the executor, adding its outcome to moved.
    bool trashItem(const CleanableItem &item, PlanReport &moved) const;
    // Adds what a clean or move removed to the journal.
    void recordRemoval(const PlanReport &report, const QString &source);
    QList<QByteArray> exclusions() const;
    // Takes the excluded paths out of every current result.
    void applyExclusions();
    void setFindings(FindingsSource source, const ScanResults &results);
    void trashSelectedFindings(FindingsSource source);
    std::optional<CleanableItem> listedApplication(const QString &id) const;
    // Copies the groups out, changes them and stores them back, when there
    // are results.
    void updateDuplicateGroups(const std::function<void(QList<DuplicateGroup> &)> &change);
    void storeKeepRules(const KeepRules &rules);

public:
    // Stops the running scans of a module (its index in declaration order):
    // each ends within moments and keeps what it found so far, shown as
    // "Stopped — partial results". Destroying the state stops every scan.
    Q_INVOKABLE void stopScans(int module);
    static QString stoppedMessage();

    Q_INVOKABLE void updateDiskSpace();
    Q_INVOKABLE void refreshBattery();
    void refreshBatteryHealth();

signals:
    void selectedModuleChanged();
    void isDarkModeChanged();
    void smartCareScanStateChanged();
    void cleanupScanStateChanged();
    void protectionScanStateChanged();
    void clutterScanStateChanged();
    void photoScanStateChanged();
    void duplicateScanStateChanged();
    void totalDiskSpaceChanged();
    void freeDiskSpaceChanged();
    void batteryLevelChanged();
    void batteryIsChargingChanged();
    void batteryCycleCountChanged();
    void batteryMaxCyclesChanged();
    void batteryDesignCapacityChanged();
    void batteryCurrentMaxCapacityChanged();
    void batteryHealthPercentChanged();
    void batteryHealthRatingChanged();
    void applicationsChanged();
    void applicationRemovalPlanChanged();
    void applicationsLoadingChanged();
    void protectionScanLabelChanged();
    void isScanningChanged();
    void excludedPathsChanged();
    void referenceFoldersChanged();
    void keepRulesChanged();

protected:
    // Stores value into field and emits changed only when they differ.
    template<typename T>
    void assign(T &field, const T &value, void (AppState::*changed)());
    // The pause of a progress ramp, scaled for tests.
    std::chrono::milliseconds pace(std::chrono::milliseconds nominal) const;
    void setBatteryLevel(int level);
    // Publishes start, start + 0.05, … up to end, pausing after each value.
    QCoro::Task<> rampProgress(void (AppState::*publish)(const ScanState &), double start, double end,
                               std::chrono::milliseconds pause, const std::atomic_bool *stop = nullptr);

    // The scans that can be stopped; each run gets a fresh flag.
    enum class Scan { smartCare, cleanup, protection, largeFiles, photos, duplicates, applications, count };
    std::shared_ptr<std::atomic_bool> beginScan(Scan scan);

private:
    // assign() for the values isScanning is derived from; also announces a
    // change of isScanning.
    void assignScanState(auto &field, const auto &value, void (AppState::*changed)());
    void updateSelection(FindingsSource source, const std::function<void(CleanableItem &)> &change);

    PlatformServices m_services;
    double m_paceScale = 1.0;
    std::array<std::shared_ptr<std::atomic_bool>, size_t(Scan::count)> m_scanStops;
    std::shared_ptr<std::atomic_bool> m_removalStop = std::make_shared<std::atomic_bool>(false);

    AppModule m_selectedModule = AppModule::smartCare;
    bool m_isDarkMode = false;
    ScanState m_smartCareScanState;
    ScanState m_cleanupScanState;
    ScanState m_protectionScanState;
    ScanState m_clutterScanState;
    PhotoScanState m_photoScanState;
    DuplicateScanState m_duplicateScanState;
    qint64 m_totalDiskSpace = 0;
    qint64 m_freeDiskSpace = 0;
    int m_batteryLevel = -1;
    bool m_batteryIsCharging = false;
    int m_batteryCycleCount = 0;
    int m_batteryMaxCycles = 1000;
    int m_batteryDesignCapacity = 0;
    int m_batteryCurrentMaxCapacity = 0;
    double m_batteryHealthPercent = 100.0;
    BatteryHealthRating m_batteryHealthRating = BatteryHealthRating::excellent;

    // The eleven owned objects, created once in this order.
    std::unique_ptr<DiskAnalyzer> m_diskAnalyzer;
    std::unique_ptr<CacheScanner> m_cacheScanner;
    std::unique_ptr<PerformanceMonitor> m_performanceMonitor;
    std::unique_ptr<AppScanner> m_appScanner;
    std::unique_ptr<FileScanner> m_fileScanner;
    std::unique_ptr<WiFiMonitor> m_wifiMonitor;
    std::unique_ptr<NotificationMonitor> m_notificationMonitor;
    std::unique_ptr<PhotoScanner> m_photoScanner;
    std::unique_ptr<DuplicateScanner> m_duplicateScanner;
    std::unique_ptr<SecurityScanner> m_securityScanner;
    std::unique_ptr<ThumbnailCache> m_thumbnailCache;

    QList<CleanableItem> m_applications;
    bool m_applicationsLoading = false;
    struct ApplicationRemovalPlan
    {
        QUuid id;
        bool pending = false;
        PackageRemovalPlan plan;
        QString failure;
    };
    ApplicationRemovalPlan m_removalPlan;
    void setRemovalPlan(const ApplicationRemovalPlan &plan);
    QPointer<QTimer> m_batteryTimer;
    QPointer<CleaningState> m_cleaning;
    QPointer<RecentlyRemovedState> m_recentlyRemoved;
    QString m_protectionScanLabel = QStringLiteral("Checking...");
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

#pragma once

#include "app/Appearance.h"
#include "app/ApplicationsState.h"
#include "app/CleaningState.h"
#include "app/CleanupState.h"
#include "app/ClutterState.h"
#include "app/Exclusions.h"
#include "app/Monitors.h"
#include "app/PlanExecutor.h"
#include "app/ProtectionState.h"
#include "app/RecentlyRemovedState.h"
#include "app/SmartCareState.h"
#include "app/model/AppModule.h"
#include "platform/PlatformServices.h"
#include "scanners/ThumbnailCache.h"
#include "scanners/UndecodablePictures.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <memory>

namespace nuvrel {

// What the modules share: the selected module, the appearance, whether any
// scan runs, the exclusion list, and the feature objects and monitors it
// owns. Lives on the main thread; every property notifies only when its
// value really changes.
class AppState : public QObject
{
    Q_OBJECT
    // The selected module as its index in declaration order.
    Q_PROPERTY(int selectedModule READ selectedModuleIndex WRITE setSelectedModuleIndex NOTIFY selectedModuleChanged)
    Q_PROPERTY(nuvrel::Appearance *appearance READ appearance CONSTANT)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(nuvrel::Exclusions *exclusions READ exclusions CONSTANT)
    Q_PROPERTY(nuvrel::Monitors *monitors READ monitors CONSTANT)

    Q_PROPERTY(nuvrel::SmartCareState *smartCare READ smartCare CONSTANT)
    Q_PROPERTY(nuvrel::CleanupState *cleanup READ cleanup CONSTANT)
    Q_PROPERTY(nuvrel::ProtectionState *protection READ protection CONSTANT)
    Q_PROPERTY(nuvrel::ClutterState *clutter READ clutter CONSTANT)
    Q_PROPERTY(nuvrel::ApplicationsState *applications READ applications CONSTANT)
    Q_PROPERTY(nuvrel::CleaningState *cleaning READ cleaning CONSTANT)
    Q_PROPERTY(nuvrel::RecentlyRemovedState *recentlyRemoved READ recentlyRemoved CONSTANT)

public:
    // Builds the state and runs the start-up steps (monitors: disk figures,
    // battery, performance samples, Wi-Fi, notifications; then permission).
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
    Appearance *appearance() const { return m_appearance; }

    bool isScanning() const { return m_isScanning; }

    Exclusions *exclusions() const { return m_exclusions; }
    Monitors *monitors() const { return m_monitors; }
    SmartCareState *smartCare() const { return m_smartCare; }
    CleanupState *cleanup() const { return m_cleanup; }
    ProtectionState *protection() const { return m_protection; }
    ClutterState *clutter() const { return m_clutter; }
    ApplicationsState *applications() const { return m_applications; }
    CleaningState *cleaning() const { return m_cleaning; }
    RecentlyRemovedState *recentlyRemoved() const { return m_recentlyRemoved; }
    ThumbnailCache &thumbnailCache() { return *m_thumbnailCache; }

    // Each scan stopped this way ends within moments and keeps what it found
    // so far, shown with this message. Destroying the state stops every scan.
    static QString stoppedMessage();

    // Begins a session of the Recently Removed journal under source, before
    // anything is removed. Nothing, with the reason in refusal, when the
    // journal cannot be written: then nothing may be removed.
    std::shared_ptr<RecordedRemoval> beginRemoval(const QString &source, QString &refusal) const;
    // Shows what a clean or move recorded in the journal.
    void removalRecorded();
    // Runs a plan on a background task while the cleaning state follows it,
    // recording each item in journal as it goes.
    QCoro::Task<PlanReport> executeCleaning(RemovalPlan plan, AppModule module,
                                            std::shared_ptr<RecordedRemoval> journal);
    // Moves one item to the Trash through the executor (confined to its
    // scan root, only while it is still what the scan saw) and records it in
    // journal; whether it went.
    bool trashItem(const CleanableItem &item, RecordedRemoval &journal) const;

signals:
    void selectedModuleChanged();
    void isScanningChanged();

private:
    void updateIsScanning();
    // Takes the excluded paths out of every module's current results.
    void applyExclusions(const QList<QByteArray> &excluded);
    // What a Put Back brought back shows again where it was removed from.
    void scanAgainAfterPutBack(const QString &source);

    PlatformServices m_services;
    double m_paceScale = 1.0;
    std::shared_ptr<std::atomic_bool> m_removalStop = std::make_shared<std::atomic_bool>(false);

    AppModule m_selectedModule = AppModule::smartCare;
    bool m_isScanning = false;

    // Before the thumbnail cache, whose decodes use it until they end.
    std::unique_ptr<UndecodablePictures> m_undecodablePictures;
    std::unique_ptr<ThumbnailCache> m_thumbnailCache;
    QPointer<Appearance> m_appearance;
    QPointer<Exclusions> m_exclusions;
    QPointer<Monitors> m_monitors;
    QPointer<CleaningState> m_cleaning;
    QPointer<RecentlyRemovedState> m_recentlyRemoved;
    QPointer<SmartCareState> m_smartCare;
    QPointer<CleanupState> m_cleanup;
    QPointer<ProtectionState> m_protection;
    QPointer<ClutterState> m_clutter;
    QPointer<ApplicationsState> m_applications;
};

} // namespace nuvrel

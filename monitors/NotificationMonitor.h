#pragma once

#include "app/model/AppModule.h"
#include "app/model/PreferenceKeys.h"
#include "monitors/PerformanceMonitor.h"
#include "platform/MountWatcher.h"
#include "platform/PlatformServices.h"
#include "platform/TrashWatcher.h"
#include "platform/VolumeSpace.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace nuvrel {

// Watches the computer in the background and posts a user notification when
// something needs attention: memory pressure, low space on the home disk, a
// large Trash, low peripheral batteries, an overdue Smart Care scan, a drive
// mounted or nearly full, an application just moved to the Trash. Every check
// reads its switch and threshold from the preferences store each time it
// runs; a switch never written acts as the settings screen shows it, its
// screen default. Repeats are held back by an
// in-memory throttle per situation. Lives on the main thread.
//
// Unresponsive applications are not detected: Linux has no query that tells
// whether another program's window still answers. The switch and the texts
// (hungAppNotification) stay for a source that can tell.
class NotificationMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QTimer *fastTimer READ fastTimer NOTIFY fastTimerChanged)
    Q_PROPERTY(QTimer *mediumTimer READ mediumTimer NOTIFY mediumTimerChanged)

public:
    struct BluetoothDevice
    {
        QString name;
        int batteryPercent = 0;
    };

    struct Notification
    {
        QString identifier;
        QString title;
        QString body;
    };

    // The volume that holds a path; nothing when it cannot be read.
    using VolumeQuery = std::function<std::optional<VolumeSpace>(const QByteArray &path)>;

    explicit NotificationMonitor(const PlatformServices &services, QObject *parent = nullptr);
    ~NotificationMonitor() override;

    // Call once: runs the Smart Care reminder, starts watching mounts and
    // the Trash, and starts the 60 s and 300 s timers; the 300 s checks also
    // run once shortly after the start. Does nothing without a settings store.
    void startMonitoring(PerformanceMonitor *performanceMonitor);

    // Throttle: false when key was allowed less than minimumInterval seconds
    // ago; otherwise records now for key and returns true. Safe from any thread.
    bool shouldNotify(const QString &key, qint64 minimumInterval);
    void postNotification(const QString &title, const QString &body, const QString &identifier);

    // "5 GB" → 5 × 2^30 bytes. Empty, unparsable or too large for 64 bits: 0.
    static qint64 parseSizeLimit(const QString &text);
    static Notification hungAppNotification(qint64 processId, const QString &appName);
    // The module a click on a notification opens: Cleanup for the Trash and
    // the disks, Performance for memory, Applications for an application
    // just trashed, Smart Care for its reminder; nothing (the main window as
    // it is) for the others.
    static std::optional<AppModule> moduleForNotification(const QString &identifier);

    void checkMemoryPressure();
    void checkFreeSpace();
    void checkTrashSize();
    void checkBluetoothBatteries();
    void checkSmartCareReminder();
    // mountPoint: the drive's mount point as the system names it.
    void handleDriveMounted(const QByteArray &mountPoint);
    void checkDriveFullness(const QByteArray &volumePath, const QString &volumeName);
    // trashFiles: the folder whose entries are the trashed items.
    void handleTrashChange(const QByteArray &trashFiles);
    // Every check once, now, without watching or timers: what the monitor
    // would post at this moment (each mounted drive counts as just mounted
    // for its fullness, and the Trash as just changed).
    void runEveryCheckOnce(PerformanceMonitor *performanceMonitor);
    // What the timers run: every 60 s, and every 300 s.
    void runFastChecks();
    void runMediumChecks();

    // Apparent size of the regular files in the home Trash, hidden ones left out.
    qint64 trashSize() const;
    QList<BluetoothDevice> bluetoothDevices() const;
    // The home Trash's files/ folder.
    QByteArray trashFilesFolder() const;

    QTimer *fastTimer() const { return m_fastTimer; }
    QTimer *mediumTimer() const { return m_mediumTimer; }
    // The inotify descriptor of the Trash watcher; -1 without one.
    int trashFileDescriptor() const;
    MountWatcher *mountWatcher() const { return m_mountWatcher; }
    QHash<QString, QDateTime> lastNotified() const;

    // For tests: where volume figures come from, and how long after the
    // start the 300 s checks first run.
    void setVolumeQuery(VolumeQuery query) { m_volumeQuery = std::move(query); }
    void setFirstMediumCheckDelay(std::chrono::milliseconds delay) { m_firstMediumCheckDelay = delay; }

signals:
    void fastTimerChanged();
    void mediumTimerChanged();
    // The user clicked one of our notifications: open the main window on
    // module (an AppModule's index), or as it is when module is -1.
    void openMainWindowRequested(int module);

private:
    void observeDriveMounts();
    void watchTrash();
    void post(const Notification &notification);
    bool switchOn(const PreferenceKeys::BoolKey &key) const;
    QDateTime now() const;

    QPointer<QTimer> m_fastTimer;
    QPointer<QTimer> m_mediumTimer;
    mutable QMutex m_lastNotifiedMutex;
    QHash<QString, QDateTime> m_lastNotified;
    QPointer<TrashWatcher> m_trashWatcher;
    QPointer<PerformanceMonitor> m_performanceMonitor;
    std::shared_ptr<PreferencesStore> m_defaults;

    Locations m_locations;
    std::shared_ptr<Notifier> m_notifier;
    std::shared_ptr<Clock> m_clock;
    VolumeQuery m_volumeQuery;
    QPointer<MountWatcher> m_mountWatcher;
    std::chrono::milliseconds m_firstMediumCheckDelay{10'000};
};

} // namespace nuvrel

#include "monitors/NotificationMonitor.h"
#include "app/model/PlatformWords.h"

#include "app/model/ByteCount.h"
#include "app/model/PreferenceKeys.h"
#include "platform/DirectoryWalk.h"
#include "platform/FileInfo.h"
#include "platform/MountWatcher.h"
#include "platform/PowerSupply.h"
#include "platform/TrashWatcher.h"

#include <algorithm>
#include <limits>

namespace nuvrel {

using namespace std::chrono_literals;

namespace {

constexpr qint64 bytesPerGigabyte = qint64(1) << 30;
// An application moved to the Trash earlier than this before the change
// event was not what the user just did.
constexpr qint64 trashedAppWindowSeconds = 5;
constexpr int lowDeviceBatteryPercent = 19;
constexpr double nearlyFullRatio = 0.9;

QString fileSize(qint64 bytes)
{
    return formatByteCount(bytes, ByteCountStyle::file);
}

// Whole days from one instant to another in the local calendar: a day counts
// only once its time of day has come round again. Nothing when either is
// not a date.
std::optional<qint64> wholeDaysBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    const QDateTime start = from.toLocalTime();
    const QDateTime end = to.toLocalTime();
    qint64 days = start.date().daysTo(end.date());
    if (days > 0 && start.addDays(days) > end)
        --days;
    else if (days < 0 && start.addDays(days) < end)
        ++days;
    return days;
}

int smartCarePeriodDays(const QString &frequency)
{
    if (frequency == QLatin1String("Daily"))
        return 1;
    if (frequency == QLatin1String("Monthly"))
        return 30;
    return 7;
}

// The name of the application a Trash entry is, without its extension;
// nothing for an entry that is no application.
std::optional<QByteArray> trashedAppName(const QByteArray &entryName)
{
    if (entryName.endsWith(".app"))
        return entryName.chopped(4);
    static const QByteArray appImage = ".appimage";
    if (entryName.size() > appImage.size() && entryName.right(appImage.size()).toLower() == appImage)
        return entryName.chopped(appImage.size());
    return std::nullopt;
}

} // namespace

NotificationMonitor::NotificationMonitor(const PlatformServices &services, QObject *parent)
    : QObject(parent), m_defaults(services.preferences), m_locations(services.locations), m_notifier(services.notifier),
      m_clock(services.clock ? services.clock : std::make_shared<Clock>()), m_volumeQuery(volumeSpace)
{
    if (m_notifier) {
        m_notifier->setActivationHandler([self = QPointer<NotificationMonitor>(this)](const QString &identifier) {
            if (!self)
                return;
            const std::optional<AppModule> module = moduleForNotification(identifier);
            emit self->openMainWindowRequested(module ? int(*module) : -1);
        });
    }
}

NotificationMonitor::~NotificationMonitor() = default;

void NotificationMonitor::startMonitoring(PerformanceMonitor *performanceMonitor)
{
    if (m_fastTimer)
        return; // already started
    // Every check starts from its switch in the settings; without a settings
    // store (a read-only run) none can be on, and reading it would crash.
    if (!m_defaults)
        return;
    m_performanceMonitor = performanceMonitor;
    checkSmartCareReminder();
    observeDriveMounts();
    watchTrash();

    m_fastTimer = new QTimer(this);
    m_fastTimer->setInterval(60s);
    connect(m_fastTimer, &QTimer::timeout, this, &NotificationMonitor::runFastChecks);
    m_fastTimer->start();
    emit fastTimerChanged();

    m_mediumTimer = new QTimer(this);
    m_mediumTimer->setInterval(300s);
    connect(m_mediumTimer, &QTimer::timeout, this, &NotificationMonitor::runMediumChecks);
    m_mediumTimer->start();
    emit mediumTimerChanged();

    // So that the first disk, Trash and battery checks do not wait 5 minutes.
    QTimer::singleShot(m_firstMediumCheckDelay, this, &NotificationMonitor::runMediumChecks);
}

void NotificationMonitor::observeDriveMounts()
{
    m_mountWatcher = new MountWatcher(m_locations, this);
    connect(m_mountWatcher, &MountWatcher::driveMounted, this, &NotificationMonitor::handleDriveMounted);
}

void NotificationMonitor::watchTrash()
{
    auto *watcher = new TrashWatcher(m_locations.dataHome + "/Trash", this);
    if (watcher->descriptor() < 0) {
        delete watcher; // without inotify, trashed applications go unnoticed
        return;
    }
    m_trashWatcher = watcher;
    connect(watcher, &TrashWatcher::changed, this, [this] { handleTrashChange(m_trashWatcher->filesFolder()); });
}

int NotificationMonitor::trashFileDescriptor() const
{
    return m_trashWatcher ? m_trashWatcher->descriptor() : -1;
}

bool NotificationMonitor::switchOn(const PreferenceKeys::BoolKey &key) const
{
    // What the settings screen shows is what is done: a switch the user never
    // touched acts as its screen default.
    return m_defaults->contains(key) ? m_defaults->boolValue(key) : key.screenDefault;
}

QDateTime NotificationMonitor::now() const
{
    return m_clock->now();
}

bool NotificationMonitor::shouldNotify(const QString &key, qint64 minimumInterval)
{
    const QDateTime current = now();
    QMutexLocker lock(&m_lastNotifiedMutex);
    const auto last = m_lastNotified.constFind(key);
    if (last != m_lastNotified.constEnd() && last->msecsTo(current) < minimumInterval * 1000)
        return false;
    // Recorded before posting: a post that fails still counts.
    m_lastNotified.insert(key, current);
    return true;
}

QHash<QString, QDateTime> NotificationMonitor::lastNotified() const
{
    QMutexLocker lock(&m_lastNotifiedMutex);
    return m_lastNotified;
}

void NotificationMonitor::postNotification(const QString &title, const QString &body, const QString &identifier)
{
    if (m_notifier)
        m_notifier->post(identifier, title, body);
}

void NotificationMonitor::post(const Notification &notification)
{
    postNotification(notification.title, notification.body, notification.identifier);
}

qint64 NotificationMonitor::parseSizeLimit(const QString &text)
{
    QString number = text;
    number.remove(QStringLiteral(" GB"));
    qsizetype first = 0;
    qsizetype end = number.size();
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first < end && isBlank(number[first]))
        ++first;
    while (end > first && isBlank(number[end - 1]))
        --end;

    bool negative = false;
    if (first < end && (number[first] == QLatin1Char('+') || number[first] == QLatin1Char('-')))
        negative = number[first++] == QLatin1Char('-');
    if (first == end)
        return 0;
    // Accumulated as a negative count so that the most negative value fits;
    // anything whose byte count leaves 64 bits is unparsable.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min() / bytesPerGigabyte;
    qint64 gigabytes = 0;
    for (qsizetype i = first; i < end; ++i) {
        const char16_t c = number[i].unicode();
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c - u'0';
        if (gigabytes < (lowest + digit) / 10)
            return 0;
        gigabytes = gigabytes * 10 - digit;
    }
    if (!negative) {
        if (gigabytes < -(std::numeric_limits<qint64>::max() / bytesPerGigabyte))
            return 0;
        gigabytes = -gigabytes;
    }
    return gigabytes * bytesPerGigabyte;
}

NotificationMonitor::Notification NotificationMonitor::hungAppNotification(qint64 processId, const QString &appName)
{
    return {QStringLiteral("nuvrel.hungApp.") + QString::number(processId), appName + QStringLiteral(" Not Responding"),
            appName + QStringLiteral(" appears to be unresponsive. You may want to force quit it.")};
}

std::optional<AppModule> NotificationMonitor::moduleForNotification(const QString &identifier)
{
    const auto is = [&identifier](const char *name) { return identifier == QLatin1String(name); };
    const auto startsWith = [&identifier](const char *prefix) { return identifier.startsWith(QLatin1String(prefix)); };
    if (is("nuvrel.trashSize") || is("nuvrel.diskSpace") || startsWith("nuvrel.driveCleanup."))
        return AppModule::cleanup;
    if (is("nuvrel.lowRAM") || startsWith("nuvrel.hungApp."))
        return AppModule::performance;
    if (startsWith("nuvrel.trashedApp."))
        return AppModule::applications;
    if (is("nuvrel.smartCareReminder"))
        return AppModule::smartCare;
    return std::nullopt;
}

void NotificationMonitor::runEveryCheckOnce(PerformanceMonitor *performanceMonitor)
{
    m_performanceMonitor = performanceMonitor;
    checkSmartCareReminder();
    runFastChecks();
    runMediumChecks();
    if (switchOn(PreferenceKeys::cleanExternalDrives)) {
        for (const QByteArray &drive : mountedDrives(m_locations))
            checkDriveFullness(drive, displayName(fileName(drive)));
    }
    handleTrashChange(trashFilesFolder());
}

void NotificationMonitor::runFastChecks()
{
    // Unresponsive applications cannot be detected on Linux (see the class).
    checkMemoryPressure();
}

void NotificationMonitor::runMediumChecks()
{
    checkFreeSpace();
    checkTrashSize();
    checkBluetoothBatteries();
}

void NotificationMonitor::checkMemoryPressure()
{
    if (!switchOn(PreferenceKeys::lowFreeRAM) || !m_performanceMonitor
        || m_performanceMonitor->memoryPressure() != QLatin1String("High"))
        return;
    if (shouldNotify(QStringLiteral("lowRAM"), 1800))
        post({QStringLiteral("nuvrel.lowRAM"), QStringLiteral("Memory Pressure High"),
              PlatformWords::text(
                  QStringLiteral("Your Mac is running low on free RAM. Consider closing some applications."))});
}

void NotificationMonitor::checkFreeSpace()
{
    if (!switchOn(PreferenceKeys::freeSpaceWarn))
        return;
    const qint64 limit = parseSizeLimit(
        m_defaults->stringValue(PreferenceKeys::freeSpaceLimit, PreferenceKeys::freeSpaceLimit.screenDefault));
    if (limit < 1)
        return;
    // A disk that could not be read has no free space to report.
    const std::optional<VolumeSpace> disk = m_volumeQuery(m_locations.home);
    if (!disk || disk->total < 1)
        return;
    if (disk->available < limit && shouldNotify(QStringLiteral("diskSpace"), 3600))
        post(
            {QStringLiteral("nuvrel.diskSpace"), QStringLiteral("Low Disk Space"),
             PlatformWords::text(QStringLiteral("Only %1 free on your startup disk.")).arg(fileSize(disk->available))});
}

void NotificationMonitor::checkTrashSize()
{
    if (!switchOn(PreferenceKeys::trashSizeWarn))
        return;
    const qint64 limit = parseSizeLimit(
        m_defaults->stringValue(PreferenceKeys::trashSizeLimit, PreferenceKeys::trashSizeLimit.screenDefault));
    if (limit < 1)
        return;
    const qint64 size = trashSize();
    if (size > limit && shouldNotify(QStringLiteral("trashSize"), 3600))
        post({QStringLiteral("nuvrel.trashSize"), QStringLiteral("Trash Is Getting Large"),
              QStringLiteral("Your Trash contains ") + fileSize(size)
                  + QStringLiteral(". Consider emptying it to free up space.")});
}

QByteArray NotificationMonitor::trashFilesFolder() const
{
    return m_locations.dataHome + "/Trash/files";
}

qint64 NotificationMonitor::trashSize() const
{
    qint64 total = 0;
    walkDirectory(trashFilesFolder(), {.skipHidden = true, .skipPackageContents = false},
                  [&total](const WalkEntry &entry) {
                      if (entry.info.isRegular())
                          total += entry.info.size;
                      return WalkAction::proceed;
                  });
    return total;
}

QList<NotificationMonitor::BluetoothDevice> NotificationMonitor::bluetoothDevices() const
{
    QList<BluetoothDevice> devices;
    for (const DeviceBattery &battery : deviceBatteries(m_locations)) {
        const QString name = battery.modelName.isEmpty() ? QStringLiteral("Bluetooth Device")
                                                         : displayName(battery.modelName);
        devices.append({name, battery.percent});
    }
    return devices;
}

void NotificationMonitor::checkBluetoothBatteries()
{
    if (!switchOn(PreferenceKeys::deviceBatteryLow))
        return;
    for (const BluetoothDevice &device : bluetoothDevices()) {
        if (device.batteryPercent > lowDeviceBatteryPercent)
            continue;
        if (shouldNotify(QStringLiteral("btBattery.") + device.name, 7200))
            post({QStringLiteral("nuvrel.btBattery.") + device.name, device.name + QStringLiteral(" Battery Low"),
                  device.name + QStringLiteral(" is at ") + QString::number(device.batteryPercent)
                      + QStringLiteral("% battery.")});
    }
}

void NotificationMonitor::checkSmartCareReminder()
{
    if (!switchOn(PreferenceKeys::remindSmartCare))
        return;
    const int period = smartCarePeriodDays(
        m_defaults->stringValue(PreferenceKeys::smartCareFrequency, PreferenceKeys::smartCareFrequency.screenDefault));
    const std::optional<QDateTime> lastScan = m_defaults->dateValue(PreferenceKeys::lastSmartCareScan);
    // Never scanned: no count of days since the start of the calendar.
    if (!lastScan) {
        post({QStringLiteral("nuvrel.smartCareReminder"), QStringLiteral("Time for Smart Care"),
              QStringLiteral("You haven't run Smart Care yet.")});
        return;
    }
    const std::optional<qint64> elapsed = wholeDaysBetween(*lastScan, now());
    if (elapsed && *elapsed < period)
        return;
    const QString elapsedText = elapsed ? QString::number(*elapsed) + QStringLiteral(" days")
                                        : QStringLiteral("a while");
    post({QStringLiteral("nuvrel.smartCareReminder"), QStringLiteral("Time for Smart Care"),
          QStringLiteral("It's been ") + elapsedText + QStringLiteral(" since your last Smart Care scan.")});
}

void NotificationMonitor::handleDriveMounted(const QByteArray &mountPoint)
{
    const QByteArray name = fileName(mountPoint);
    if (name.isEmpty())
        return;
    const QString volumeName = displayName(name);
    if (switchOn(PreferenceKeys::driveConnected))
        post({QStringLiteral("nuvrel.driveConnected.") + volumeName, QStringLiteral("Drive Connected"),
              QLatin1Char('"') + volumeName + QStringLiteral("\" has been mounted.")});
    if (switchOn(PreferenceKeys::cleanExternalDrives))
        checkDriveFullness(mountPoint, volumeName);
}

void NotificationMonitor::checkDriveFullness(const QByteArray &volumePath, const QString &volumeName)
{
    const std::optional<VolumeSpace> volume = m_volumeQuery(m_locations.inSystem(volumePath));
    if (!volume || volume->total < 1)
        return;
    const double usedRatio = double(volume->total - volume->available) / double(volume->total);
    if (usedRatio > nearlyFullRatio)
        post({QStringLiteral("nuvrel.driveCleanup.") + volumeName,
              QLatin1Char('"') + volumeName + QStringLiteral("\" Is Almost Full"),
              QStringLiteral("Only ") + fileSize(volume->available)
                  + QStringLiteral(" free. Consider cleaning up this drive.")});
}

void NotificationMonitor::handleTrashChange(const QByteArray &trashFiles)
{
    if (!switchOn(PreferenceKeys::offerUninstall))
        return;
    QList<QByteArray> names = directoryChildren(trashFiles);
    std::sort(names.begin(), names.end());
    const QDateTime cutoff = now().addSecs(-trashedAppWindowSeconds);
    for (const QByteArray &name : std::as_const(names)) {
        if (name.startsWith('.'))
            continue;
        const std::optional<QByteArray> app = trashedAppName(name);
        if (!app)
            continue;
        const std::optional<FileInfo> info = fileInfo(trashFiles + '/' + name);
        if (!info)
            continue;
        // Moving into the Trash is a rename, which keeps the modification
        // time and sets the status-change time.
        const QDateTime arrived = std::max(info->modified, info->changed);
        if (!arrived.isValid() || arrived <= cutoff)
            continue;
        const QString appName = displayName(*app);
        if (shouldNotify(QStringLiteral("trashedApp.") + appName, 60))
            post({QStringLiteral("nuvrel.trashedApp.") + appName,
                  QStringLiteral("Uninstall ") + appName + QStringLiteral(" Completely?"),
                  appName + QStringLiteral(" was moved to Trash. Nuvrel can help remove leftover files.")});
    }
}

} // namespace nuvrel

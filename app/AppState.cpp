#include "app/AppState.h"

#include <cmath>

namespace nuvrel {

using namespace std::chrono_literals;

AppState::AppState(PlatformServices services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    // 1. The owned objects, once, in this order.
    m_diskAnalyzer = std::make_unique<DiskAnalyzer>(m_services.locations);
    m_cacheScanner = std::make_unique<CacheScanner>(m_services);
    m_performanceMonitor = std::make_unique<PerformanceMonitor>(m_services);
    m_appScanner = std::make_unique<AppScanner>(m_services);
    m_fileScanner = std::make_unique<FileScanner>(m_services);
    m_wifiMonitor = std::make_unique<WiFiMonitor>(m_services);
    m_notificationMonitor = std::make_unique<NotificationMonitor>(m_services);
    m_photoScanner = std::make_unique<PhotoScanner>(m_services);
    m_duplicateScanner = std::make_unique<DuplicateScanner>(m_services);
    m_securityScanner = std::make_unique<SecurityScanner>(m_services);
    m_thumbnailCache = std::make_unique<ThumbnailCache>(500, 200);
    m_cleaning = new CleaningState(this);
    m_recentlyRemoved = new RecentlyRemovedState(m_services.locations, this);
    m_recentlyRemoved->refresh();

    // 2. Disk figures, now and every 30 s: other programs fill and free the
    // disk too. The timer is a child, as the battery's is.
    updateDiskSpace();
    auto *diskTimer = new QTimer(this);
    diskTimer->setInterval(30s);
    connect(diskTimer, &QTimer::timeout, this, &AppState::updateDiskSpace);
    diskTimer->start();

    // 3–4. Battery once, then every 5 s for the life of the process. The timer
    // is a child, so it can never outlive the state it refreshes.
    refreshBattery();
    m_batteryTimer = new QTimer(this);
    m_batteryTimer->setInterval(5s);
    connect(m_batteryTimer, &QTimer::timeout, this, &AppState::refreshBattery);
    m_batteryTimer->start();

    // 5. One performance sample now, then every 2 s for the life of the process.
    m_performanceMonitor->startMonitoring();

    // 6–7. Background monitors.
    m_wifiMonitor->startMonitoring();
    m_notificationMonitor->startMonitoring(m_performanceMonitor.get());

    // 8. Ask once; the answer is not used.
    if (m_services.notifier)
        m_services.notifier->requestAuthorization();
}

AppState::~AppState()
{
    // Scans still running on background tasks end now instead of keeping
    // the process alive until they are done.
    for (const std::shared_ptr<std::atomic_bool> &stop : m_scanStops) {
        if (stop)
            stop->store(true);
    }
    m_removalStop->store(true);
}

std::shared_ptr<std::atomic_bool> AppState::beginScan(Scan scan)
{
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_scanStops[size_t(scan)] = stop;
    return stop;
}

void AppState::stopScans(int module)
{
    QList<Scan> scans;
    switch (AppModule(module)) {
    case AppModule::smartCare:
        scans = {Scan::smartCare};
        break;
    case AppModule::cleanup:
        scans = {Scan::cleanup};
        break;
    case AppModule::protection:
        scans = {Scan::protection};
        break;
    case AppModule::applications:
        scans = {Scan::applications};
        break;
    case AppModule::myClutter:
        scans = {Scan::largeFiles, Scan::photos, Scan::duplicates};
        break;
    default:
        break;
    }
    for (Scan scan : scans) {
        if (const std::shared_ptr<std::atomic_bool> &stop = m_scanStops[size_t(scan)])
            stop->store(true);
    }
}

QString AppState::stoppedMessage()
{
    return QStringLiteral("Stopped \u2014 partial results");
}

void AppState::assignScanState(auto &field, const auto &value, void (AppState::*changed)())
{
    const bool wasScanning = isScanning();
    assign(field, value, changed);
    if (isScanning() != wasScanning)
        emit isScanningChanged();
}

std::chrono::milliseconds AppState::pace(std::chrono::milliseconds nominal) const
{
    return std::chrono::milliseconds(std::llround(nominal.count() * m_paceScale));
}

void AppState::setSelectedModule(AppModule module)
{
    assign(m_selectedModule, module, &AppState::selectedModuleChanged);
}

void AppState::setSelectedModuleIndex(int index)
{
    if (index >= 0 && index < allAppModules().size())
        setSelectedModule(allAppModules().at(index));
}

void AppState::setIsDarkMode(bool dark)
{
    assign(m_isDarkMode, dark, &AppState::isDarkModeChanged);
}

void AppState::setSmartCareScanState(const ScanState &state)
{
    assignScanState(m_smartCareScanState, state, &AppState::smartCareScanStateChanged);
}

void AppState::setCleanupScanState(const ScanState &state)
{
    assignScanState(m_cleanupScanState, state, &AppState::cleanupScanStateChanged);
}

void AppState::setProtectionScanState(const ScanState &state)
{
    assignScanState(m_protectionScanState, state, &AppState::protectionScanStateChanged);
}

void AppState::setClutterScanState(const ScanState &state)
{
    assignScanState(m_clutterScanState, state, &AppState::clutterScanStateChanged);
}

void AppState::setPhotoScanState(const PhotoScanState &state)
{
    assignScanState(m_photoScanState, state, &AppState::photoScanStateChanged);
}

void AppState::setDuplicateScanState(const DuplicateScanState &state)
{
    assignScanState(m_duplicateScanState, state, &AppState::duplicateScanStateChanged);
}

void AppState::setApplications(const QList<CleanableItem> &applications)
{
    assign(m_applications, applications, &AppState::applicationsChanged);
}

void AppState::setApplicationsLoading(bool loading)
{
    assignScanState(m_applicationsLoading, loading, &AppState::applicationsLoadingChanged);
}

void AppState::setProtectionScanLabel(const QString &label)
{
    assign(m_protectionScanLabel, label, &AppState::protectionScanLabelChanged);
}

bool AppState::isScanning() const
{
    return m_smartCareScanState.isScanning() || m_cleanupScanState.isScanning() || m_clutterScanState.isScanning()
        || m_photoScanState.isScanning() || m_duplicateScanState.isScanning() || m_protectionScanState.isScanning()
        || m_applicationsLoading;
}

void AppState::updateDiskSpace()
{
    const auto [total, available] = m_diskAnalyzer->getDiskSpace();
    assign(m_totalDiskSpace, total, &AppState::totalDiskSpaceChanged);
    assign(m_freeDiskSpace, available, &AppState::freeDiskSpaceChanged);
}

void AppState::setBatteryLevel(int level)
{
    assign(m_batteryLevel, level, &AppState::batteryLevelChanged);
}

} // namespace nuvrel

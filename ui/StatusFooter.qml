import QtQuick
import QtQuick.Layouts
import Nuvrel

// Storage, battery (only on machines with one) and RAM, live.
ColumnLayout {
    id: root
    readonly property PerformanceMonitor performance: AppState.performanceMonitor
    readonly property bool hasBattery: AppState.battery.level >= 0

    spacing: Theme.spacingRegular

    StorageWidget {
        objectName: "storageWidget"
        Layout.fillWidth: true
        totalDiskSpace: AppState.totalDiskSpace // qmllint disable type
        freeDiskSpace: AppState.freeDiskSpace // qmllint disable type
    }
    BatteryChargeWidget {
        objectName: "batteryChargeWidget"
        Layout.fillWidth: true
        visible: root.hasBattery
        batteryLevel: AppState.battery.level
        batteryIsCharging: AppState.battery.isCharging
    }
    BatteryHealthWidget {
        objectName: "batteryHealthWidget"
        Layout.fillWidth: true
        visible: root.hasBattery
        batteryCycleCount: AppState.battery.cycleCount
        batteryMaxCycles: AppState.battery.maxCycles
        batteryCurrentMaxCapacity: AppState.battery.currentMaxCapacity
        batteryDesignCapacity: AppState.battery.designCapacity
        batteryHealthPercent: AppState.battery.healthPercent
        batteryHealthRating: AppState.battery.healthRating // qmllint disable type
    }
    RamWidget {
        objectName: "ramWidget"
        Layout.fillWidth: true
        memoryUsage: root.performance.memoryUsage ?? 0
        memoryUsed: root.performance.memoryUsed ?? 0 // qmllint disable type
        memoryTotal: root.performance.memoryTotal ?? 0 // qmllint disable type
    }
}

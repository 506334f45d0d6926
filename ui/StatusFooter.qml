import QtQuick
import QtQuick.Layouts
import Nuvrel

// Storage, battery (only on machines with one) and RAM, live.
ColumnLayout {
    id: root
    readonly property QtObject performance: AppState.performanceMonitor
    readonly property bool hasBattery: AppState.battery.level >= 0

    spacing: 12

    StorageWidget {
        objectName: "storageWidget"
        Layout.fillWidth: true
        totalDiskSpace: AppState.totalDiskSpace
        freeDiskSpace: AppState.freeDiskSpace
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
        batteryHealthRating: AppState.battery.healthRating
    }
    RamWidget {
        objectName: "ramWidget"
        Layout.fillWidth: true
        memoryUsage: root.performance.memoryUsage ?? 0
        memoryUsed: root.performance.memoryUsed ?? 0
        memoryTotal: root.performance.memoryTotal ?? 0
    }
}

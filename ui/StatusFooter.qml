import QtQuick
import QtQuick.Layouts
import Nuvrel

// Storage, battery (only on machines with one) and RAM, live.
ColumnLayout {
    id: root
    readonly property QtObject performance: AppState.performanceMonitor
    readonly property bool hasBattery: AppState.batteryLevel >= 0

    spacing: Theme.spacingRegular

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
        batteryLevel: AppState.batteryLevel
        batteryIsCharging: AppState.batteryIsCharging
    }
    BatteryHealthWidget {
        objectName: "batteryHealthWidget"
        Layout.fillWidth: true
        visible: root.hasBattery
        batteryCycleCount: AppState.batteryCycleCount
        batteryMaxCycles: AppState.batteryMaxCycles
        batteryCurrentMaxCapacity: AppState.batteryCurrentMaxCapacity
        batteryDesignCapacity: AppState.batteryDesignCapacity
        batteryHealthPercent: AppState.batteryHealthPercent
        batteryHealthRating: AppState.batteryHealthRating
    }
    RamWidget {
        objectName: "ramWidget"
        Layout.fillWidth: true
        memoryUsage: root.performance.memoryUsage ?? 0
        memoryUsed: root.performance.memoryUsed ?? 0
        memoryTotal: root.performance.memoryTotal ?? 0
    }
}

import QtQuick
import QtQuick.Layouts
import Nuvrel

// Storage, battery (only on machines with one) and RAM, live, from the
// monitors the screen hands in.
ColumnLayout {
    id: root
    required property DiskSpace disk
    required property BatteryState battery
    required property PerformanceMonitor performance
    readonly property bool hasBattery: root.battery.level >= 0

    spacing: Theme.spacingRegular

    StorageWidget {
        objectName: "storageWidget"
        Layout.fillWidth: true
        totalDiskSpace: root.disk.total // qmllint disable type
        freeDiskSpace: root.disk.free // qmllint disable type
    }
    BatteryChargeWidget {
        objectName: "batteryChargeWidget"
        Layout.fillWidth: true
        visible: root.hasBattery
        batteryLevel: root.battery.level
        batteryIsCharging: root.battery.isCharging
    }
    BatteryHealthWidget {
        objectName: "batteryHealthWidget"
        Layout.fillWidth: true
        visible: root.hasBattery
        batteryCycleCount: root.battery.cycleCount
        batteryMaxCycles: root.battery.maxCycles
        batteryCurrentMaxCapacity: root.battery.currentMaxCapacity
        batteryDesignCapacity: root.battery.designCapacity
        batteryHealthPercent: root.battery.healthPercent
        batteryHealthRating: root.battery.healthRating // qmllint disable type
    }
    RamWidget {
        objectName: "ramWidget"
        Layout.fillWidth: true
        memoryUsage: root.performance.memoryUsage ?? 0
        memoryUsed: root.performance.memoryUsed ?? 0 // qmllint disable type
        memoryTotal: root.performance.memoryTotal ?? 0 // qmllint disable type
    }
}

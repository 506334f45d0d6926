import QtQuick
import QtQuick.Layouts
import Nuvrel

StatusWidget {
    id: root
    required property int batteryCycleCount
    required property int batteryMaxCycles
    required property int batteryCurrentMaxCapacity
    required property int batteryDesignCapacity
    required property real batteryHealthPercent
    required property int batteryHealthRating
    readonly property color ratingColor: Status.healthColor(batteryHealthRating)

    symbol: Status.healthIcon(batteryHealthRating)
    symbolColor: ratingColor
    title: "Battery Health"
    help: Words.text("Battery health is based on cycle count and maximum capacity. A cycle is one full charge and discharge. Most MacBooks are rated for 1,000 cycles. The mAh value shows your battery's current maximum charge vs its original design capacity. Below 80%, Apple recommends battery service.")

    ValueBar {
        Layout.fillWidth: true
        value: root.batteryHealthPercent
        fillColor: Status.healthBarColor(root.batteryHealthPercent)
    }
    RowLayout {
        spacing: Theme.spacingXXSmall
        DetailText { objectName: "cyclesText"; text: root.batteryCycleCount + " / " + root.batteryMaxCycles + " cycles" }
        Item { Layout.fillWidth: true }
        Rectangle { width: 6; height: 6; radius: height / 2; color: root.ratingColor }
        Text {
            objectName: "ratingText"
            text: Status.healthRatingText(root.batteryHealthRating)
            font.pixelSize: Theme.fontSizeMini
            font.weight: Font.Medium
            color: root.ratingColor
        }
    }
    DetailText {
        objectName: "capacityText"
        text: root.batteryCurrentMaxCapacity + " / " + root.batteryDesignCapacity + " mAh ("
              + Math.round(root.batteryHealthPercent) + "%)"
    }
}

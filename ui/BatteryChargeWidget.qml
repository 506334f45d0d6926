import QtQuick
import QtQuick.Layouts
import Nuvrel

StatusWidget {
    id: root
    required property int batteryLevel
    required property bool batteryIsCharging
    readonly property color chargeColor: Status.batteryChargeColor(batteryLevel)

    symbol: Status.batteryIcon(batteryLevel, batteryIsCharging)
    symbolColor: chargeColor
    title: "Battery Charge"
    help: Words.text("Current battery charge level. This shows how much power is remaining before your Mac needs to be plugged in.")

    ValueBar { Layout.fillWidth: true; value: root.batteryLevel; fillColor: root.chargeColor }
    DetailText {
        objectName: "chargeText"
        text: root.batteryLevel + "%" + (root.batteryIsCharging ? " Charging" : "")
    }
}

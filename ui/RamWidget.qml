import QtQuick
import QtQuick.Layouts
import Nuvrel

StatusWidget {
    id: root
    required property real memoryUsage
    required property double memoryUsed
    required property double memoryTotal
    readonly property color ramColor: Status.ramColor(memoryUsage)

    symbol: "memorychip.fill"
    symbolColor: Theme.orange
    title: "RAM Usage"
    help: Words.text("Shows how much RAM (memory) your Mac is currently using. High usage may slow down your system. Closing unused apps can free up memory.")

    ValueBar { Layout.fillWidth: true; value: root.memoryUsage; fillColor: root.ramColor }
    RowLayout {
        DetailText { objectName: "ramUsedText"; text: Status.memoryBytes(root.memoryUsed) + " used" }
        Item { Layout.fillWidth: true }
        DetailText { objectName: "ramFreeText"; text: Status.memoryBytes(root.memoryTotal - root.memoryUsed) + " free" }
    }
}

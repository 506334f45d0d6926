pragma ComponentBehavior: Bound
import QtQuick
import Nuvrel

// The settings window's tabs in a row; which one is selected is the caller's.
Row {
    id: root
    required property int selectedTab
    signal chosen(int tab)

    spacing: Theme.spacingSmall
    Repeater {
        model: [
            { tab: SettingsView.Tab.General, name: "general", title: "General", symbol: "gearshape" },
            { tab: SettingsView.Tab.Notifications, name: "notifications", title: "Notifications", symbol: "bell" },
            { tab: SettingsView.Tab.Exclusions, name: "exclusions", title: "Exclusions", symbol: "nosign" }
        ]
        delegate: SettingsTabButton {
            required property var modelData
            objectName: modelData.name + "Tab"
            title: modelData.title
            symbol: modelData.symbol
            selected: root.selectedTab === modelData.tab
            onClicked: root.chosen(modelData.tab)
        }
    }
}

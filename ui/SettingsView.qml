import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// A bar of the tabs above the page of the selected one.
ColumnLayout {
    id: root
    // "general", "notifications" or "exclusions"; every new settings window starts on General.
    property string selectedTab: "general"

    spacing: 0

    Row {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.spacingRegular
        Layout.bottomMargin: Theme.spacingRegular
        spacing: Theme.spacingSmall
        Repeater {
            model: [
                { tab: "general", title: "General", symbol: "gearshape" },
                { tab: "notifications", title: "Notifications", symbol: "bell" },
                { tab: "exclusions", title: "Exclusions", symbol: "nosign" }
            ]
            delegate: SettingsTabButton {
                required property var modelData
                objectName: modelData.tab + "Tab"
                title: modelData.title
                symbol: modelData.symbol
                selected: root.selectedTab === modelData.tab
                onClicked: root.selectedTab = modelData.tab
            }
        }
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.divider }

    Loader {
        objectName: "settingsPage"
        Layout.fillWidth: true
        Layout.fillHeight: true
        sourceComponent: root.selectedTab === "general" ? generalPage
                       : root.selectedTab === "exclusions" ? exclusionsPage : notificationsPage
    }
    Component { id: generalPage; GeneralSettingsView {} }
    Component { id: notificationsPage; NotificationsSettingsView {} }
    Component { id: exclusionsPage; ExclusionsSettingsView {} }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// A bar of the tabs above the page of the selected one.
ColumnLayout {
    id: root
    enum Tab { General, Notifications, Exclusions }
    // Every new settings window starts on General.
    property int selectedTab: SettingsView.Tab.General

    spacing: 0

    Row {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.spacingRegular
        Layout.bottomMargin: Theme.spacingRegular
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
                onClicked: root.selectedTab = modelData.tab
            }
        }
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.divider }

    Loader {
        objectName: "settingsPage"
        Layout.fillWidth: true
        Layout.fillHeight: true
        sourceComponent: root.selectedTab === SettingsView.Tab.General ? generalPage
                       : root.selectedTab === SettingsView.Tab.Exclusions ? exclusionsPage : notificationsPage
    }
    Component { id: generalPage; GeneralSettingsView {} }
    Component { id: notificationsPage; NotificationsSettingsView {} }
    Component { id: exclusionsPage; ExclusionsSettingsView {} }
}

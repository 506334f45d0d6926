import QtQuick
import QtQuick.Layouts
import Nuvrel

// A bar of the tabs above the page of the selected one.
ColumnLayout {
    id: root
    enum Tab { General, Notifications, Exclusions }
    // Every new settings window starts on General.
    property int selectedTab: SettingsView.Tab.General

    spacing: 0

    SettingsTabBar {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.spacingRegular
        Layout.bottomMargin: Theme.spacingRegular
        selectedTab: root.selectedTab
        onChosen: tab => root.selectedTab = tab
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

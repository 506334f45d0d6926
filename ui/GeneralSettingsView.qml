import QtQuick
import QtQuick.Layouts
import Nuvrel

ColumnLayout {
    spacing: 16

    SettingsGroup {
        Layout.margins: 24
        Layout.fillWidth: true
        title: "Appearance"
        PreferenceCheckBox {
            objectName: "darkModeToggle"
            Layout.fillWidth: true
            key: "isDarkMode"
            text: "Dark mode"
            // The store and the application state change together.
            onToggled: (checked) => AppState.isDarkMode = checked
        }
    }
    SettingsGroup {
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.fillWidth: true
        title: "Cleaning"
        PreferenceCheckBox {
            objectName: "junkToTrashToggle"
            Layout.fillWidth: true
            key: "general_moveJunkToTrash"
            text: "Move junk to the Trash instead of deleting it"
        }
    }
    Item { Layout.fillHeight: true }
}

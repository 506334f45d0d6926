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
    Item { Layout.fillHeight: true }
}

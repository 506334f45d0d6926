import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

ColumnLayout {
    spacing: Theme.spacingLarge

    SettingsGroup {
        Layout.margins: Theme.spacingXXLarge
        Layout.fillWidth: true
        title: "Appearance"
        PreferenceCheckBox {
            objectName: "darkModeToggle"
            Layout.fillWidth: true
            key: "isDarkMode"
            text: "Dark mode"
            // The store and the application state change together.
            onToggled: (checked) => AppState.appearance.choose(checked)
        }
    }
    SettingsGroup {
        Layout.leftMargin: Theme.spacingXXLarge
        Layout.rightMargin: Theme.spacingXXLarge
        Layout.fillWidth: true
        title: "Startup"
        OpenAtLogin { id: openAtLogin }
        CheckBox {
            id: openAtLoginBox
            objectName: "openAtLoginToggle"
            Layout.fillWidth: true
            padding: Theme.spacingHairline
            text: "Open at login"
            checked: openAtLogin.isEnabled
            indicator: CheckIndicator { control: openAtLoginBox }
            onToggled: {
                openAtLogin.set(checked)
                // The entry decides: a failed write leaves the box as it was.
                checked = Qt.binding(() => openAtLogin.isEnabled)
            }
        }
        Text {
            objectName: "openAtLoginText"
            Layout.fillWidth: true
            Layout.leftMargin: openAtLoginBox.indicator.width + openAtLoginBox.spacing + openAtLoginBox.leftPadding
            text: openAtLogin.failure.length > 0 ? openAtLogin.failure
                : "Starts Nuvrel in the background when you log in: tray icon and notifications, no window"
            font.pixelSize: Theme.fontSizeFootnote
            color: openAtLogin.failure.length > 0 ? Theme.red : Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
    SettingsGroup {
        Layout.leftMargin: Theme.spacingXXLarge
        Layout.rightMargin: Theme.spacingXXLarge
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

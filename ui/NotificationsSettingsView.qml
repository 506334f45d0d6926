import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// Switches, limits and frequency of the background notifications. No control
// is ever disabled: a picker stays usable while its switch is off.
ScrollView {
    id: root

    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacingXLarge

        SettingsGroup {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingXXLarge
            Layout.leftMargin: Theme.spacingXXLarge
            Layout.rightMargin: Theme.spacingXXLarge
            title: "General"
            RowLayout {
                PreferenceCheckBox { objectName: "remindSmartCare"; Layout.fillWidth: false; key: "notif_remindSmartCare"; text: "Remind to run regular Smart Care" }
                PreferencePicker { objectName: "smartCareFrequency"; key: "notif_smartCareFrequency"; label: "Remind to run regular Smart Care" }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                PreferenceCheckBox { objectName: "trashSizeWarn"; Layout.fillWidth: false; key: "notif_trashSizeWarn"; text: "Notify if Trash size exceeds" }
                PreferencePicker { objectName: "trashSizeLimit"; key: "notif_trashSizeLimit"; label: "Notify if Trash size exceeds" }
                Item { Layout.fillWidth: true }
            }
            PreferenceCheckBox { objectName: "deviceBatteryLow"; Layout.fillWidth: true; key: "notif_deviceBatteryLow"; text: "Warn when connected device batteries are running low" }
            PreferenceCheckBox { objectName: "lowFreeRAM"; Layout.fillWidth: true; key: "notif_lowFreeRAM"; text: "Notify when too low on free RAM" }
        }
        SettingsGroup {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXXLarge
            Layout.rightMargin: Theme.spacingXXLarge
            title: "Disk Space"
            RowLayout {
                PreferenceCheckBox { objectName: "freeSpaceWarn"; Layout.fillWidth: false; key: "notif_freeSpaceWarn"; text: "Warn when free space is less than" }
                PreferencePicker { objectName: "freeSpaceLimit"; key: "notif_freeSpaceLimit"; label: "Warn when free space is less than" }
                Item { Layout.fillWidth: true }
            }
            PreferenceCheckBox { objectName: "driveConnected"; Layout.fillWidth: true; key: "notif_driveConnected"; text: Words.text("Notify when a drive is connected to the Mac") }
            PreferenceCheckBox { objectName: "cleanExternalDrives"; Layout.fillWidth: true; key: "notif_cleanExternalDrives"; text: "Suggest to clean up overfilled external drives" }
        }
        SettingsGroup {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXXLarge
            Layout.rightMargin: Theme.spacingXXLarge
            Layout.bottomMargin: Theme.spacingXXLarge
            title: "Applications"
            PreferenceCheckBox {
                objectName: "offerUninstall"
                Layout.fillWidth: true
                key: "notif_offerUninstall"
                text: "Offer to uninstall applications correctly"
                secondaryText: Words.text("When you drag an app to Trash, Nuvrel will offer to remove all related files")
            }
            PreferenceCheckBox {
                objectName: "hungApps"
                // Only where another application's silence can be detected.
                visible: Words.detectsHungApplications()
                Layout.fillWidth: true
                key: "notif_hungApps"
                text: "Notify about hung applications"
                secondaryText: "Shows a notification when an app becomes unresponsive"
            }
        }
    }
}

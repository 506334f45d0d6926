pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Nuvrel

// The paths every scan leaves out, with "Add Folder…" and "Remove"; below
// them the items the security review ignores, with "Restore".
ColumnLayout {
    id: root
    spacing: Theme.spacingLarge

    SettingsGroup {
        Layout.margins: Theme.spacingXXLarge
        Layout.bottomMargin: 0
        Layout.fillWidth: true
        title: "Excluded from every scan"
        Text {
            Layout.fillWidth: true
            text: "Nuvrel never lists these folders and files, nor anything inside them."
            wrapMode: Text.Wrap
            font: Theme.captionFont
            color: Theme.secondaryText
        }
        PathList {
            objectName: "exclusionList"
            Layout.fillWidth: true
            paths: AppState.exclusions.paths // qmllint disable type
            emptyText: "No exclusions."
            actionText: "Remove"
            onActivated: (path) => AppState.exclusions.remove(path)
        }
        Button {
            objectName: "addExclusion"
            text: "Add Folder\u2026"
            onClicked: folderDialog.open()
        }
    }
    SettingsGroup {
        Layout.leftMargin: Theme.spacingXXLarge
        Layout.rightMargin: Theme.spacingXXLarge
        Layout.fillWidth: true
        title: "Ignored by Protection"
        PathList {
            objectName: "ignoredList"
            Layout.fillWidth: true
            paths: AppState.protection.ignores.paths // qmllint disable type
            emptyText: "No ignored items."
            actionText: "Restore"
            onActivated: (path) => AppState.protection.ignores.unignore(path)
        }
    }
    Item { Layout.fillHeight: true }

    FolderDialog {
        id: folderDialog
        title: "Exclude a Folder"
        onAccepted: AppState.exclusions.add(selectedFolder)
    }
}

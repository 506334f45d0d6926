pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Nuvrel

// The reference folders, whose copies are never ticked or moved, with "Add
// Folder…" and "Remove"; below them the rules "Select by Rules" follows, in
// order, each with "Remove", and a menu to add one.
SheetDialog {
    id: root
    objectName: "referenceFoldersSheet"
    width: 520
    title: "Reference Folders"

    readonly property var ruleTitles: ({
        "newest": "Newest",
        "oldest": "Oldest",
        "shortest-path": "Shortest Path",
        "deepest-path": "Deepest Path",
        "largest": "Largest",
        "no-copy-marker": "Without Copy Marker",
        "inside-folder": "Inside a Folder"
    })
    readonly property var unusedRules: Object.keys(ruleTitles).filter(name => AppState.keepRules.indexOf(name) < 0)

    ColumnLayout {
        width: parent.width
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: "Copies inside these folders are never selected or moved, and duplicates found only there are not shown."
            wrapMode: Text.Wrap
            font: Theme.captionFont
            color: Theme.secondaryText
        }
        PathList {
            objectName: "referenceFolderList"
            Layout.fillWidth: true
            paths: AppState.referenceFolders
            emptyText: "No reference folders."
            actionText: "Remove"
            onActivated: (path) => AppState.removeReferenceFolder(path)
        }
        Button {
            objectName: "addReferenceFolder"
            text: "Add Folder\u2026"
            onClicked: referenceDialog.open()
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 6
            implicitHeight: 1
            color: Theme.divider
        }
        Text {
            text: "Select by Rules keeps, in each group"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        Text {
            Layout.fillWidth: true
            text: "A copy outside the reference folders first, then by these rules in order; copies still alike, by path."
            wrapMode: Text.Wrap
            font: Theme.captionFont
            color: Theme.secondaryText
        }
        Repeater {
            model: AppState.keepRules
            delegate: RowLayout {
                id: rule
                required property string modelData
                required property int index
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: (rule.index + 1) + ". " + root.ruleTitles[rule.modelData]
                          + (rule.modelData === "inside-folder" ? " \u2014 " + AppState.keepFolder : "")
                    elide: Text.ElideMiddle
                    font: Theme.bodyFont
                    color: Theme.primaryText
                }
                Button {
                    text: "Remove"
                    onClicked: AppState.setKeepRules(AppState.keepRules.filter(name => name !== rule.modelData))
                }
            }
        }
        RowLayout {
            spacing: 8
            visible: root.unusedRules.length > 0
            ComboBox {
                id: ruleChoice
                objectName: "keepRuleChoice"
                Layout.preferredWidth: 220
                model: root.unusedRules.map(name => root.ruleTitles[name])
            }
            Button {
                objectName: "addKeepRule"
                text: "Add Rule"
                onClicked: {
                    const name = root.unusedRules[ruleChoice.currentIndex]
                    if (name === "inside-folder")
                        keepFolderDialog.open()
                    else
                        AppState.setKeepRules(AppState.keepRules.concat([name]))
                }
            }
        }
    }
    footer: DialogButtonBox {
        background: null
        Button {
            text: "Done"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    FolderDialog {
        id: referenceDialog
        title: "Use a Folder as Reference"
        onAccepted: AppState.addReferenceFolder(selectedFolder)
    }
    FolderDialog {
        id: keepFolderDialog
        title: "Keep the Copies Inside a Folder"
        onAccepted: AppState.setKeepFolder(selectedFolder)
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Nuvrel

// The reference folders, whose copies are never ticked or moved, with "Add
// Folder…" and "Remove"; below them the rules "Select by Rules" follows, in
// order, each with "Remove", and a menu to add one. It fits the window at
// any size: what does not fit scrolls above the "Done" button.
SheetDialog {
    id: root
    objectName: "referenceFoldersSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 2 * Theme.spacingXLarge : 520)
    height: Math.min(implicitHeight, parent ? parent.height - 2 * Theme.spacingXLarge : implicitHeight)
    title: "Reference Folders"

    readonly property var rules: AppState.clutter.duplicates.rules

    // By KeepRule value.
    readonly property var ruleTitles: ({
        [KeepRule.Newest]: "Newest",
        [KeepRule.Oldest]: "Oldest",
        [KeepRule.ShortestPath]: "Shortest Path",
        [KeepRule.DeepestPath]: "Deepest Path",
        [KeepRule.Largest]: "Largest",
        [KeepRule.WithoutCopyMarker]: "Without Copy Marker",
        [KeepRule.InsideFolder]: "Inside a Folder"
    })
    // In KeepRule order, as the menu lists them.
    readonly property list<int> unusedRules: Object.keys(ruleTitles).map(Number)
        .filter(rule => !root.rules.keepRules.includes(rule))

    ScrollView {
        id: body
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            width: body.availableWidth
            spacing: Theme.spacingMedium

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
                paths: root.rules.referenceFolders
                emptyText: "No reference folders."
                actionText: "Remove"
                onActivated: (path) => root.rules.removeReferenceFolder(path)
            }
            Button {
                objectName: "addReferenceFolder"
                text: "Add Folder\u2026"
                onClicked: referenceDialog.open()
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingXSmall
                implicitHeight: 1
                color: Theme.divider
            }
            Text {
                text: "Select by Rules keeps, in each group"
                font.pixelSize: Theme.fontSizeCallout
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
                model: root.rules.keepRules
                delegate: RowLayout {
                    id: rule
                    required property int modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    Text {
                        Layout.fillWidth: true
                        text: (rule.index + 1) + ". " + root.ruleTitles[rule.modelData]
                              + (rule.modelData === KeepRule.InsideFolder ? " \u2014 " + root.rules.keepFolder : "")
                        elide: Text.ElideMiddle
                        font: Theme.bodyFont
                        color: Theme.primaryText
                    }
                    Button {
                        text: "Remove"
                        onClicked: root.rules.setKeepRules(root.rules.keepRules.filter(chosen => chosen !== rule.modelData))
                    }
                }
            }
            RowLayout {
                spacing: Theme.spacingSmall
                visible: root.unusedRules.length > 0
                ComboBox {
                    id: ruleChoice
                    objectName: "keepRuleChoice"
                    Layout.preferredWidth: 220
                    model: root.unusedRules.map(unused => root.ruleTitles[unused]) // qmllint disable type
                }
                Button {
                    objectName: "addKeepRule"
                    text: "Add Rule"
                    onClicked: {
                        const added = root.unusedRules[ruleChoice.currentIndex]
                        if (added === KeepRule.InsideFolder)
                            keepFolderDialog.open()
                        else
                            root.rules.setKeepRules(Array.from(root.rules.keepRules).concat([added]))
                    }
                }
            }
        }
    }
    footer: DialogButtonBox {
        // The sheet's own side padding, so that "Done" lines up with the rows.
        leftPadding: Theme.spacingXLarge
        rightPadding: Theme.spacingXLarge
        bottomPadding: Theme.spacingLarge
        background: null
        Button {
            text: "Done"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }

    FolderDialog {
        id: referenceDialog
        title: "Use a Folder as Reference"
        onAccepted: root.rules.addReferenceFolder(selectedFolder)
    }
    FolderDialog {
        id: keepFolderDialog
        title: "Keep the Copies Inside a Folder"
        onAccepted: root.rules.setKeepFolder(selectedFolder)
    }
}

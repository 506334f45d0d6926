import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// Cleanup: start panel, progress, or the grouped junk with "Clean".
Item {
    id: root
    readonly property int module: 1
    property bool showConfirmation: false
    // While this screen's clean runs, nothing here may change what it acts on.
    readonly property bool cleaning: AppState.cleaning.active && AppState.cleaning.module === root.module
    readonly property string confirmationMessage: confirmation.message
    readonly property string confirmationButton: confirmation.confirmText

    // "Move junk to the Trash instead of deleting it" (General settings).
    BoolPreference {
        id: junkToTrash
        key: "general_moveJunkToTrash"
    }

    ScanStateView {
        id: scan
        findingList: AppState.cleanup.findings
        groupByCategory: true
    }

    ScanStartPanel {
        anchors.centerIn: parent
        visible: scan.phase === "idle"
        module: root.module
        symbol: "trash.circle.fill"
        title: "Find Junk Files"
        text: "Scan for caches, logs, and temporary files\nthat are safe to remove."
        buttonIcon: "magnifyingglass"
        onScan: AppState.cleanup.startScan()
    }

    ScanProgressPanel {
        anchors.centerIn: parent
        visible: scan.phase === "scanning"
        module: root.module
        progress: scan.progress
        text: "Finding junk files..."
        onStopRequested: AppState.stopScans(root.module)
    }

    Flickable {
        anchors.fill: parent
        visible: scan.phase === "results"
        contentHeight: results.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: results
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16

            ColumnLayout {
                spacing: 4
                Text {
                    text: scan.itemCount + " items found"
                    font: Theme.titleFont
                    color: Theme.primaryText
                }
                CleaningStatus {
                    Layout.fillWidth: true
                    cleaning: root.cleaning
                    caption: AppState.cleaning.caption
                    message: scan.message
                }
                Text {
                    text: scan.selectedCount + " selected — " + Status.fileBytes(scan.selectedSize)
                    font: Theme.captionFont
                    color: Theme.secondaryText
                }
            }

            GradientButton {
                objectName: "cleanButton"
                enabled: !AppState.cleaning.active
                opacity: enabled ? 1 : 0.5
                title: "Clean"
                icon: "trash.fill"
                gradientStart: Modules.gradientStart(root.module)
                gradientEnd: Modules.gradientEnd(root.module)
                onClicked: {
                    if (scan.selectedCount > 0)
                        root.showConfirmation = true
                }
            }

            FindingsList {
                Layout.fillWidth: true
                enabled: !AppState.cleaning.active
                view: scan
                module: root.module
            }

            ScanAgainButton {
                enabled: !AppState.cleaning.active
                onClicked: AppState.cleanup.startScan()
            }
        }
    }

    ConfirmDialog {
        id: confirmation
        open: root.showConfirmation
        title: "Confirm Cleanup"
        message: junkToTrash.value
                 ? "This will move " + scan.selectedCount + " items (" + Status.fileBytes(scan.selectedSize)
                   + ") to the Trash. They can be put back from Recently Removed."
                 : "This will permanently delete " + scan.selectedCount + " items ("
                   + Status.fileBytes(scan.selectedSize) + "). System caches will regenerate as needed."
        confirmText: (junkToTrash.value ? "Move " : "Delete ") + scan.selectedCount + " Items"
        onCancelled: root.showConfirmation = false
        onConfirmed: {
            root.showConfirmation = false
            AppState.cleanup.startClean()
        }
    }
}

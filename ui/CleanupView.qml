import QtQuick
import QtQuick.Layouts
import Nuvrel

// Cleanup: start panel, progress, or the grouped junk with "Clean".
Item {
    id: root
    readonly property int module: AppModule.Cleanup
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
        visible: scan.phase === ScanPhase.Idle
        module: root.module
        symbol: "trash.circle.fill"
        title: "Find Junk Files"
        text: "Scan for caches, logs, and temporary files\nthat are safe to remove."
        buttonIcon: "magnifyingglass"
        onScan: AppState.cleanup.startScan()
    }

    ScanProgressPanel {
        anchors.centerIn: parent
        visible: scan.phase === ScanPhase.Scanning
        module: root.module
        progress: scan.progress
        text: "Finding junk files..."
        onStopRequested: AppState.cleanup.stop()
    }

    // The summary and "Clean" scroll with the findings.
    FindingsList {
        anchors.fill: parent
        anchors.topMargin: Theme.spacingXXLarge
        anchors.leftMargin: Theme.spacingXXLarge
        anchors.rightMargin: Theme.spacingXXLarge
        bottomMargin: Theme.spacingXXLarge
        visible: scan.phase === ScanPhase.Results
        enabled: !AppState.cleaning.active
        view: scan
        module: root.module

        header: ColumnLayout {
            id: summary
            // The list creates its header outside this file's scope: the
            // screen and the findings are reached through the list.
            readonly property CleanupView screen: ListView.view.parent as CleanupView
            readonly property ScanStateView scan: (ListView.view as FindingsList).view
            width: ListView.view.width
            spacing: Theme.spacingLarge

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXXSmall
                Text {
                    Layout.fillWidth: true
                    text: Words.count(summary.scan.itemCount, "item", "items") + " found"
                    wrapMode: Text.Wrap
                    font: Theme.titleFont
                    color: Theme.primaryText
                }
                CleaningStatus {
                    Layout.fillWidth: true
                    cleaning: summary.screen.cleaning
                    caption: AppState.cleaning.caption
                    message: summary.scan.message
                    cleaned: summary.scan.messageKind === ScanMessage.Cleaned
                }
                Text {
                    text: summary.scan.selectedCount + " selected — " + Status.fileBytes(summary.scan.selectedSize) // qmllint disable type
                    font: Theme.captionFont
                    color: Theme.secondaryText
                }
            }

            GradientButton {
                objectName: "cleanButton"
                Layout.bottomMargin: Theme.spacingLarge
                enabled: !AppState.cleaning.active
                opacity: enabled ? 1 : 0.5
                title: "Clean"
                icon: "trash.fill"
                gradientStart: Modules.gradientStart(summary.screen.module)
                gradientEnd: Modules.gradientEnd(summary.screen.module)
                onClicked: {
                    if (summary.scan.selectedCount > 0)
                        summary.screen.showConfirmation = true
                }
            }
        }

        footer: Item {
            width: ListView.view.width
            implicitHeight: again.implicitHeight + Theme.spacingLarge
            ScanAgainButton {
                id: again
                anchors.bottom: parent.bottom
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
                 ? "This will move " + Words.count(scan.selectedCount, "item", "items") + " (" + Status.fileBytes(scan.selectedSize)
                   + ") to the Trash. They can be put back from Recently Removed."
                 : "This will permanently delete " + Words.count(scan.selectedCount, "item", "items") + " ("
                   + Status.fileBytes(scan.selectedSize) + "). System caches will regenerate as needed."
        confirmText: (junkToTrash.value ? "Move " : "Delete ") + Words.count(scan.selectedCount, "Item", "Items")
        onCancelled: root.showConfirmation = false
        onConfirmed: {
            root.showConfirmation = false
            AppState.cleanup.startClean()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// Smart Care: start panel, progress, or the grouped findings with Protected
// Clean, Full Clean and Select Individually.
Item {
    id: root
    readonly property int module: 0
    property bool showConfirmation: false
    // While this screen's clean runs, nothing here may change what it acts on.
    readonly property bool cleaning: AppState.cleaning.active && AppState.cleaning.module === root.module
    readonly property string confirmationMessage: confirmation.message
    readonly property string confirmationButton: confirmation.confirmText

    ScanStateView {
        id: scan
        findingList: AppState.smartCare.findings
        groupByCategory: true
    }

    ScanStartPanel {
        anchors.centerIn: parent
        visible: scan.phase === "idle"
        module: root.module
        symbol: "sparkles"
        title: "Smart Care"
        text: Words.text("Scan your Mac for junk files\nand space-saving opportunities.")
        buttonIcon: "play.fill"
        onScan: AppState.smartCare.startScan()
    }

    ScanProgressPanel {
        anchors.centerIn: parent
        visible: scan.phase === "scanning"
        module: root.module
        progress: scan.progress
        text: Words.text("Analyzing your Mac...")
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
                    text: scan.itemCount + " items found — " + Status.fileBytes(scan.totalSize)
                    font: Theme.titleFont
                    color: Theme.primaryText
                }
                CleaningStatus {
                    Layout.fillWidth: true
                    cleaning: root.cleaning
                    caption: AppState.cleaning.caption
                    message: scan.message
                }
                RowLayout {
                    spacing: 12
                    Text {
                        text: scan.selectedCount + " selected — " + Status.fileBytes(scan.selectedSize)
                        font: Theme.captionFont
                        color: Theme.secondaryText
                    }
                    Repeater {
                        model: scan.safetyCounts
                        delegate: RowLayout {
                            required property var modelData
                            spacing: 4
                            SafetyBadge {
                                level: modelData.level
                                compact: true
                            }
                            Text {
                                text: modelData.count
                                font: Theme.captionFont
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }

            RowLayout {
                spacing: 12
                enabled: !AppState.cleaning.active
                opacity: enabled ? 1 : 0.5
                SecondaryButton {
                    objectName: "selectIndividuallyButton"
                    title: "Select Individually"
                    symbol: "hand.tap.fill"
                    onClicked: scan.setAllSelected(false)
                }
                SecondaryButton {
                    objectName: "protectedCleanButton"
                    title: "Protected Clean (" + Status.fileBytes(protectedSize) + ")"
                    // Read again whenever the findings change.
                    readonly property real protectedSize: (scan.count, scan.totalSize, AppState.smartCare.protectedCleanSize())
                    symbol: "shield.checkered"
                    help: "Cleans caches and files unused for 30+ days"
                    onClicked: {
                        AppState.smartCare.selectProtectedCleanItems()
                        if (scan.selectedCount > 0)
                            root.showConfirmation = true
                    }
                }
                GradientButton {
                    objectName: "fullCleanButton"
                    title: "Full Clean (" + Status.fileBytes(scan.totalSize) + ")"
                    icon: "sparkles"
                    gradientStart: Modules.gradientStart(root.module)
                    gradientEnd: Modules.gradientEnd(root.module)
                    onClicked: {
                        scan.setAllSelected(true)
                        if (scan.count > 0)
                            root.showConfirmation = true
                    }
                }
            }

            RowLayout {
                spacing: 6
                SymbolText {
                    symbol: "info.circle"
                    color: Theme.secondaryText
                }
                Text {
                    text: "Protected Clean removes only caches, logs, and files not opened in over 30 days."
                    font: Theme.captionFont
                    color: Theme.secondaryText
                }
            }

            FindingsList {
                Layout.fillWidth: true
                enabled: !AppState.cleaning.active
                view: scan
                module: root.module
                showUnusedTag: true
            }

            ScanAgainButton {
                enabled: !AppState.cleaning.active
                onClicked: AppState.smartCare.startScan()
            }
        }
    }

    ConfirmDialog {
        id: confirmation
        open: root.showConfirmation
        title: "Confirm Clean"
        message: "This will remove " + scan.selectedCount + " items (" + Status.fileBytes(scan.selectedSize)
                 + "). Caches are deleted permanently; user files are moved to Trash."
        confirmText: "Clean " + scan.selectedCount + " Items"
        onCancelled: root.showConfirmation = false
        onConfirmed: {
            root.showConfirmation = false
            AppState.smartCare.startClean()
        }
    }
}

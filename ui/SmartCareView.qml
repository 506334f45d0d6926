import QtQuick
import QtQuick.Layouts
import Nuvrel

// Smart Care: start panel, progress, or the grouped findings with Protected
// Clean, Full Clean and Select Individually.
Item {
    id: root
    readonly property int module: AppModule.SmartCare
    property bool showConfirmation: false
    // While this screen's clean runs, nothing here may change what it acts on.
    readonly property bool cleaning: AppState.cleaning.active && AppState.cleaning.module === root.module
    readonly property string confirmationMessage: confirmation.message
    readonly property string confirmationButton: confirmation.confirmText
    // Set by "Select Individually": the ticks are the user's own until another
    // button or a new scan chooses for them.
    property bool pickingByHand: false
    readonly property bool handPicked: pickingByHand && scan.selectedCount > 0
    // The user's ticks from before Full Clean or Protected Clean chose for
    // them (a list of ids), given back when the confirmation is cancelled;
    // null when there is nothing to give back.
    property var ticksBeforeClean: null
    // Ticks what choose ticks, keeping the user's own for Cancel.
    function tickForClean(choose) {
        ticksBeforeClean = scan.selectedIds()
        choose()
    }
    function restoreTicks() {
        if (ticksBeforeClean !== null)
            scan.setSelection(ticksBeforeClean)
        ticksBeforeClean = null
    }
    readonly property int phase: scan.phase
    onPhaseChanged: pickingByHand = false

    ScanStateView {
        id: scan
        findingList: AppState.smartCare.findings
        groupByCategory: true
    }

    ScanStartPanel {
        anchors.centerIn: parent
        visible: scan.phase === ScanPhase.Idle
        module: root.module
        symbol: "sparkles"
        title: "Smart Care"
        text: Words.text("Scan your Mac for junk files\nand space-saving opportunities.")
        buttonIcon: "play.fill"
        onScan: AppState.smartCare.startScan()
    }

    ScanProgressPanel {
        anchors.centerIn: parent
        visible: scan.phase === ScanPhase.Scanning
        module: root.module
        progress: scan.progress
        text: Words.text("Analyzing your Mac...")
        onStopRequested: AppState.smartCare.stop()
    }

    // The summary and actions scroll with the findings.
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
        showUnusedTag: true

        header: ColumnLayout {
            id: summary
            // The list creates its header outside this file's scope: the
            // screen and the findings are reached through the list.
            readonly property SmartCareView screen: ListView.view.parent as SmartCareView
            readonly property ScanStateView scan: (ListView.view as FindingsList).view
            width: ListView.view.width
            spacing: Theme.spacingLarge

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXXSmall
                Text {
                    Layout.fillWidth: true
                    text: Words.count(summary.scan.itemCount, "item", "items") + " found — " + Status.fileBytes(summary.scan.totalSize)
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
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.spacingRegular
                    Text {
                        text: summary.scan.selectedCount + " selected — " + Status.fileBytes(summary.scan.selectedSize) // qmllint disable type
                        font: Theme.captionFont
                        color: Theme.secondaryText
                    }
                    Repeater {
                        model: summary.scan.safetyCounts
                        delegate: RowLayout {
                            id: safetyCount
                            required property var modelData
                            spacing: Theme.spacingXXSmall
                            SafetyBadge {
                                level: safetyCount.modelData.level
                                compact: true
                            }
                            Text {
                                text: safetyCount.modelData.count
                                font: Theme.captionFont
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }

            // Wraps onto a second line where the screen is narrow.
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spacingRegular
                enabled: !AppState.cleaning.active
                opacity: enabled ? 1 : 0.5
                SecondaryButton {
                    objectName: "selectIndividuallyButton"
                    title: "Select Individually"
                    symbol: "hand.tap.fill"
                    onClicked: {
                        summary.scan.setAllSelected(false)
                        summary.screen.pickingByHand = true
                    }
                }
                SecondaryButton {
                    objectName: "protectedCleanButton"
                    title: "Protected Clean (" + Status.fileBytes(protectedSize) + ")"
                    // Read again whenever the findings change.
                    readonly property real protectedSize: (summary.scan.count, summary.scan.totalSize, AppState.smartCare.protectedCleanSize()) // qmllint disable type
                    symbol: "shield.checkered"
                    help: "Cleans caches and files unused for 30+ days"
                    onClicked: {
                        summary.screen.pickingByHand = false
                        summary.screen.tickForClean(() => AppState.smartCare.selectProtectedCleanItems())
                        if (summary.scan.selectedCount > 0)
                            summary.screen.showConfirmation = true
                        else
                            summary.screen.restoreTicks()
                    }
                }
                // Acts on the hand-made selection while there is one, else on everything.
                GradientButton {
                    objectName: "fullCleanButton"
                    title: summary.screen.handPicked
                           ? "Clean Selected (" + Status.fileBytes(summary.scan.selectedSize) + ")" // qmllint disable type
                           : "Full Clean (" + Status.fileBytes(summary.scan.totalSize) + ")"
                    icon: "sparkles"
                    gradientStart: Modules.gradientStart(summary.screen.module)
                    gradientEnd: Modules.gradientEnd(summary.screen.module)
                    onClicked: {
                        if (summary.screen.handPicked) {
                            summary.screen.showConfirmation = true
                        } else {
                            summary.screen.tickForClean(() => summary.scan.setAllSelected(true))
                            if (summary.scan.count > 0)
                                summary.screen.showConfirmation = true
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.spacingLarge
                spacing: Theme.spacingXSmall
                SymbolText {
                    Layout.alignment: Qt.AlignTop
                    symbol: "info.circle"
                    color: Theme.secondaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: "Protected Clean removes only caches, logs, and files not opened in over 30 days."
                    wrapMode: Text.Wrap
                    font: Theme.captionFont
                    color: Theme.secondaryText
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
                onClicked: AppState.smartCare.startScan()
            }
        }
    }

    ConfirmDialog {
        id: confirmation
        open: root.showConfirmation
        title: "Confirm Clean"
        message: "This will remove " + Words.count(scan.selectedCount, "item", "items") + " (" + Status.fileBytes(scan.selectedSize)
                 + "). Caches are deleted permanently; user files are moved to Trash."
        confirmText: "Clean " + Words.count(scan.selectedCount, "Item", "Items")
        onCancelled: {
            root.showConfirmation = false
            root.restoreTicks()
        }
        onConfirmed: {
            root.showConfirmation = false
            root.ticksBeforeClean = null
            AppState.smartCare.startClean()
        }
    }
}

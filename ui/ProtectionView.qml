import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Nuvrel

// The Protection module's screen: the security review's start page, its
// progress, and its findings by category with their actions.
Item {
    id: root
    objectName: "protectionView"

    property real shieldScale
    NumberAnimation on shieldScale { from: 0.85; to: 1.0; duration: 500; easing.type: Easing.OutBack }
    // The categories (Category values) whose sections are shown folded.
    property var collapsedCategories: ({})
    property bool showRemovalConfirmation: false
    property bool showIgnoredItems: false
    // The findings filter: only what is new or changed since the last review.
    property bool showChangedOnly: false
    readonly property list<int> removableCategories: [Category.LaunchAgent, Category.UnsignedApp,
        Category.BrowserExtension, Category.Quarantine]
    readonly property var categoryTooltips: ({
        [Category.LaunchAgent]: Words.text("Launch Agents run automatically when you log in. Unrecognized entries may point to hidden files or non-existent binaries."),
        [Category.UnsignedApp]: Words.text("macOS requires apps to be code-signed and notarized by Apple. Unsigned apps may have been tampered with. Consider reviewing apps you don't recognize."),
        [Category.BrowserExtension]: "Browser extensions can access your browsing data. Review any extensions you don't recognize and remove ones you no longer use.",
        [Category.Xprotect]: Words.text("XProtect is Apple's built-in protection system. It updates automatically but outdated definitions may reduce coverage."),
        [Category.Quarantine]: Words.text("Downloaded files should have a quarantine flag so macOS can check them before opening. Executables without this flag may have bypassed Gatekeeper."),
        [Category.ScheduledJob]: "Crontabs, cron folders, at jobs and systemd timers run programs on a schedule, without anyone logging in.",
        [Category.ShellStartup]: "Every terminal and login reads these files. A line that downloads, decodes or starts a program in the background runs each time.",
        [Category.SessionStartup]: "X session scripts, KDE start-up scripts, D-Bus services and systemd generators run as your session or the system starts.",
        [Category.NativeMessaging]: "A browser starts these programs when an extension asks for them by name.",
        [Category.DynamicLinker]: "A library preloaded here is loaded into every program that starts.",
        [Category.Access]: "SSH keys, sudo rules, root accounts, polkit rules and PAM decide who may log in or act as administrator.",
        [Category.SystemHook]: "udev rules, rc.local, login messages, APT hooks, network scripts, D-Bus services and boot-time kernel modules run as root on events of the system.",
        [Category.DeveloperTool]: "Git settings and Python start-up files can make every git command or Python program run something else too."
    })
    readonly property int tickedCount: AppState.protection.tickedRemovableCount

    function toggleCollapsed(category) {
        const folded = Object.assign({}, collapsedCategories)
        if (folded[category])
            delete folded[category]
        else
            folded[category] = true
        collapsedCategories = folded
    }

    // What the pages read: the loader makes them outside this file's scope.
    readonly property ScanStateView review: reviewState
    ScanStateView {
        id: reviewState
        findingList: AppState.protection.findings
        groupByCategory: true
    }

    Loader {
        id: page
        anchors.fill: parent
        sourceComponent: reviewState.phase === ScanPhase.Idle ? idlePage : reviewState.phase === ScanPhase.Scanning ? scanningPage : resultsPage
        onLoaded: fadeIn.restart()
        NumberAnimation {
            id: fadeIn
            target: page.item
            property: "opacity"
            from: 0; to: 1
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }

    Component {
        id: idlePage
        ProtectionIdlePage {
            id: idle
            readonly property ProtectionView screen: parent.parent as ProtectionView
            shieldScale: idle.screen.shieldScale
            onScan: AppState.protection.startScan()
        }
    }
    Component {
        id: scanningPage
        Item {
            id: scanning
            readonly property ProtectionView screen: parent.parent as ProtectionView
            Column {
                anchors.centerIn: parent
                spacing: Theme.spacingLarge
                ProgressRing {
                    anchors.horizontalCenter: parent.horizontalCenter
                    progress: scanning.screen.review.progress
                    gradientStart: Modules.gradientStart(AppModule.Protection)
                    gradientEnd: Modules.gradientEnd(AppModule.Protection)
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Scanning"
                    font: Theme.titleFont
                    color: Theme.primaryText
                }
                Text {
                    objectName: "stageLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppState.protection.scanLabel
                    font: Theme.bodyFont
                    color: Theme.secondaryText
                }
                SecondaryButton {
                    objectName: "stopScanButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    title: "Stop"
                    symbol: "xmark"
                    onClicked: AppState.protection.stop()
                }
            }
        }
    }
    Component {
        id: resultsPage
        ProtectionResults {
            id: results
            readonly property ProtectionView screen: parent.parent as ProtectionView
            review: results.screen.review
            removableCategories: results.screen.removableCategories
            categoryTooltips: results.screen.categoryTooltips
            collapsedCategories: results.screen.collapsedCategories
            tickedCount: results.screen.tickedCount
            marks: AppState.protection.changes.marks ?? ({}) // qmllint disable type
            markChanges: AppState.protection.changes.markChanges ?? ({}) // qmllint disable type
            firstReviewNote: AppState.protection.changes.firstReviewNote ?? "" // qmllint disable type
            nothingChangedNote: AppState.protection.changes.nothingChangedNote ?? "" // qmllint disable type
            removedHeading: AppState.protection.changes.removedHeading ?? "" // qmllint disable type
            removedEntries: AppState.protection.changes.removed ?? [] // qmllint disable type
            changedOnly: results.screen.showChangedOnly
            onChangedOnlyToggled: (changedOnly) => results.screen.showChangedOnly = changedOnly
            onToggleCollapsed: (category) => results.screen.toggleCollapsed(category)
            onShowIgnored: results.screen.showIgnoredItems = true
            onExportReport: results.screen.openExport()
            onRemoveSelected: results.screen.showRemovalConfirmation = true
            highPriority: AppState.protection.highPriorityCount
            toReview: AppState.protection.toReviewCount
            ignoredCount: AppState.protection.ignores.paths.length
            canOpenSoftwareUpdate: AppState.protection.actions.canOpenSoftwareUpdate
            onScanAgain: AppState.protection.startScan()
            onTrashItem: (itemId) => AppState.protection.actions.trash(itemId)
            onIgnoreItem: (itemId) => AppState.protection.actions.ignore(itemId)
            onOpenBrowserExtensionSettings: (browser) => AppState.protection.actions.openBrowserExtensionSettings(browser)
            onOpenSoftwareUpdate: AppState.protection.actions.openSoftwareUpdate()
        }
    }

    // The same alert, buttons in the same order, as the other screens'.
    ConfirmDialog {
        objectName: "removalConfirmation"
        open: root.showRemovalConfirmation
        title: "Confirm Removal"
        message: "This will move " + Words.count(root.tickedCount, "selected item", "selected items")
                 + " to the Trash. You can restore them from the Trash if needed."
        confirmText: "Remove " + Words.count(root.tickedCount, "Item", "Items")
        onCancelled: root.showRemovalConfirmation = false
        onConfirmed: {
            root.showRemovalConfirmation = false
            AppState.protection.trashSelectedItems()
        }
    }

    ProtectionIgnoredSheet {
        visible: root.showIgnoredItems
        onClosed: root.showIgnoredItems = false
        anchors.centerIn: parent
    }

    FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        title: "Export System Review Report"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Save"
        nameFilters: ["Plain text (*.txt)"]
        defaultSuffix: "txt"
        onAccepted: root.exportTo(selectedFile)
    }
    // Opens the save dialog in Documents, looked up afresh each time: not the
    // working folder, which is "/" for an app started with the session.
    function openExport() {
        const folder = UserFolders.documentsUrl()
        exportDialog.currentFolder = folder
        exportDialog.selectedFile = folder + "/Nuvrel-System-Review-Report.txt"
        exportDialog.open()
    }
    // What the last export wrote, or why it wrote nothing.
    property string exportOutcome: ""
    function exportTo(fileUrl) {
        const encoded = fileUrl.toString().replace(/^file:\/\//, "")
        let path = encoded
        try { path = decodeURIComponent(encoded) } catch (notUtf8) {}
        exportOutcome = AppState.protection.exportReport(fileUrl)
                ? "The report was saved to " + path + "."
                : "The report could not be saved to " + path + "."
    }
    SheetDialog {
        objectName: "exportOutcomeDialog"
        visible: root.exportOutcome !== ""
        onClosed: root.exportOutcome = ""
        anchors.centerIn: parent
        width: 380
        title: "Export Report"
        Text {
            objectName: "exportOutcomeText"
            width: parent.width
            wrapMode: Text.WrapAnywhere
            color: Theme.primaryText
            text: root.exportOutcome
        }
        footer: DialogButtonBox {
            background: null
            DialogButton {
                objectName: "exportOutcomeOk"
                text: "OK"
                focus: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }
}

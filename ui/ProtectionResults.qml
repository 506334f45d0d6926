import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The findings of a review: summary and actions, one section per category,
// "No Issues Found" when nothing is left, and the bar of the ticked-removal.
ColumnLayout {
    id: root
    required property ScanStateView review
    required property list<int> removableCategories
    required property var categoryTooltips
    required property var collapsedCategories
    required property int tickedCount
    // Since the last review: marks and their ReviewChange values by finding
    // id, the first review's note,
    // the line for a filter that keeps nothing, and the entries gone since
    // under their heading.
    required property var marks
    required property var markChanges
    required property string firstReviewNote
    required property string nothingChangedNote
    required property string removedHeading
    required property var removedEntries
    // Only what is new or changed since the last review.
    required property bool changedOnly
    // Caution and moderate findings, and the paths the review leaves out.
    required property int highPriority
    required property int toReview
    required property int ignoredCount
    // Whether the desktop has a software updater to open.
    required property bool canOpenSoftwareUpdate

    signal toggleCollapsed(int category)
    signal showIgnored()
    signal exportReport()
    signal removeSelected()
    signal changedOnlyToggled(bool changedOnly)
    signal scanAgain()
    signal trashItem(string itemId)
    signal ignoreItem(string itemId)
    signal openBrowserExtensionSettings(string browser)
    signal openSoftwareUpdate()

    readonly property bool hasIssues: highPriority + toReview > 0

    function group(category) {
        return review.groups.find(g => g.category === category) // qmllint disable type
    }
    // The rows a section shows: under the filter only the marked ones.
    function shownCount(category) {
        const found = group(category)
        if (!found)
            return 0
        return changedOnly ? found.ids.filter(id => !!marks[id]).length : found.count
    }
    readonly property bool nothingChanged: review.groups.every(g => !g.ids.some(id => !!marks[id])) // qmllint disable type

    spacing: Theme.spacingLarge

    // Where the summary would be squeezed, the actions go below it.
    GridLayout {
        id: header
        readonly property bool narrow: width - summarySymbol.implicitWidth - actions.implicitWidth
                                       - 2 * columnSpacing < 220
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingXXLarge
        Layout.leftMargin: Theme.spacingXXLarge
        Layout.rightMargin: Theme.spacingXXLarge
        columns: narrow ? 2 : 3
        columnSpacing: Theme.spacingRegular
        rowSpacing: Theme.spacingRegular

        SymbolText {
            id: summarySymbol
            objectName: "summarySymbol"
            symbol: root.hasIssues ? "shield.trianglebadge.exclamationmark.fill" : "checkmark.shield.fill"
            size: 36
            color: root.highPriority > 0 ? Theme.red : root.hasIssues ? Theme.orange : Theme.green
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingHairline
            RowLayout {
                spacing: Theme.spacingXSmall
                Text {
                    objectName: "summaryTitle"
                    // Information rows (safe ones) are no findings.
                    text: root.hasIssues ? Words.count(root.highPriority + root.toReview, "Finding", "Findings") : "All Clear"
                    font: Theme.titleFont
                    color: Theme.primaryText
                }
                InfoTooltip {
                    text: Words.text("Nuvrel checks for suspicious startup items, unsigned apps, browser extensions, and system security status. This is an informational audit, not antivirus software.")
                }
            }
            Text {
                objectName: "firstReviewNote"
                visible: root.firstReviewNote.length > 0
                text: root.firstReviewNote
                font: Theme.captionFont
                color: Theme.secondaryText
            }
            RowLayout {
                visible: root.hasIssues
                spacing: Theme.spacingRegular
                Text {
                    visible: root.highPriority > 0
                    text: root.highPriority + " high priority"
                    font: Theme.captionFont
                    color: Theme.red
                }
                Text {
                    visible: root.toReview > 0
                    text: root.toReview + " to review"
                    font: Theme.captionFont
                    color: Theme.orange
                }
            }
        }
        RowLayout {
            id: actions
            Layout.columnSpan: header.narrow ? 2 : 1
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            spacing: Theme.spacingRegular
            Button {
                objectName: "ignoredButton"
                visible: root.ignoredCount > 0
                flat: true
                text: "Ignored (" + root.ignoredCount + ")"
                onClicked: root.showIgnored()
            }
            IconButton {
                objectName: "exportButton"
                symbol: "square.and.arrow.up"
                help: "Export Report"
                onClicked: root.exportReport()
            }
            GradientButton {
                objectName: "scanAgainButton"
                title: "Scan Again"
                icon: "arrow.clockwise"
                gradientStart: Modules.gradientStart(AppModule.Protection)
                gradientEnd: Modules.gradientEnd(AppModule.Protection)
                onClicked: root.scanAgain()
            }
        }
    }

    SegmentedPicker {
        objectName: "changeFilter"
        // Only against a last review: at the first one everything is new.
        visible: root.removedHeading.length > 0
        Layout.leftMargin: Theme.spacingXXLarge
        Layout.rightMargin: Theme.spacingXXLarge
        title: "Show"
        options: [{ text: "All Findings" }, { text: "New or Changed" }]
        currentIndex: root.changedOnly ? 1 : 0
        onActivated: index => root.changedOnlyToggled(index === 1)
    }

    Text {
        objectName: "nothingChangedNote"
        visible: root.changedOnly && root.nothingChanged && root.review.count > 0
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingXXLarge
        Layout.rightMargin: Theme.spacingXXLarge
        wrapMode: Text.WordWrap
        text: root.nothingChangedNote
        font: Theme.bodyFont
        color: Theme.secondaryText
    }

    ListView {
        objectName: "findingsList"
        visible: root.review.count > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Theme.spacingXXLarge
        Layout.rightMargin: Theme.spacingXXLarge
        clip: true
        model: root.review.findings
        section.property: "category"
        // The list creates its sections, rows and footer outside this
        // file's scope: they reach the results through the list.
        // A plain item: the list hands a header it takes from its cache a new
        // section only through the context, which it gives no delegate with
        // required properties of its own.
        section.delegate: Item {
            id: sectionHeader
            readonly property ProtectionResults results: ListView.view.parent as ProtectionResults
            // The section's Category value, which the list gives as text.
            readonly property int sectionCategory: Number(section) // qmllint disable unqualified
            // ListView shows every section header itself: folded away
            // instead of hidden.
            readonly property bool shown: sectionButton.count > 0
            width: ListView.view.width
            height: shown ? sectionButton.implicitHeight : 0

            ProtectionSectionHeader {
                id: sectionButton
                anchors.fill: parent
                opacity: sectionHeader.shown ? 1 : 0
                enabled: sectionHeader.shown
                group: sectionHeader.results.group(sectionHeader.sectionCategory)
                count: sectionHeader.results.shownCount(sectionHeader.sectionCategory)
                collapsed: !!sectionHeader.results.collapsedCategories[sectionHeader.sectionCategory]
                removable: sectionHeader.results.removableCategories.includes(sectionHeader.sectionCategory) // qmllint disable type
                tooltip: sectionHeader.results.categoryTooltips[sectionHeader.sectionCategory] ?? ""
                onToggleCollapsed: sectionHeader.results.toggleCollapsed(sectionHeader.sectionCategory)
                onSelectAll: (ids, selected) => sectionHeader.results.review.setSelected(ids, selected)
            }
        }
        delegate: ProtectionRow {
            id: row
            readonly property ProtectionResults results: ListView.view.parent as ProtectionResults
            width: ListView.view.width
            review: row.results.review
            removable: row.results.removableCategories.includes(category) // qmllint disable type
            collapsed: !!row.results.collapsedCategories[category]
            mark: row.results.marks[itemId] ?? ""
            change: row.results.markChanges[itemId] ?? ReviewChange.Unchanged
            filteredOut: row.results.changedOnly && mark.length === 0
            canOpenSoftwareUpdate: row.results.canOpenSoftwareUpdate
            onTrashRequested: row.results.trashItem(itemId)
            onIgnoreRequested: row.results.ignoreItem(itemId)
            onBrowserSettingsRequested: (browser) => row.results.openBrowserExtensionSettings(browser)
            onSoftwareUpdateRequested: row.results.openSoftwareUpdate()
        }
        footer: ProtectionRemovedList {
            id: removed
            readonly property ProtectionResults results: ListView.view.parent as ProtectionResults
            width: ListView.view.width
            heading: removed.results.removedHeading
            entries: removed.results.removedEntries
        }
    }

    Item {
        objectName: "noIssues"
        visible: root.review.count === 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        Column {
            anchors.centerIn: parent
            width: Math.min(460, parent.width - 48)
            spacing: Theme.spacingRegular
            SymbolText {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "checkmark.shield.fill"
                size: 48
                color: Theme.green
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "No Issues Found"
                font: Theme.titleFont
                color: Theme.primaryText
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: Words.text("No suspicious launch agents, unsigned apps, unrecognized browser extensions, or missing quarantine flags were detected. XProtect definitions are up to date.")
                font: Theme.bodyFont
                color: Theme.secondaryText
            }
        }
    }

    Rectangle {
        objectName: "removalBar"
        visible: root.tickedCount > 0
        Layout.fillWidth: true
        implicitHeight: 56
        color: Theme.cardBackground
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingXXLarge
            anchors.rightMargin: Theme.spacingXXLarge
            Text {
                text: root.tickedCount + " selected"
                font: Theme.bodyFont
                color: Theme.secondaryText
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "removeSelectedButton"
                onClicked: root.removeSelected()
                contentItem: Row {
                    spacing: Theme.spacingXSmall
                    SymbolText { symbol: "trash.fill"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: "Remove " + root.tickedCount + " Selected"
                        color: "white"
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle { radius: Theme.radiusRegular; color: Theme.red; implicitHeight: 32 }
            }
        }
    }
}

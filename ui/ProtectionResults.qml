import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The findings of a review: summary and actions, one section per category,
// "No Issues Found" when nothing is left, and the bar of the ticked-removal.
ColumnLayout {
    id: root
    required property ScanStateView review
    required property var removableCategories
    required property var categoryTooltips
    required property var collapsedCategories
    required property int tickedCount

    signal toggleCollapsed(string category)
    signal showIgnored()
    signal exportReport()
    signal removeSelected()

    readonly property int highPriority: AppState.protection.highPriorityCount
    readonly property int toReview: AppState.protection.toReviewCount
    readonly property bool hasIssues: highPriority + toReview > 0

    function group(category) {
        return review.groups.find(g => g.name === category)
    }

    spacing: 16

    // Clear of the appearance and settings buttons over the top-right corner.
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 56
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        spacing: 12

        SymbolText {
            objectName: "summarySymbol"
            symbol: root.hasIssues ? "shield.trianglebadge.exclamationmark.fill" : "checkmark.shield.fill"
            size: 36
            color: root.highPriority > 0 ? Theme.red : root.hasIssues ? Theme.orange : Theme.green
        }
        ColumnLayout {
            spacing: 2
            RowLayout {
                spacing: 6
                Text {
                    objectName: "summaryTitle"
                    text: root.hasIssues ? root.review.itemCount + " Findings" : "All Clear"
                    font: Theme.titleFont
                    color: Theme.primaryText
                }
                InfoTooltip {
                    text: "Nuvrel checks for suspicious startup items, unsigned apps, browser extensions, and system security status. This is an informational audit, not antivirus software."
                }
            }
            RowLayout {
                visible: root.hasIssues
                spacing: 12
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
        Item { Layout.fillWidth: true }
        Button {
            objectName: "ignoredButton"
            visible: AppState.protection.ignoredPaths.length > 0
            flat: true
            text: "Ignored (" + AppState.protection.ignoredPaths.length + ")"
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
            gradientStart: Modules.gradientStart(2)
            gradientEnd: Modules.gradientEnd(2)
            onClicked: AppState.protection.startScan()
        }
    }

    ListView {
        objectName: "findingsList"
        visible: root.review.count > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        clip: true
        model: root.review.findings
        section.property: "categoryName"
        section.delegate: ProtectionSectionHeader {
            required property string section
            width: ListView.view.width
            category: section
            group: root.group(section)
            collapsed: !!root.collapsedCategories[section]
            removable: root.removableCategories.includes(section)
            tooltip: root.categoryTooltips[section] ?? ""
            onToggleCollapsed: root.toggleCollapsed(section)
            onSelectAll: (ids, selected) => root.review.setSelected(ids, selected)
        }
        delegate: ProtectionRow {
            width: ListView.view.width
            review: root.review
            removable: root.removableCategories.includes(categoryName)
            collapsed: !!root.collapsedCategories[categoryName]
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
            spacing: 12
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
            anchors.leftMargin: 24
            anchors.rightMargin: 24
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
                    spacing: 6
                    SymbolText { symbol: "trash.fill"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: "Remove " + root.tickedCount + " Selected"
                        color: "white"
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle { radius: 8; color: Theme.red; implicitHeight: 32 }
            }
        }
    }
}

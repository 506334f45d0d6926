import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The tray panel's content: the one-glance verdict, four status cards, one
// recommendation and a footer. It keeps nothing of its own: every figure is
// read live from the state and the performance monitor.
Rectangle {
    id: root
    readonly property PerformanceMonitor monitor: AppState.monitors.performance
    readonly property string healthStatus: Health.status(AppState.monitors.disk.free, monitor.memoryPressure, // qmllint disable type
                                                         AppState.monitors.battery.healthRating)
    readonly property var recommendation: Health.recommendation(AppState.monitors.disk.free, monitor.memoryPressure, // qmllint disable type
                                                                AppState.monitors.battery.healthRating)
    readonly property color pressureColor: Status.pressureColor(monitor.memoryPressure)

    // openModule opens the main window on an AppModule; openMainWindow
    // keeps the selected one.
    signal openModule(int module)
    signal openMainWindow()
    signal openSettings()

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 32
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.rgba(0.15, 0.08, 0.35, 1) }
        GradientStop { position: 0.5; color: Qt.rgba(0.10, 0.06, 0.28, 1) }
        GradientStop { position: 1; color: Qt.rgba(0.06, 0.04, 0.20, 1) }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingRegular

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: Theme.spacingXXSmall
                RowLayout {
                    spacing: Theme.spacingXSmall
                    Rectangle {
                        objectName: "statusDot"
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: Theme.radiusSmall
                        color: Health.statusColor(root.healthStatus)
                    }
                    Text {
                        objectName: "healthStatusText"
                        text: Words.text("Mac Health") + ": " + root.healthStatus
                        font.pixelSize: Theme.fontSizeButton
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                Text {
                    objectName: "computerName"
                    text: Health.computerName()
                    font.pixelSize: Theme.fontSizeCaption
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }
            Item { Layout.fillWidth: true }
            SymbolText { symbol: "macbook"; size: 28; color: Qt.rgba(1, 1, 1, 0.5) }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: Theme.spacingMedium
            rowSpacing: Theme.spacingMedium

            MenuBarCard {
                objectName: "diskCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                icon: "internaldrive"
                title: Words.diskTitle()
                iconColor: Theme.blue
                Rectangle {
                    id: diskTrack
                    Layout.fillWidth: true
                    implicitHeight: 4
                    radius: Theme.radiusXSmall
                    color: Qt.rgba(1, 1, 1, 0.15)
                    Rectangle {
                        objectName: "diskBarFill"
                        height: parent.height
                        radius: Theme.radiusXSmall
                        width: diskTrack.width * Status.diskBarFill(AppState.monitors.disk.total, AppState.monitors.disk.free) // qmllint disable type
                        color: Status.diskBarColor(AppState.monitors.disk.total, AppState.monitors.disk.free) // qmllint disable type
                    }
                }
                Text {
                    objectName: "freeSpaceText"
                    text: Status.freeSpaceText(AppState.monitors.disk.free) // qmllint disable type
                    font.pixelSize: Theme.fontSizeMini
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                QuickActionButton {
                    objectName: "cleanUpButton"
                    Layout.fillWidth: true
                    text: "Clean Up"
                    onClicked: root.openModule(AppModule.Cleanup)
                }
            }

            MenuBarCard {
                objectName: "memoryCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                icon: "memorychip"
                title: "Memory"
                iconColor: Theme.purple
                RowLayout {
                    spacing: Theme.spacingXSmall
                    Rectangle { implicitWidth: 6; implicitHeight: 6; radius: height / 2; color: root.pressureColor }
                    Text {
                        objectName: "pressureText"
                        text: root.monitor.memoryPressure
                        font.pixelSize: Theme.fontSizeMini
                        font.weight: Font.Medium
                        color: root.pressureColor
                    }
                }
                Text {
                    objectName: "memoryUsedText"
                    text: Status.wholePercent(root.monitor.memoryUsage) + " used"
                    font.pixelSize: Theme.fontSizeMini
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                QuickActionButton {
                    objectName: "viewMemoryButton"
                    Layout.fillWidth: true
                    text: "View Memory"
                    onClicked: root.openModule(AppModule.Performance)
                }
            }

            MenuBarCard {
                objectName: "batteryCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                icon: Status.batteryCardIcon(AppState.monitors.battery.isCharging)
                title: "Battery"
                iconColor: Status.batteryCardColor(AppState.monitors.battery.level)
                Text {
                    objectName: "batteryFigure"
                    visible: AppState.monitors.battery.level >= 0
                    text: AppState.monitors.battery.level + "%"
                    font.pixelSize: Theme.fontSizeTitle2
                    font.weight: Font.Bold
                    color: "white"
                }
                Text {
                    objectName: "batteryStateText"
                    visible: AppState.monitors.battery.level >= 0
                    text: AppState.monitors.battery.isCharging ? "Charging" : "On Battery"
                    font.pixelSize: Theme.fontSizeMini
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                Text {
                    objectName: "noBatteryText"
                    visible: AppState.monitors.battery.level < 0
                    text: "No Battery"
                    font.pixelSize: Theme.fontSizeFootnote
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
            }

            MenuBarCard {
                objectName: "cpuCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                icon: "cpu"
                title: "CPU"
                iconColor: Status.cpuColor(root.monitor.cpuUsage)
                Text {
                    objectName: "cpuFigure"
                    text: Status.wholePercent(root.monitor.cpuUsage)
                    font.pixelSize: Theme.fontSizeTitle2
                    font.weight: Font.Bold
                    color: "white"
                }
                Text {
                    text: "Load"
                    font.pixelSize: Theme.fontSizeMini
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: advice.implicitHeight + 24
            radius: Theme.radiusLarge
            color: Qt.rgba(1, 1, 1, 0.08)
            ColumnLayout {
                id: advice
                anchors.fill: parent
                anchors.margins: Theme.spacingRegular
                spacing: Theme.spacingSmall
                Text {
                    text: "Today's Recommendation"
                    font.pixelSize: Theme.fontSizeFootnote
                    font.weight: Font.DemiBold
                    font.capitalization: Font.AllUppercase
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    Text {
                        objectName: "recommendationText"
                        Layout.fillWidth: true
                        text: root.recommendation.message
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.fontSizeCallout
                        font.weight: Font.Medium
                        color: "white"
                    }
                    RecommendationButton {
                        objectName: "recommendationButton"
                        text: root.recommendation.button
                        onClicked: root.openModule(root.recommendation.module)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            AbstractButton {
                id: openButton
                objectName: "openNuvrelButton"
                hoverEnabled: true
                text: "Open Nuvrel"
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.name: text
                onClicked: root.openMainWindow()
                background: Item {
                    FocusRing {
                        visible: openButton.visualFocus
                        cornerRadius: Theme.radiusSmall
                    }
                }
                contentItem: Row {
                    spacing: Theme.spacingXSmall
                    SymbolText {
                        symbol: "sparkle"
                        size: 12
                        color: Qt.rgba(1, 1, 1, openButton.hovered ? 1 : 0.8)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: openButton.text
                        font.pixelSize: Theme.fontSizeCaption
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, openButton.hovered ? 1 : 0.8)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: gearButton
                objectName: "panelSettingsButton"
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.name: "Settings"
                onClicked: root.openSettings()
                background: Item {
                    FocusRing {
                        visible: gearButton.visualFocus
                        cornerRadius: Theme.radiusSmall
                    }
                }
                contentItem: SymbolText {
                    symbol: "gear"
                    size: 13
                    color: Qt.rgba(1, 1, 1, gearButton.hovered ? 0.8 : 0.5)
                }
            }
        }
    }
}

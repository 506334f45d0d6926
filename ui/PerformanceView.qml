import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// Live processor load and memory use as two rings, the memory pressure and
// the startup disk. While shown it samples on a 2-second timer of its own,
// on top of the start-up timer that never stops.
Item {
    id: root
    readonly property PerformanceMonitor monitor: AppState.monitors.performance
    readonly property TopProcesses processes: AppState.monitors.topProcesses

    // One list of processes: each name with its processor share or memory.
    component ProcessColumn: ColumnLayout {
        id: processColumn
        required property string title
        required property string listName
        required property var entries
        required property bool byCpu
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        spacing: Theme.spacingXSmall
        Text {
            text: processColumn.title
            font: Theme.headlineFont
            color: Theme.primaryText
        }
        Repeater {
            objectName: processColumn.listName
            // Each name with its figure, made here: the rows see only their own entry.
            model: processColumn.entries.map(entry => ({ // qmllint disable type
                name: entry.name,
                figure: processColumn.byCpu ? Status.decimalPercent(entry.cpu) : Status.memoryBytes(entry.memory)
            }))
            delegate: RowLayout {
                id: processRow
                required property var modelData
                objectName: "processRow"
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: processRow.modelData.name
                    elide: Text.ElideRight
                    font: Theme.bodyFont
                    color: Theme.primaryText
                }
                Text {
                    objectName: "processFigure"
                    text: processRow.modelData.figure
                    font: Theme.bodyFont
                    color: Theme.secondaryText
                }
            }
        }
    }
    readonly property color pressureColor: Status.pressureColor(monitor.memoryPressure)

    // Shown: on screen in a window that is itself shown. The screen's timer
    // follows, and only a timer this screen started is ever stopped.
    readonly property bool shown: visible && Window.window !== null && Window.window.visible
    property bool sampling: false
    function followShown() {
        if (shown && !sampling) {
            sampling = true
            monitor.startMonitoring()
        } else if (!shown && sampling) {
            sampling = false
            monitor.stopMonitoring()
        }
    }
    onShownChanged: followShown()
    // Read only while the screen shows them.
    Binding {
        target: root.processes
        property: "active"
        value: root.shown
    }

    Component.onCompleted: followShown()
    Component.onDestruction: {
        if (sampling)
            monitor.stopMonitoring()
        processes.active = false
    }

    // Scrolls where the window is too low for the gauges and both cards.
    Flickable {
        id: page
        anchors.fill: parent
        contentHeight: content.implicitHeight + 2 * Theme.spacingHuge
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: Theme.spacingHuge
            y: Theme.spacingHuge
            width: page.width - 2 * Theme.spacingHuge
            spacing: Theme.spacingXXLarge

            ModuleHeader {
                Layout.alignment: Qt.AlignHCenter
                module: AppModule.Performance
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingLarge
                spacing: Theme.spacingHuge
                PerformanceGauge {
                    objectName: "cpuGauge"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    progress: root.monitor.cpuUsage / 100
                    title: "CPU"
                    caption: Status.decimalPercent(root.monitor.cpuUsage)
                }
                PerformanceGauge {
                    objectName: "memoryGauge"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    progress: root.monitor.memoryUsage / 100
                    title: "Memory"
                    caption: Status.memoryBytes(root.monitor.memoryUsed) + " / " // qmllint disable type
                             + Status.memoryBytes(root.monitor.memoryTotal)
                }
            }

            InfoCard {
                Layout.fillWidth: true
                RowLayout {
                    spacing: Theme.spacingRegular
                    SymbolText {
                        objectName: "pressureIcon"
                        symbol: "memorychip"
                        size: 20
                        color: root.pressureColor
                    }
                    ColumnLayout {
                        spacing: Theme.spacingHairline
                        Text {
                            text: "Memory Pressure"
                            font: Theme.headlineFont
                            color: Theme.primaryText
                        }
                        Text {
                            objectName: "pressureText"
                            text: root.monitor.memoryPressure
                            font: Theme.bodyFont
                            color: root.pressureColor
                        }
                    }
                }
            }

            // What uses the processor and the memory: names and figures only,
            // nothing here acts on a process.
            InfoCard {
                Layout.fillWidth: true
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingHuge
                    ProcessColumn {
                        title: "Top Processor Use"
                        listName: "cpuProcesses"
                        entries: root.processes.byCpu
                        byCpu: true
                    }
                    ProcessColumn {
                        title: "Top Memory Use"
                        listName: "memoryProcesses"
                        entries: root.processes.byMemory
                        byCpu: false
                    }
                }
            }

            InfoCard {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    Text {
                        text: "Disk Space"
                        font: Theme.headlineFont
                        color: Theme.primaryText
                    }
                    StorageBar {
                        objectName: "diskBar"
                        Layout.fillWidth: true
                        used: AppState.monitors.disk.total - AppState.monitors.disk.free // qmllint disable type
                        total: AppState.monitors.disk.total // qmllint disable type
                        barHeight: 24
                        showLabels: true
                    }
                }
            }
        }
    }
}

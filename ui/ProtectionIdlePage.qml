pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Nuvrel

// The Protection screen before the first review: what it checks, and "Scan".
Item {
    id: root
    property real shieldScale: 1.0

    signal scan()

    readonly property var checks: [
        { symbol: "gearshape.2.fill", text: Words.text("Suspicious Launch Agents & Daemons") },
        { symbol: "xmark.app.fill", text: Words.text("Unsigned or modified applications") },
        { symbol: "puzzlepiece.extension.fill", text: "Browser extension audit" },
        { symbol: "shield.checkered", text: Words.text("XProtect definition status") },
        { symbol: "lock.open.fill", text: Words.text("Quarantine flag verification") },
        { symbol: "clock.fill", text: "Scheduled jobs, start-up files, access and system hooks" }
    ]

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Theme.spacingLarge

        SymbolText {
            Layout.alignment: Qt.AlignHCenter
            symbol: "shield.lefthalf.filled"
            size: 64
            color: Modules.color(AppModule.Protection)
            scale: root.shieldScale
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Protection"
            font: Theme.largeTitleFont
            color: Theme.primaryText
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: Words.text("Review your Mac's configuration:")
            font: Theme.bodyFont
            color: Theme.secondaryText
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.spacingSmall
            Repeater {
                model: root.checks
                delegate: RowLayout {
                    required property var modelData
                    spacing: Theme.spacingMedium
                    SymbolText {
                        Layout.preferredWidth: 20
                        symbol: parent.modelData.symbol
                        size: 16
                        color: Modules.color(AppModule.Protection)
                    }
                    Text {
                        text: parent.modelData.text
                        font: Theme.bodyFont
                        color: Theme.primaryText
                    }
                }
            }
        }
        GradientButton {
            objectName: "scanButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.spacingSmall
            title: "Scan"
            icon: "play.fill"
            gradientStart: Modules.gradientStart(AppModule.Protection)
            gradientEnd: Modules.gradientEnd(AppModule.Protection)
            onClicked: root.scan()
        }
    }
}

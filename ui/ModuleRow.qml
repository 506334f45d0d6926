import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// One module in the sidebar: gradient tile with the symbol, title, and a
// spinner while the module is busy. Emits `chosen` when clicked. A tab
// button, so that assistive technology tells which module is selected.
TabButton {
    id: root
    required property int module
    required property string title
    required property string symbol
    required property color gradientStart
    required property color gradientEnd
    required property color moduleColor
    required property bool busy
    required property bool selected

    signal chosen(int module)

    hoverEnabled: true
    implicitHeight: 44
    scale: hovered && !selected ? 1.02 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.rowAnimation; easing.type: Easing.OutBack; easing.overshoot: 0.5 } }
    onClicked: chosen(module)
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: title
    Accessible.description: busy ? "Busy" : ""
    // Bound, not toggled: the caller says which one is selected, and as a
    // tab among others a click never unchecks it.
    checked: selected
    padding: 0
    Accessible.checkable: true
    Accessible.checked: checked

    background: Rectangle {
        objectName: "rowBackground"
        radius: Theme.radiusRegular
        color: root.selected ? Qt.rgba(root.moduleColor.r, root.moduleColor.g, root.moduleColor.b, 0.12)
                             : root.hovered ? Theme.hoverFill : "transparent"
        border.width: root.hovered ? 1 : 0
        border.color: Qt.rgba(0, 0, 0, 0.05)
        Behavior on color { ColorAnimation { duration: Theme.rowAnimation } }
        FocusRing {
            visible: root.visualFocus
            anchors.margins: 0
        }
    }
    contentItem: RowLayout {
        spacing: Theme.spacingRegular
        GradientRect {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.leftMargin: Theme.spacingSmall
            radius: Theme.radiusRegular
            startColor: root.gradientStart
            endColor: root.gradientEnd
            SymbolText {
                anchors.centerIn: parent
                symbol: root.symbol
                size: 16
                font.weight: Font.DemiBold
                color: "white"
            }
        }
        Text {
            objectName: "rowTitle"
            Layout.fillWidth: true
            text: root.title
            font.pixelSize: Theme.fontSizeCallout
            font.weight: root.selected ? Font.DemiBold : Font.Normal
            color: root.selected ? Theme.primaryText : Theme.secondaryText
            elide: Text.ElideRight
        }
        Spinner {
            objectName: "rowBusy"
            Layout.rightMargin: Theme.spacingSmall
            size: 14
            visible: root.busy
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Nuvrel

// A row of mutually exclusive segments; each option is { text } or
// { text, symbol }. The chosen index is `currentIndex`.
Rectangle {
    id: root
    required property var options
    property int currentIndex: 0
    // Names the picker for assistive technology.
    property string title: ""

    signal activated(int index)

    implicitHeight: 30
    implicitWidth: segments.implicitWidth + 4
    radius: Theme.radiusRegular
    color: Theme.track
    Accessible.role: Accessible.PageTabList
    Accessible.name: title

    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: Theme.spacingHairline
        spacing: Theme.spacingHairline
        Repeater {
            model: root.options
            delegate: Rectangle {
                id: segment
                required property var modelData
                required property int index
                readonly property bool chosen: index === root.currentIndex
                readonly property string glyphName: modelData.symbol || ""
                function choose() {
                    root.currentIndex = segment.index
                    root.activated(segment.index)
                }
                objectName: "segment-" + modelData.text
                activeFocusOnTab: true
                Keys.onSpacePressed: choose()
                Keys.onReturnPressed: choose()
                Keys.onEnterPressed: choose()
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.text
                Accessible.checkable: true
                Accessible.checked: chosen
                Accessible.focusable: true
                Accessible.onPressAction: choose()
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: label.implicitWidth + 24
                radius: Theme.radiusMedium
                color: chosen ? Theme.cardBackground : hover.hovered ? Theme.hoverFill : "transparent"
                border.color: chosen ? Theme.divider : "transparent"
                Row {
                    id: label
                    anchors.centerIn: parent
                    spacing: Theme.spacingXXSmall
                    SymbolText {
                        visible: segment.glyphName !== ""
                        symbol: segment.glyphName
                        size: 13
                        color: Theme.primaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: segment.modelData.text
                        font.pixelSize: Theme.fontSizeCallout
                        font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                        color: Theme.primaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                FocusRing {
                    visible: segment.activeFocus
                    cornerRadius: segment.radius
                }
                HoverHandler { id: hover }
                TapHandler { onTapped: segment.choose() }
            }
        }
    }
}

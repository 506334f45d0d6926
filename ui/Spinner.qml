import QtQuick
import QtQuick.Shapes
import Nuvrel

// A small indeterminate progress indicator: an open ring turning while shown.
Item {
    id: root
    property real size: 16
    property color color: Theme.secondaryText

    implicitWidth: size
    implicitHeight: size

    Shape {
        id: ring
        anchors.fill: parent
        ShapePath {
            strokeColor: root.color
            strokeWidth: Math.max(2, root.size / 8)
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: root.size / 2 - 2
                radiusY: root.size / 2 - 2
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible
        }
    }
}

import QtQuick
import QtQuick.Shapes
import Nuvrel

// A photo's thumbnail, loaded in the background from the thumbnail cache
// (asked at twice the side, for sharp pixels), cropped to fill the tile and
// rounded at the corners. A placeholder shows until it is ready, and stays
// when the file has no thumbnail.
Item {
    id: root
    // A URL made by the model for the file ("image://thumbnail/…").
    required property url source
    property int side: 140
    property real radius: Theme.radiusRegular
    // What lies behind the tile: its rounded corners are cut in this colour.
    property color backgroundColor: Theme.cardBackground
    readonly property bool ready: image.status === Image.Ready

    implicitWidth: side
    implicitHeight: side

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.track
        visible: !root.ready
        SymbolText {
            anchors.centerIn: parent
            symbol: "photo"
            size: Math.max(12, Math.min(root.width, root.height) / 3)
            color: Theme.tertiaryText
        }
    }
    Image {
        id: image
        anchors.fill: parent
        asynchronous: true
        source: root.source
        sourceSize: Qt.size(root.side * 2, root.side * 2) // qmllint disable type
        fillMode: Image.PreserveAspectCrop
        visible: root.ready
        clip: true
    }
    // The corners outside a rounded rectangle, painted over the image.
    Shape {
        anchors.fill: parent
        visible: root.ready && root.radius > 0
        ShapePath {
            id: corners
            readonly property real w: root.width
            readonly property real h: root.height
            readonly property real r: Math.min(root.radius, w / 2, h / 2)
            fillColor: root.backgroundColor
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            startX: 0; startY: 0
            PathLine { x: corners.w; y: 0 }
            PathLine { x: corners.w; y: corners.h }
            PathLine { x: 0; y: corners.h }
            PathLine { x: 0; y: 0 }
            PathMove { x: corners.r; y: 0 }
            PathLine { x: corners.w - corners.r; y: 0 }
            PathArc { x: corners.w; y: corners.r; radiusX: corners.r; radiusY: corners.r }
            PathLine { x: corners.w; y: corners.h - corners.r }
            PathArc { x: corners.w - corners.r; y: corners.h; radiusX: corners.r; radiusY: corners.r }
            PathLine { x: corners.r; y: corners.h }
            PathArc { x: 0; y: corners.h - corners.r; radiusX: corners.r; radiusY: corners.r }
            PathLine { x: 0; y: corners.r }
            PathArc { x: corners.r; y: 0; radiusX: corners.r; radiusY: corners.r }
        }
    }
}

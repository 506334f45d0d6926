import QtQuick
import Nuvrel

// A ring that fills clockwise from the top with a gradient, with the
// percentage in the middle and an optional label under it.
Item {
    id: root
    required property real progress
    required property color gradientStart
    required property color gradientEnd
    property real size: 150
    property real lineWidth: 12
    property string label: ""

    // The drawn progress eases towards the real one.
    property real shownProgress: progress
    Behavior on shownProgress { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }

    implicitWidth: size
    implicitHeight: size

    Canvas {
        id: ring
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = (root.size - root.lineWidth) / 2
            const c = root.size / 2
            ctx.lineWidth = root.lineWidth
            ctx.strokeStyle = Theme.track
            ctx.beginPath()
            ctx.arc(c, c, r, 0, 2 * Math.PI)
            ctx.stroke()
            const trimmed = Math.max(0, Math.min(root.shownProgress, 1))
            if (trimmed <= 0)
                return
            const fill = ctx.createLinearGradient(0, 0, root.size, root.size)
            fill.addColorStop(0, root.gradientStart)
            fill.addColorStop(1, root.gradientEnd)
            ctx.strokeStyle = fill
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(c, c, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * trimmed)
            ctx.stroke()
        }
    }
    onShownProgressChanged: ring.requestPaint()
    onGradientStartChanged: ring.requestPaint()
    onGradientEndChanged: ring.requestPaint()

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacingXXSmall
        Text {
            objectName: "percentText"
            anchors.horizontalCenter: parent.horizontalCenter
            // Inside the ring: a wide figure ("100%") shrinks to fit.
            width: root.size - 2 * root.lineWidth - 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            text: Status.progressText(root.progress)
            font: Theme.displayFont
            color: Theme.primaryText
        }
        Text {
            objectName: "ringLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.label.length > 0
            text: root.label
            font: Theme.captionFont
            color: Theme.secondaryText
        }
    }
}

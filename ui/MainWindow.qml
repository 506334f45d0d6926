import QtQuick
import Nuvrel

NuvrelWindow {
    id: window
    width: 1000
    height: 650
    minimumWidth: 760
    minimumHeight: 520
    title: "Nuvrel"

    ContentView {
        id: content
        objectName: "contentView"
        anchors.fill: parent
    }
    // Every time the window comes up, the stored appearance wins. (The
    // visibility signal also reports hide/show made from C++.)
    property bool wasHidden: true
    onVisibilityChanged: (visibility) => {
        const shown = visibility !== Window.Hidden
        if (shown && wasHidden)
            AppState.appearance.restore()
        wasHidden = !shown
    }
}

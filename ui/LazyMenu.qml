import QtQuick

// A context menu built the first time it is asked for, so that a list of
// many rows keeps no menu per row. Give it the menu as sourceComponent.
Loader {
    id: root
    active: false

    // Where the focus goes back when a menu opened from the keyboard closes.
    property Item returnFocusTo: null

    // Takes Menu.popup's arguments (where to open), if any.
    function popup(...where) {
        active = true
        item.popup(...where)
    }

    // Opens below `from` (Menu key, Shift+F10) and gives the focus back to
    // it afterwards, so that the keyboard user is not left nowhere.
    function popupFrom(from) {
        returnFocusTo = from
        // Placed by this loader, which stays the menu's parent: the menu
        // finds its row through it.
        const below = from.mapToItem(root, 0, from.height)
        popup(below.x, below.y)
    }

    Connections {
        target: root.item
        ignoreUnknownSignals: true
        function onClosed() {
            if (root.returnFocusTo)
                root.returnFocusTo.forceActiveFocus(Qt.TabFocusReason)
            root.returnFocusTo = null
        }
    }
}

import QtQuick
import QtQuick.Controls

// A menu that tells assistive technology what it acts on ("Actions for
// Calculator"). Qt 6.4 takes no Accessible on a popup itself, so the name
// goes on the item that shows it each time it opens.
Menu {
    id: root
    required property string accessibleName

    onAboutToShow: {
        const shown = root.contentItem ? root.contentItem.parent : null
        if (shown)
            shown.Accessible.name = root.accessibleName
    }
}

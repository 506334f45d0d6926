import QtQuick
import QtQuick.Controls

// A dialog's button: Space, Enter and Return press it when it has the focus.
Button {
    id: root
    Keys.onReturnPressed: click()
    Keys.onEnterPressed: click()
    Accessible.name: text
}

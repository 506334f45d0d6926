import QtQuick
import QtQuick.Controls

// A dialog's button: Space, Enter and Return press it when it has the focus
// (the standard button answers Space only).
Button {
    id: root
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: text
}

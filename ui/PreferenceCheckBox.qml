import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// A checkbox bound to a boolean key: shows the key's screen default until
// the user first changes it, then the stored value.
ColumnLayout {
    id: root
    required property string key
    required property string text
    property string secondaryText: ""
    readonly property alias checked: box.checked
    // After the key is written with the user's new value.
    signal toggled(bool checked)

    spacing: 0

    BoolPreference {
        id: preference
        key: root.key
    }
    CheckBox {
        id: box
        objectName: "checkBox"
        Layout.fillWidth: true
        padding: Theme.spacingHairline
        text: root.text
        checked: preference.value
        indicator: CheckIndicator { control: box }
        onToggled: {
            preference.set(checked)
            root.toggled(checked)
        }
    }
    Text {
        visible: root.secondaryText.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: box.indicator.width + box.spacing + box.leftPadding
        text: root.secondaryText
        font.pixelSize: Theme.fontSizeFootnote
        color: Theme.secondaryText
        wrapMode: Text.WordWrap
    }
}

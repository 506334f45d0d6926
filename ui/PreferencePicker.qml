import QtQuick
import QtQuick.Controls
import Nuvrel

// A picker over plain-text options bound to a string key; writes only when
// the user picks.
ComboBox {
    id: root
    required property string key
    required property string screenDefault
    required property list<string> options

    StringPreference {
        id: preference
        key: root.key
        screenDefault: root.screenDefault
    }
    model: options
    currentIndex: options.indexOf(preference.value)
    // A stored text outside the options still shows as it is.
    displayText: preference.value
    implicitWidth: 100
    onActivated: (index) => preference.set(options[index])
}

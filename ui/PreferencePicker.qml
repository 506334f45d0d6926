import QtQuick
import QtQuick.Controls
import Nuvrel

// A picker over the plain-text choices of a string key; writes only when
// the user picks.
ComboBox {
    id: root
    required property string key
    // What the choice is about, read before the value chosen.
    required property string label

    StringPreference {
        id: preference
        key: root.key
    }
    model: preference.choices
    currentIndex: preference.choices.indexOf(preference.value) // qmllint disable type
    // A stored text outside the choices still shows as it is.
    displayText: preference.value
    implicitWidth: 100
    Accessible.name: label
    Accessible.description: displayText
    onActivated: (index) => preference.set(preference.choices[index])
}

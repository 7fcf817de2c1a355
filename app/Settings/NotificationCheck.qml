import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Root
import Business

// A long label wraps within the control column rather than running off.
BusinessCheckBox {
    // The notices' settings and their values, and the setting this box
    // sets.
    property var settings
    property var values: ({})
    property string field

    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    // A column does not mirror: the box keeps to the leading edge itself.
    x: parent && LayoutMirroring.enabled ? parent.width - width : 0

    checked: values[field] === true
    onToggled: on => settings.set(field, on)
}

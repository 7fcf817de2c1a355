import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// A row of one of the list's sections: compact chrome, the light line under
// every row but the last, its start column beside its end part.
ListRowChrome {
    id: chrome

    required property int index
    // The row's values, and how many rows the section has.
    property var modelData: ({})
    property int rowCount: 0
    property alias start: startHolder.data
    property alias end: endHolder.data

    width: parent ? parent.width : 0
    selected: false
    compact: true
    rule: index === rowCount - 1 ? "none" : "light"

    RowLayout {
        spacing: 12
        Item {
            id: startHolder
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        }
        Item {
            id: endHolder
            Layout.alignment: Qt.AlignTop
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Rizozazez

// A row of one of the list's sections: compact chrome, the light line under
// every row but the last, its start column beside its end part.
ListRowChrome {
    id: chrome

    required property var modelData
    required property int index
    // How many rows the section has.
    property int rowCount: 0
    property alias start: startHolder.data
    property alias end: endHolder.data

    Layout.fillWidth: true
    selected: false
    compact: true
    rule: index === rowCount - 1 ? "none" : "light"

    RowLayout {
        spacing: 12
        Item {
            id: startHolder
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: childrenRect.height
            implicitWidth: childrenRect.width
        }
        Item {
            id: endHolder
            Layout.alignment: Qt.AlignTop
            implicitHeight: childrenRect.height
            implicitWidth: childrenRect.width
        }
    }
}

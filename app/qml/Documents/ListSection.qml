import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The frame the list's two optional sections share: a heading over rows that
// are not selectable. Each section gives its own row (a ListSectionRow),
// made once per position: new values of the rows change the rows' texts
// without making them anew.
ColumnLayout {
    id: section

    property string title
    property var rows: []
    property alias delegate: repeater.delegate

    readonly property bool glass: Theme.skin === "glass"

    spacing: 0

    SectionLabel {
        Layout.fillWidth: true
        Layout.leftMargin: section.glass ? 18 : 22
        Layout.rightMargin: section.glass ? 18 : 22
        Layout.topMargin: 14
        Layout.bottomMargin: 8
        label: section.title
    }
    Repeater {
        id: repeater
        model: section.rows.length
    }
}

import QtQuick
import Rizozazez
import Kit

// The frame the list's two optional sections share: a heading over rows that
// are not selectable. Each section gives its own row (a ListSectionRow),
// made once per position: new values of the rows change the rows' texts
// without making them anew.
//
// A column rather than a layout: the section sits in the list's footer, which
// the list places while its own rows are being replaced; a layout there
// could still be asked for its size by the rows it had before another
// business or store emptied the list, after they were gone.
Column {
    id: section

    property string title
    property var rows: []
    property alias delegate: repeater.delegate

    readonly property bool glass: Theme.skin === "glass"
    readonly property real inset: glass ? 18 : 22

    spacing: 0

    Item {
        width: section.width
        height: heading.implicitHeight + 14 + 8

        SectionLabel {
            id: heading
            x: section.inset
            y: 14
            width: parent.width - 2 * section.inset
            label: section.title
        }
    }
    Repeater {
        id: repeater
        model: section.rows.length
    }
}

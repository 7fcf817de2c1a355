import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One ranked list: its first twelve lines and a button that shows the rest,
// or only the empty-list text. Clicking a line opens its documents.
ColumnLayout {
    id: rows

    // {rows: [line], colour: "expenses" or "good", empty}
    property var list: ({rows: [], colour: "good", empty: ""})
    property var look: ({})
    property color expensesColour
    // Shows all lines past the twelfth; false for every new list.
    property bool showAll: false
    property var showAllText: function(count, all) { return "" }

    signal open(int row)

    readonly property var lines: list.rows || []
    readonly property int shownCount: showAll || lines.length <= 12 ? lines.length : 12

    spacing: 0

    Text {
        objectName: "rowsEmpty"
        visible: rows.lines.length === 0 && (rows.list.empty || "").length > 0
        Layout.fillWidth: true
        Layout.leftMargin: rows.look.emptyInset || 0
        Layout.rightMargin: rows.look.emptyInset || 0
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        text: rows.list.empty || ""
        textFormat: Text.PlainText
        font: Theme.fonts.sans(12.5)
        color: Theme.palette.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    RowsColumn {
        spacing: 0
        visible: shownRows.count > 0

        Repeater {
            id: shownRows
            objectName: "rowsRepeater"
            model: rows.shownCount
            delegate: ShareBarRow {
                required property int index
                x: rows.look.listInset || 0
                width: parent ? parent.width - 2 * x : 0
                height: Math.ceil(implicitHeight)
                line: rows.lines[index]
                look: rows.look
                colour: rows.list.colour === "good" ? Theme.palette.good : rows.expensesColour
                onOpen: rows.open(index)
            }
        }
    }
    UnderlineLink {
        objectName: "showAll"
        visible: rows.lines.length >= 13
        Layout.leftMargin: (rows.look.listInset || 0) + (rows.look.emptyInset || 0)
        Layout.rightMargin: rows.look.emptyInset || 0
        Layout.topMargin: rows.look.showAllTop || 0
        Layout.bottomMargin: 14
        text: (Language.code, rows.showAllText(rows.lines.length, rows.showAll))
        onClicked: rows.showAll = !rows.showAll
    }
}

import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One mailbox or watched folder of the sources list: its name and state, its
// second line and its numbers. A click (or the accessible press) selects it.
Item {
    id: row

    // {id, name, state, stateRole, subtitle, scanned, documents, summary,
    //  selected, mailbox} as the screen's presenter gives it.
    property var row: ({})

    signal activated()

    objectName: "sourceRow"
    implicitHeight: lines.implicitHeight + 28
    implicitWidth: 300

    Accessible.role: Accessible.Button
    Accessible.name: Texts.l("%@, %@", [row.row.name, row.row.state])
    Accessible.selected: row.row.selected === true
    Accessible.onPressAction: row.activated()

    Rectangle {
        anchors.fill: parent
        color: row.row.selected ? Theme.palette.selection : "transparent"
    }
    Hoverable {
        anchors.fill: parent
        inset: 0
        cornerRadius: 0
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }

    ColumnLayout {
        id: lines
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 14
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "sourceName"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBaseline
                // A folder's path reads left to right in every language.
                text: row.row.mailbox ? row.row.name : "\u202a" + row.row.name + "\u202c"
                textFormat: Text.PlainText
                // A folder's own name comes first: a long line is cut at its end.
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.serifText(18)
                color: Theme.palette.text
            }
            Text {
                objectName: "sourceState"
                Layout.alignment: Qt.AlignBaseline
                text: row.row.state
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette[row.row.stateRole]
            }
        }
        Text {
            objectName: "sourceSubtitle"
            Layout.fillWidth: true
            text: row.row.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Text {
                visible: row.row.scanned !== ""
                text: row.row.scanned
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            Text {
                objectName: "sourceDocuments"
                text: row.row.documents
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.text
            }
            Text {
                visible: row.row.summary !== ""
                Layout.fillWidth: true
                text: row.row.summary
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            Item {
                visible: row.row.summary === ""
                Layout.fillWidth: true
            }
        }
    }

    TapHandler {
        onTapped: row.activated()
    }
}

import QtQuick
import Rizozazez

// One group of the shortcuts sheet: its title over its rows of key caps and
// actions. (A file of its own rather than an inline component, which Qt
// would compile afresh at every start.)
Column {
    id: section

    property var group
    // The width of the key caps' column.
    property real keysWidth: 90
    // The widest of its key caps as drawn, for the sheet to fit its column to.
    property real widestKeys: 0

    spacing: 8

    SectionLabel {
        // The column's width, so that it heads its rows at their
        // leading edge in either direction.
        width: section.width
        label: section.group ? section.group.title : ""
    }
    Repeater {
        model: section.group ? section.group.rows : []

        Row {
            id: row

            required property var modelData

            objectName: "row"
            spacing: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: Texts.l("%@, %@", [modelData.keys, modelData.action])

            Text {
                id: keys

                objectName: "keys"
                width: section.keysWidth
                // Latin key names: the caps read left to right, in their
                // written order, in every language.
                text: row.modelData.keys
                textFormat: Text.PlainText
                font: Theme.fonts.mono(12, Font.Medium)
                color: Theme.palette.text
                Accessible.ignored: true
                onImplicitWidthChanged: section.widestKeys = Math.max(section.widestKeys,
                                                                      implicitWidth)
                Component.onCompleted: section.widestKeys = Math.max(section.widestKeys,
                                                                     implicitWidth)
            }
            Text {
                objectName: "action"
                // Long actions wrap within the column: the sheet keeps its width.
                width: section.width - section.keysWidth - row.spacing
                wrapMode: Text.Wrap
                anchors.baseline: keys.baseline
                text: row.modelData.action
                textFormat: Text.PlainText
                font: Theme.fonts.sans(13, Font.Normal)
                color: Theme.palette.text
                Accessible.ignored: true
            }
        }
    }
}

import QtQuick
import Rizozazez
import Kit

// One setting: its label on the leading side (170 wide, wrapping), then the
// control with an optional note under it, a rule underneath. Callers hand in
// texts already localized; the label is the row's identity for the settings
// search, which flashes the row while its label is the one picked.
// Placed by anchors rather than a layout, so that each text wraps at its real
// width before the row takes its height.
Item {
    id: row

    property string label
    // No note line when empty.
    property string note
    // The control, laid out at the head of the right-hand column.
    default property alias control: controlSlot.data

    // How the settings search finds a row, whatever its objectName.
    readonly property bool isSettingRow: true
    readonly property bool flashing: SettingsHighlight.label !== "" && SettingsHighlight.label === label
    // Where the control's first text line sits, for the label.
    readonly property real firstBaseline: {
        const first = controlSlot.children.length > 0 ? controlSlot.children[0] : null
        return first && first.baselineOffset !== undefined ? first.baselineOffset : 0
    }

    objectName: "settingRow"
    implicitWidth: 170 + 14 + controlSlot.implicitWidth
    implicitHeight: Math.max(labelText.y - 10 + labelText.implicitHeight, controlColumn.implicitHeight) + 20

    Rectangle {
        objectName: "settingRowFlash"
        visible: row.flashing
        x: -8
        width: row.width + 16
        height: row.height
        color: Theme.palette.current
        opacity: 0.35
    }

    Text {
        id: labelText

        objectName: "settingRowLabel"
        anchors.left: parent.left
        // The label's first line and the control's share a baseline.
        y: 10 + Math.max(0, row.firstBaseline - baselineOffset)
        width: 170
        text: SettingsHighlight.terms, SettingsHighlight.marked(row.label, "" + Theme.palette.checkGround,
                                                               "" + Theme.palette.text)
        textFormat: Text.StyledText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        font: Theme.fonts.sans(13)
        color: Theme.palette.textSecondary
        Accessible.name: row.label
    }

    Column {
        id: controlColumn

        anchors.left: labelText.right
        anchors.leftMargin: 14
        y: 10
        width: Math.max(0, Math.min(420, row.width - 184))
        spacing: 4

        // A row of the column's width, so that in a right-to-left language
        // the control stands at the column's leading (right) edge.
        Row {
            id: controlSlot

            width: controlColumn.width
        }
        Text {
            objectName: "settingRowNote"
            visible: row.note !== ""
            width: controlColumn.width
            text: SettingsHighlight.terms, SettingsHighlight.marked(row.note, "" + Theme.palette.checkGround,
                                                                   "" + Theme.palette.text)
            textFormat: Text.StyledText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(noteMetrics.height + 2)
            font: Theme.fonts.sans(11.5)
            color: Theme.palette.textSecondary
            Accessible.name: row.note

            FontMetrics {
                id: noteMetrics

                font: Theme.fonts.sans(11.5)
            }
        }
    }

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}

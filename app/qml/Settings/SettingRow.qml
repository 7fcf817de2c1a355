import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One setting: its label on the leading side (170 wide, wrapping), then the
// control with an optional note under it, a rule underneath. Callers hand in
// texts already localized; the label is the row's identity for the settings
// search, which flashes the row while its label is the one picked.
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

    objectName: "settingRow"
    implicitWidth: line.implicitWidth
    // A layout takes a wrapped note's height before the note has its width,
    // so the row counts the note as measured at the control column's width.
    implicitHeight: Math.max(line.implicitHeight,
                             controlSlot.implicitHeight + (note !== "" ? 4 + noteMeasure.implicitHeight : 0)) + 20

    Rectangle {
        objectName: "settingRowFlash"
        visible: row.flashing
        x: -8
        width: row.width + 16
        height: row.height
        color: Theme.palette.current
        opacity: 0.35
    }

    RowLayout {
        id: line

        y: 10
        width: row.width
        spacing: 14

        Text {
            objectName: "settingRowLabel"
            Layout.preferredWidth: 170
            Layout.maximumWidth: 170
            Layout.alignment: Qt.AlignTop
            // The label's first line and the control's share a baseline.
            Layout.topMargin: Math.max(0, controlColumn.firstBaseline - baselineOffset)
            text: SettingsHighlight.terms, SettingsHighlight.marked(row.label, "" + Theme.palette.checkGround,
                                           "" + Theme.palette.text)
            textFormat: Text.StyledText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
            Accessible.name: row.label
        }
        ColumnLayout {
            id: controlColumn

            // Where the control's first text line sits, for the label.
            readonly property real firstBaseline: {
                const first = controlSlot.children.length > 0 ? controlSlot.children[0] : null
                return first && first.baselineOffset !== undefined ? first.baselineOffset : 0
            }

            Layout.maximumWidth: 420
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4

            Item {
                id: controlSlot

                Layout.fillWidth: true
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
            Text {
                objectName: "settingRowNote"
                visible: row.note !== ""
                Layout.fillWidth: true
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
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
    }

    // The note at the control column's width, unseen.
    Text {
        id: noteMeasure

        visible: false
        width: controlColumn.width
        text: row.note
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(noteMetrics.height + 2)
        font: Theme.fonts.sans(11.5)
    }

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}

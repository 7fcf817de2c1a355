import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Kit

// One row of the field grid: the label, the value the grid puts in it and a
// narrow badge saying how sure the reading is. A field that needs a look has
// its label, badge and hairline in the attention colour and its value on a
// tinted band. Pointing at or clicking the label shows where the field was
// read on the page.
Item {
    id: fieldRow

    required property var fields
    required property Item detail
    // One entry of the presenter's rows.
    required property var row
    default property alias value: valueHolder.data

    readonly property string field: row ? row.field : ""
    readonly property bool attention: row ? row.attention : false
    readonly property bool pointed: field !== "" && detail.hoveredField === field
    readonly property string place: field !== "" && detail.fieldAnchors
                                    && detail.fieldAnchors[field] !== undefined
                                    ? detail.fieldAnchors[field] : ""
    readonly property font valueFont: row && row.mono
                                      ? Theme.fonts.mono(12, row.medium ? Font.Medium : Font.Normal)
                                      : Theme.fonts.sans(13, row && row.medium ? Font.Medium
                                                                               : Font.Normal)

    // Clears the pointed field only while it is still this row's: another
    // row may have taken it meanwhile.
    function leave() {
        if (fieldRow.detail.hoveredField === fieldRow.field)
            fieldRow.detail.hoveredField = undefined
    }

    function toggle() {
        if (fieldRow.field === "")
            return
        fieldRow.detail.hoveredField = fieldRow.pointed ? undefined : fieldRow.field
    }

    implicitHeight: Math.max(labelText.implicitHeight, valueHolder.childrenRect.height,
                             badge.implicitHeight) + 14
    Layout.fillWidth: true

    Item {
        id: labelCell
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 7
        width: 104
        height: parent.height - 14

        // Beside a taller value (a picker) the label stands at its middle.

        Text {
            id: labelText
            objectName: "fieldLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width)
            text: fieldRow.row ? fieldRow.row.label : ""
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13)
            // A long label takes a second line rather than losing its end.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            color: fieldRow.attention || fieldRow.pointed ? Theme.palette.check
                                                          : Theme.palette.textSecondary
            Accessible.role: fieldRow.field !== "" ? Accessible.Button : Accessible.StaticText
            // Said anew whenever the row is: its spoken value comes with it.
            Accessible.name: fieldRow.row ? fieldRow.fields.spokenRow(fieldRow.field, text,
                                                                      fieldRow.place)
                                          : text
            Accessible.description: fieldRow.field !== "" ? Texts.l("Show on page") : ""
            Accessible.onPressAction: fieldRow.toggle()
            ToolTip.visible: labelHover.hovered && fieldRow.row && fieldRow.row.tip !== ""
            ToolTip.delay: 800
            ToolTip.text: fieldRow.row ? fieldRow.row.tip : ""

            HoverHandler {
                id: labelHover
                enabled: fieldRow.field !== ""
                onHoveredChanged: {
                    if (hovered)
                        fieldRow.detail.hoveredField = fieldRow.field
                    else
                        fieldRow.leave()
                }
            }
            TapHandler {
                enabled: fieldRow.field !== ""
                onTapped: fieldRow.detail.hoveredField = fieldRow.field
            }
        }
    }

    Rectangle {
        objectName: "attentionBand"
        visible: fieldRow.attention
        anchors.left: valueHolder.left
        anchors.leftMargin: -6
        anchors.right: valueHolder.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: Theme.palette.checkGround
    }

    Item {
        id: valueHolder
        objectName: "fieldValue"
        // The name under which the tutorial's coach marks find this value.
        readonly property string coachAnchor: fieldRow.row ? fieldRow.row.coach : ""
        anchors.left: labelCell.right
        anchors.leftMargin: 10
        anchors.right: badge.left
        anchors.rightMargin: 10
        anchors.top: parent.top
        anchors.topMargin: 7
        height: childrenRect.height
    }

    // As tall in Arabic-Indic digits ("١٠٠٪") as in Western ones.
    Figures {
        id: badge
        objectName: "fieldBadge"
        anchors.right: parent.right
        anchors.verticalCenter: labelCell.verticalCenter
        width: 32
        text: fieldRow.row ? fieldRow.row.badge : ""
        horizontalAlignment: Text.AlignRight
        font: Theme.fonts.mono(10)
        color: fieldRow.attention ? Theme.palette.check : Theme.palette.textSecondary
        Accessible.ignored: fieldRow.field !== ""
    }

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: fieldRow.attention ? Theme.palette.check : Theme.palette.rule
    }
}

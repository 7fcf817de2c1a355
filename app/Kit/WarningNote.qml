import QtQuick
import QtQuick.Layouts
import Rizozazez

// A tinted box with a warning sign and a sentence whose first clause is
// emphasised; controls placed inside it are shown under the sentence.
Rectangle {
    id: note

    // Already in the interface language; shown as plain text.
    property string text
    default property alias trailing: controls.data

    readonly property var look: Looks.warningNote(Theme.skin, Theme.palette, text)

    // Positioned by anchors rather than a layout: a layout keeps the height
    // the wrapped sentence had before the note had its width (a line per
    // word), which left the box far taller than its text.
    implicitWidth: 2 * look.paddingH + sign.width + look.spacing
                   + Math.max(sentence.implicitWidth, controls.implicitWidth)
    implicitHeight: 2 * look.paddingV + Math.max(sign.height + 1, column.height)
    radius: look.radius
    color: look.background
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Icon {
        id: sign
        anchors.left: parent.left
        anchors.leftMargin: note.look.paddingH
        anchors.top: parent.top
        anchors.topMargin: note.look.paddingV + 1
        name: "exclamation-triangle"
        size: 13
        color: note.look.symbolColor
    }
    Column {
        id: column
        anchors.left: sign.right
        anchors.leftMargin: note.look.spacing
        anchors.right: parent.right
        anchors.rightMargin: note.look.paddingH
        anchors.top: parent.top
        anchors.topMargin: note.look.paddingV
        spacing: 6

        Text {
            id: sentence
            width: parent.width
            text: note.look.styledText
            textFormat: Text.RichText
            font: note.look.tailFont
            color: note.look.color
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: fontMetrics.height + note.look.lineSpacing
            Accessible.ignored: true

            FontMetrics {
                id: fontMetrics
                font: note.look.tailFont
            }
        }
        // As wide as the sentence, so that links placed in a flow wrap at
        // the note's edge.
        ColumnLayout {
            id: controls
            width: parent.width
            visible: children.length > 0
            spacing: 6
        }
    }
}

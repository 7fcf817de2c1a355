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

    implicitWidth: content.implicitWidth + 2 * look.paddingH
    implicitHeight: content.implicitHeight + 2 * look.paddingV
    radius: look.radius
    color: look.background
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: note.look.paddingH
        anchors.rightMargin: note.look.paddingH
        anchors.topMargin: note.look.paddingV
        anchors.bottomMargin: note.look.paddingV
        spacing: note.look.spacing

        Icon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            name: "exclamation-triangle"
            size: 13
            color: note.look.symbolColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            Text {
                id: sentence
                Layout.fillWidth: true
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
            ColumnLayout {
                id: controls
                visible: children.length > 0
                spacing: 6
            }
        }
    }
}

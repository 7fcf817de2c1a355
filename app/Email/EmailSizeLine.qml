import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez

// The line under the attachments: a dot in the state of the largest
// message, the total, a note on the sizes, the note left by compressing,
// and the links that compress or split.
ColumnLayout {
    id: sizes

    property var form
    property color dotColour
    property color noteColour

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Rectangle {
            objectName: "sizeDot"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 5
            width: 7
            height: 7
            radius: 3.5
            color: sizes.dotColour
        }
        Text {
            objectName: "sizeTotal"
            Layout.alignment: Qt.AlignTop
            text: sizes.form.totalText
            textFormat: Text.PlainText
            font: Theme.fonts.mono(12)
            color: Theme.palette.text
        }
        Text {
            objectName: "sizeNote"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            visible: text.length > 0
            text: sizes.form.sizeNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: sizes.noteColour
        }
        Item {
            Layout.fillWidth: true
            visible: sizes.form.sizeNote.length === 0
        }
    }
    Text {
        objectName: "compressNote"
        Layout.fillWidth: true
        visible: text.length > 0
        text: sizes.form.compressNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.fonts.sans(12)
        color: Theme.palette.textSecondary
    }
    Row {
        visible: sizes.form.sizeActions
        spacing: 14

        UnderlineLink {
            objectName: "compressLink"
            visible: sizes.form.canCompress
            text: (Language.code, Texts.l("Compress"))
            help: (Language.code, Texts.l("Re-save the PDFs with their images sized for screens. Only the copies for this message change."))
            active: true
            onClicked: sizes.form.compress()
        }
        UnderlineLink {
            objectName: "splitLink"
            visible: sizes.form.splitLink.length > 0
            text: sizes.form.splitLink
            active: true
            onClicked: sizes.form.toggleSplit()
        }
    }
}

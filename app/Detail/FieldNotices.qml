import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The notices a possible duplicate or a taken invoice number raise, each
// with what it asks for, and under them the ledger's remarks on copies and
// look-alikes of the document, which ask for nothing.
RowsColumn {
    id: notices

    required property var fields

    spacing: 14

    Repeater {
        model: notices.fields.notices

        delegate: WarningNote {
            id: note
            required property var modelData
            objectName: "notice_" + modelData.code
            width: notices.width
            height: Math.ceil(implicitHeight)
            text: modelData.text

            readonly property bool duplicate: modelData.code === "POSSIBLE_DUPLICATE"
            readonly property bool numberTaken: modelData.code === "INVOICE_NUMBER_TAKEN"
                                                && modelData.invoiceID !== ""

            Loader {
                active: note.duplicate || note.numberTaken
                sourceComponent: Row {
                    spacing: 14

                    UnderlineLink {
                        objectName: "mergeIntoOriginal"
                        visible: note.duplicate && note.modelData.merge
                        text: Texts.l("Merge into the original")
                        onClicked: notices.fields.mergeExactCopy()
                    }
                    UnderlineLink {
                        objectName: "compareDuplicate"
                        visible: note.duplicate
                        text: Texts.l("Compare…")
                        onClicked: notices.fields.compare()
                    }
                    UnderlineLink {
                        objectName: "replaceInvoicePDF"
                        visible: note.numberTaken
                        text: note.modelData.replaceTitle
                        onClicked: notices.fields.replacePDF(note.modelData.invoiceID)
                    }
                    UnderlineLink {
                        objectName: "keepBoth"
                        visible: note.numberTaken
                        text: Texts.l("Keep both")
                        onClicked: notices.fields.keepBoth()
                    }
                }
            }
        }
    }

    Repeater {
        model: notices.fields.remarks

        delegate: RowLayout {
            required property string modelData
            objectName: "duplicateRemark"
            width: notices.width
            spacing: 6

            Icon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                name: "info-circle"
                size: 13
                color: Theme.palette.textSecondary
            }
            Text {
                Layout.fillWidth: true
                text: parent.modelData
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}

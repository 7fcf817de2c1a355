import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SignSheets
import Kit

// The copies the PDF tools made of the document: each with its name, pages
// and size, whether it goes to the accountant instead of the original, and
// links to save or delete it. Nothing at all for a document without copies.
Item {
    id: section

    objectName: "copiesSection"

    property string documentID

    readonly property CopiesList list: CopiesList {
        model: AppModel
        documentID: section.documentID
    }

    visible: list.copies.length > 0
    implicitHeight: visible ? body.implicitHeight + 20 : 0

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        color: Theme.palette.rule
    }

    ColumnLayout {
        id: body

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 10
        spacing: 6

        SectionLabel {
            objectName: "copiesHeading"
            Layout.fillWidth: true
            label: (Language.code, section.list.heading)
        }
        RowsColumn {
            spacing: body.spacing
            visible: copyRows.count > 0

            Repeater {
                id: copyRows
                model: section.list.copies

                delegate: RowLayout {
                    id: copy

                    required property var modelData
                    required property int index

                    objectName: "copyRow_" + index
                    width: parent ? parent.width : 0
                    spacing: 10

                    PlainTextButton {
                        objectName: "copyChoice"
                        Layout.alignment: Qt.AlignVCenter
                        inset: 3
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: (Language.code, copy.modelData.chosen
                                       ? Texts.l("Goes to the accountant instead of the original")
                                       : Texts.l("Send this copy to the accountant instead of the original"))
                        Accessible.name: ToolTip.text
                        onClicked: section.list.toggle(copy.modelData.id)

                        RadioMark {
                            checked: copy.modelData.chosen
                            ink: Theme.palette.text
                        }
                    }
                    Text {
                        objectName: "copyName"
                        Layout.alignment: Qt.AlignBaseline
                        // Its full width while there is room (a point spare for
                        // shaped scripts), elided only when the row is short.
                        Layout.preferredWidth: Math.ceil(implicitWidth) + 1
                        Layout.minimumWidth: 40
                        text: copy.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.text
                        ToolTip.visible: copy.modelData.redacted && nameHover.hovered
                        ToolTip.delay: 600
                        ToolTip.text: (Language.code, Texts.l("Redacted and verified: nothing under the boxes is left in this copy"))

                        HoverHandler {
                            id: nameHover
                        }
                    }
                    // Shortened before the links are pushed out of a narrow row.
                    Text {
                        objectName: "copyDetails"
                        Layout.alignment: Qt.AlignBaseline
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.maximumWidth: Math.ceil(implicitWidth) + 1
                        text: copy.modelData.details
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.mono(10.5)
                        color: Theme.palette.textSecondary
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 6
                    }
                    UnderlineLink {
                        objectName: "saveCopy"
                        Layout.alignment: Qt.AlignBaseline
                        text: (Language.code, Texts.l("Save…"))
                        onClicked: section.list.save(copy.modelData.id)
                    }
                    UnderlineLink {
                        objectName: "deleteCopy"
                        Layout.alignment: Qt.AlignBaseline
                        linkColor: Theme.palette.danger
                        text: (Language.code, Texts.l("Delete"))
                        onClicked: section.list.remove(copy.modelData.id)
                    }
                }
            }
        }
        Text {
            objectName: "copiesExplanation"
            visible: section.list.overridden
            Layout.fillWidth: true
            text: (Language.code, Texts.l("The chosen copy goes to the accountant instead of the original."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(11)
            color: Theme.palette.textSecondary
        }
    }
}

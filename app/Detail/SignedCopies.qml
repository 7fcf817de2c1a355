import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Detail
import Kit

// Every signed PDF made of the document, newest first: its file, what
// signature it carries, and the links to verify it, sign it again and save
// it elsewhere. Nothing at all for a document never signed.
Item {
    id: section

    required property var fields
    required property Item detail

    readonly property alias copies: presenter

    visible: presenter.copies.length > 0
    implicitHeight: visible ? body.implicitHeight + 20 : 0

    SignedCopyList {
        id: presenter
        model: AppModel
        documentID: section.detail.documentID
    }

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
            objectName: "signedCopiesHeading"
            Layout.fillWidth: true
            label: presenter.heading
        }

        RowsColumn {
            spacing: body.spacing
            visible: copies.count > 0

            Repeater {
                id: copies
                model: presenter.copies

                // The file and its details on the first line, the links under
                // them: in a narrow column nothing is cut to a few letters.
                delegate: ColumnLayout {
                    id: copy
                    required property var modelData
                    required property int index
                    objectName: "signedCopy_" + index
                    width: parent ? parent.width : 0
                    spacing: 4

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        Text {
                            objectName: "signedFileName"
                            Layout.alignment: Qt.AlignBaseline
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            Layout.minimumWidth: 40
                            text: copy.modelData.fileName
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.fonts.mono(11)
                            color: Theme.palette.text
                        }
                        Text {
                            objectName: "signedDetails"
                            Layout.alignment: Qt.AlignBaseline
                            Layout.fillWidth: true
                            text: copy.modelData.details
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.fonts.sans(11.5)
                            color: Theme.palette.textSecondary
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 14

                        UnderlineLink {
                            objectName: "verifySignedCopy"
                            visible: copy.modelData.certificate
                            text: Texts.l("Verify")
                            onClicked: presenter.verify(copy.modelData.id)
                        }
                        // A disabled button takes no hover: its tip listens on this
                        // holder, so that a locked copy still says why.
                        Item {
                            visible: copy.modelData.certificate
                            implicitWidth: signAgain.implicitWidth
                            implicitHeight: signAgain.implicitHeight
                            width: implicitWidth
                            height: implicitHeight
                            ToolTip.visible: signAgainHover.hovered
                            ToolTip.delay: 800
                            ToolTip.text: copy.modelData.signAgainTip

                            UnderlineLink {
                                id: signAgain
                                objectName: "signAgain"
                                anchors.fill: parent
                                enabled: !copy.modelData.locked
                                text: Texts.l("Sign again…")
                                onClicked: presenter.signAgain(copy.modelData.id)
                            }
                            HoverHandler {
                                id: signAgainHover
                            }
                        }
                        UnderlineLink {
                            objectName: "saveSignedCopy"
                            text: Texts.l("Save a copy…")
                            onClicked: presenter.saveCopy(copy.modelData.id)
                        }
                    }
                }
            }
        }
    }
}

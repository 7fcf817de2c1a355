import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit

// What stands in the detail pane when setup is done but the first scan found
// nothing to review: how many messages were looked at, and the ways to bring
// documents in (further back in the mail, a watched folder, a file or two).
Item {
    id: card

    // The number of messages looked at.
    property int messages: 0

    Accessible.role: Accessible.Pane
    Accessible.name: heading.text

    NothingFoundOffers {
        id: offers
        model: AppModel
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 400)
        spacing: 10

        Text {
            id: heading
            objectName: "nothingFoundTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: (Language.code, Texts.l("Nothing to review yet"))
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
        }
        Text {
            objectName: "nothingFoundLine"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: (Language.code, card.messages < 1
                  ? Texts.l("We didn't find invoices or receipts yet.")
                  : Texts.l("We looked at %lld messages and didn't find invoices or receipts yet.",
                            [card.messages]))
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeight: 1.2
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 10

            PaperButton {
                objectName: "scanFurtherBack"
                visible: offers.scansFurtherBack
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Scan further back"))
                onClicked: offers.scanFurtherBack()
            }
            PaperButton {
                objectName: "addFolder"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Add a folder of PDFs…"))
                onClicked: offers.addFolder()
            }
            // The link follows the sentence, on the next line when the pane
            // leaves it no room beside it.
            Flow {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    id: dropLine
                    objectName: "dropLine"
                    width: Math.min(implicitWidth, parent.width)
                    horizontalAlignment: Text.AlignLeft
                    text: (Language.code, Texts.l("Or drop a PDF here to try the review screen, or"))
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }
                UnderlineLink {
                    objectName: "chooseOne"
                    text: (Language.code, Texts.l("choose one…"))
                    onClicked: card.chooseFiles()
                }
            }
        }
    }

    // The file panel, made the first time it is asked for: the card shows
    // with the documents screen, which would otherwise load the dialogs
    // module with it.
    function chooseFiles() {
        chooser.active = true
        if (chooser.item)
            chooser.item.open()
    }

    Loader {
        id: chooser
        active: false
        source: Qt.resolvedUrl("NothingFoundFiles.qml")
        onLoaded: {
            item.currentFolder = Qt.binding(() => offers.homeFolder)
            item.accepted.connect(() => offers.addFiles(item.selectedFiles))
        }
    }
}

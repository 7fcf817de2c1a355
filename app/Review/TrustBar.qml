import QtQuick
import Rizozazez
import Rizozazez.Review
import Kit
import Overlays

// Offers to approve a vendor's documents automatically after the reviewer
// approved several of them without changing a field. It leaves by itself
// when not answered (the presenter times it).
ToastNote {
    id: bar

    objectName: "trustBar"

    // The bar's own ground takes its clicks: they do not fall through to
    // the list behind it.
    MouseArea {
        parent: bar
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    required property ReviewBars bars

    Row {
        spacing: 14

        Text {
            objectName: "trustQuestion"
            anchors.verticalCenter: parent.verticalCenter
            text: (Language.code, bar.bars.trustQuestion)
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13, Font.Normal)
            color: Theme.palette.onInverse
        }
        PaperButton {
            objectName: "trustYes"
            anchors.verticalCenter: parent.verticalCenter
            kind: "accent"
            buttonHeight: 28
            text: (Language.code, Texts.l("Yes"))
            onClicked: bar.bars.acceptTrust()
        }
        UnderlineLink {
            objectName: "trustNo"
            anchors.verticalCenter: parent.verticalCenter
            text: (Language.code, Texts.l("No thanks"))
            linkColor: Theme.palette.onInverse
            onClicked: bar.bars.declineTrust()
        }
    }
}

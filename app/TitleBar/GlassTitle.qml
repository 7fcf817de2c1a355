import QtQuick
import Rizozazez
import Kit

// The title block of the glass skin: the current place's title with the
// accountant line or the place's sub-line under it; on the signing screen a
// back button naming the document and the word "Sign".
Item {
    id: block

    required property QtObject presenter
    property bool signing: false

    implicitWidth: signing ? signButton.implicitWidth : Math.max(160, column.implicitWidth)
    implicitHeight: signing ? signButton.implicitHeight : column.implicitHeight

    PlainTextButton {
        id: signButton
        objectName: "glassSigningBack"
        visible: block.signing
        anchors.verticalCenter: parent.verticalCenter
        inset: 4
        Accessible.name: block.presenter.signingTitle
        onClicked: block.presenter.endSigning()

        Row {
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-left"
                // Back points the way the text reads.
                mirror: Language.rightToLeft
                size: 11
                color: Theme.palette.link
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: block.presenter.signingTitle
                textFormat: Text.PlainText
                font: Theme.fonts.sans(13)
                color: Theme.palette.link
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.l("Sign")
                textFormat: Text.PlainText
                font: Theme.fonts.sans(15, Font.Bold)
                color: Theme.palette.text
            }
        }
    }

    Column {
        id: column
        visible: !block.signing
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Text {
            objectName: "placeTitle"
            text: block.presenter.placeTitle
            textFormat: Text.PlainText
            font.family: Theme.fonts.sansFamily
            font.pixelSize: 15
            font.weight: Font.Bold
            font.letterSpacing: -0.15
            color: Theme.palette.text
            maximumLineCount: 1
        }
        Text {
            objectName: "accountantLine"
            visible: text.length > 0
            text: block.presenter.accountantLine
            textFormat: Text.PlainText
            font: Theme.fonts.sans(10, Font.DemiBold)
            color: Theme.palette.accent
            maximumLineCount: 1
        }
        Text {
            objectName: "placeSubline"
            // The accountant line takes the sub-line's place.
            visible: block.presenter.accountantLine.length === 0 && text.length > 0
            text: block.presenter.placeSubline
            textFormat: Text.PlainText
            font: Theme.fonts.sans(11)
            color: Theme.palette.textSecondary
            maximumLineCount: 1
        }
    }
}

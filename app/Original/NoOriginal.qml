import QtQuick
import Rizozazez
import Kit

// What stands where an original would show when there is none: a document
// symbol over "No original" (or the text given, for a file without pages),
// in the middle of the place. On a preview the place is drawn as a page,
// white in every appearance (`onPage`): the page's own colours keep the words
// readable there.
Item {
    id: place

    property string text: Texts.l("No original")
    property bool onPage: false
    readonly property color ink: onPage ? Theme.pagePalette.textSecondary
                                        : Theme.palette.textSecondary

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "doc"
            size: 40
            color: place.ink
        }
        Text {
            objectName: "noOriginal"
            anchors.horizontalCenter: parent.horizontalCenter
            // The place's width, the words centred in it: a width taken from
            // the wrapped text's own would change as it wraps.
            width: parent.width - 24
            text: place.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.fonts.sans(17, Font.DemiBold)
            color: place.ink
        }
    }
}

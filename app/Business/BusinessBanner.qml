import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Accountant
import Kit

// The strip under the title bar while the books shown are a received copy or
// belong to an archived business, with the buttons that end that state. It
// takes no room otherwise.
Item {
    id: banner
    objectName: "businessBanner"

    readonly property BusinessBannerState state: BusinessBannerState {
        model: AppModel
    }
    readonly property bool shown: state.kind !== ""

    visible: shown
    implicitHeight: shown ? box.implicitHeight + 2 * 8 : 0

    Rectangle {
        id: box
        objectName: "businessBannerBox"

        x: 16
        y: 8
        width: banner.width - 2 * 16
        implicitHeight: row.implicitHeight + 2 * 11
        height: implicitHeight
        radius: Theme.skin === "glass" ? 12 : 3
        color: Theme.palette.checkBanner

        RowLayout {
            id: row

            x: 14
            y: 11
            width: box.width - 2 * 14
            spacing: 14

            Text {
                objectName: "businessBannerText"
                Layout.fillWidth: true
                Layout.rightMargin: 8
                // A sentence that opens with a business's name still reads
                // from the right in a right-to-left language.
                text: (Language.rightToLeft ? "\u200F" : "") + banner.state.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12.5, banner.state.kind === "bundle" ? Font.Medium
                                                                             : Font.Normal)
                color: Theme.palette.text
            }
            UnderlineLink {
                objectName: "saveNotesForOwner"
                Layout.minimumWidth: implicitWidth
                visible: banner.state.kind === "bundle"
                text: (Language.code, Texts.l("Save notes for the owner…"))
                onClicked: banner.state.saveNotes()
            }
            PaperButton {
                objectName: "closeBundle"
                Layout.minimumWidth: implicitWidth
                visible: banner.state.kind === "bundle"
                kind: "secondary"
                buttonHeight: 28
                text: (Language.code, Texts.l("Close bundle"))
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: (Language.code, Texts.l("Deletes this copy from this computer. The bundle you received stays where it is."))
                onClicked: banner.state.closeBundle()
            }
            PaperButton {
                objectName: "unarchiveBusiness"
                Layout.minimumWidth: implicitWidth
                visible: banner.state.kind === "readOnly" && banner.state.canUnarchive
                kind: "secondary"
                buttonHeight: 28
                text: (Language.code, Texts.l("Unarchive"))
                onClicked: banner.state.unarchive()
            }
        }
    }
}

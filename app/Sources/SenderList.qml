import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sources
import Kit

// One of a mailbox's sender lists: its title over the senders as tags, which
// wrap like words, then "+ add" or the field a sender is typed into. A tag's
// click takes that sender out; Return in the field adds, Escape drops it.
ColumnLayout {
    id: list

    // The detail's presenter, which knows the tags' look.
    property var presenter: null
    property string title
    property var senders: []
    // The "always" list: stronger tags.
    property bool strong: false
    // The entry field shows in this list, with what is typed so far.
    property bool typing: false
    property string typed: ""

    signal addRequested()
    signal typedEdited(string text)
    signal commitRequested()
    signal cancelRequested()
    signal removeRequested(string sender)

    readonly property var tagLook: presenter ? presenter.tagLook(Theme.skin, strong) : ({})

    spacing: 6

    SectionLabel {
        Layout.fillWidth: true
        label: list.title
        elide: Text.ElideRight
    }
    FlowLayout {
        objectName: "senderFlow"
        Layout.fillWidth: true
        spacing: 6
        lineSpacing: 6
        mirrored: LayoutMirroring.enabled

        Repeater {
            model: list.senders
            delegate: PlainTextButton {
                id: tag
                required property string modelData
                objectName: "senderTag"
                inset: 0
                implicitWidth: tagText.implicitWidth + 2 * list.tagLook.horizontalInset
                implicitHeight: tagText.implicitHeight + 2 * list.tagLook.verticalInset
                Accessible.name: (Language.code, Texts.l("Remove %@", [tag.modelData]))
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: (Language.code, Texts.l("Remove %@", [tag.modelData]))
                onClicked: list.removeRequested(tag.modelData)

                Rectangle {
                    width: tag.width
                    height: tag.height
                    radius: Math.min(list.tagLook.radius, height / 2)
                    color: list.tagLook.fill !== "" ? Theme.palette[list.tagLook.fill] : "transparent"
                    border.width: list.tagLook.outline !== "" ? 1 : 0
                    border.color: list.tagLook.outline !== "" ? Theme.palette[list.tagLook.outline]
                                                               : "transparent"
                    Text {
                        id: tagText
                        anchors.centerIn: parent
                        text: tag.modelData
                        textFormat: Text.PlainText
                        font: Theme.fonts.mono(11)
                        color: list.strong ? Theme.palette.text : Theme.palette.textSecondary
                    }
                }
            }
        }
        PlainTextButton {
            objectName: "addSender"
            visible: !list.typing
            inset: 0
            implicitWidth: addText.implicitWidth + 16
            implicitHeight: addText.implicitHeight + 8
            Accessible.name: addText.text
            onClicked: list.addRequested()
            Text {
                id: addText
                x: 8
                y: 4
                text: (Language.code, Texts.l("+ add"))
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
        }
        PaperField {
            id: field
            objectName: "senderField"
            visible: list.typing
            tracksFocus: true
            compact: true
            implicitWidth: 220
            font: Theme.fonts.mono(11)
            placeholderText: (Language.code, Texts.l("name@example.com or *@example.com"))
            text: list.typed
            onTextEdited: list.typedEdited(text)
            onVisibleChanged: if (visible) forceActiveFocus()
            Keys.onReturnPressed: list.commitRequested()
            Keys.onEnterPressed: list.commitRequested()
            Keys.onEscapePressed: list.cancelRequested()
        }
    }
}

import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Sign
import Kit

// The saved signatures (or initials), newest first, as tiles to choose
// from, then the "New" tile that opens the new-signature sheet. A tile's
// menu deletes the picture.
Flickable {
    id: row

    required property SignScreenPresenter presenter
    // "signature" or "initials".
    property string kind: "signature"
    readonly property var tiles: kind === "initials" ? presenter.initialsTiles
                                                    : presenter.signatureTiles
    readonly property real radius: Theme.skin === "glass" ? 8 : 3

    width: parent ? parent.width : 0
    height: 56
    contentWidth: tilesRow.width
    contentHeight: 56
    clip: true
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds

    Row {
        id: tilesRow
        spacing: 8

        Repeater {
            model: row.tiles

            PlainTextButton {
                id: tile
                required property var modelData
                objectName: row.kind + "Tile"
                inset: 0
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: modelData.label
                Accessible.name: modelData.label
                onClicked: {
                    if (row.kind === "initials")
                        row.presenter.initialsID = modelData.id
                    else
                        row.presenter.imageID = modelData.id
                }

                Rectangle {
                    width: row.kind === "initials" ? 80 : 150
                    height: 56
                    radius: row.radius
                    color: Theme.palette.page
                    border.width: 1
                    border.color: tile.modelData.selected ? Theme.palette.edgeStrong
                                                          : Theme.palette.rule

                    SignPicture {
                        id: face
                        anchors.fill: parent
                        anchors.margins: 6
                        presenter: row.presenter
                        imageID: tile.modelData.id
                    }
                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 12
                        visible: !face.shown
                        text: tile.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        font: Theme.fonts.sans(11)
                        color: Theme.palette.onPage
                    }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: menu.popup()
                    }
                }
                ThemedMenu {
                    id: menu
                    ThemedMenuItem {
                        text: row.kind === "initials" ? Texts.l("Delete initials")
                                                      : Texts.l("Delete signature")
                        onTriggered: row.presenter.deleteImage(tile.modelData.id)
                    }
                }
            }
        }

        PlainTextButton {
            objectName: row.kind + "NewTile"
            inset: 0
            Accessible.name: Texts.l("New")
            onClicked: row.presenter.drawing = row.kind

            Rectangle {
                width: 56
                height: 56
                radius: row.radius
                color: "transparent"
                border.width: 1
                border.color: Theme.palette.rule

                Text {
                    anchors.centerIn: parent
                    text: (Language.code, Texts.l("New"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(11)
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
}

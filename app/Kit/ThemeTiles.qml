import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Rizozazez

// The skin chooser of the settings and the setup assistant: one tile per
// skin, each a miniature window in that skin and the appearance in force,
// above the skin's name; the current skin is marked. Choosing a tile draws
// the whole application in that skin at once.
Row {
    id: tiles

    spacing: 14

    Repeater {
        model: Theme.skinOptions

        Hoverable {
            id: tile

            required property var modelData
            readonly property string skin: modelData.value
            readonly property bool selected: skin === Theme.skin

            inset: 4
            cornerRadius: 10
            objectName: "tile-" + skin

            T.AbstractButton {
                id: button

                objectName: "button-" + tile.skin
                focusPolicy: Qt.StrongFocus
                implicitWidth: label.implicitWidth
                implicitHeight: label.implicitHeight
                onClicked: Theme.chooseSkin(tile.skin)

                Accessible.role: Accessible.RadioButton
                Accessible.name: Texts.l("%@ theme", [tile.modelData.label])
                Accessible.checkable: true
                Accessible.checked: tile.selected

                contentItem: Item {}

                Column {
                    id: label

                    spacing: 6

                    Item {
                        width: 148
                        height: 92

                        ThemePreview {
                            id: preview

                            objectName: "preview"
                            anchors.fill: parent
                            skin: tile.skin
                            appearance: Theme.appearance
                            // The software renderer draws no shader effects:
                            // there the miniature keeps square corners under
                            // its rounded border.
                            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                            layer.effect: OpacityMask {
                                maskSource: Rectangle {
                                    width: preview.width
                                    height: preview.height
                                    radius: 8
                                }
                            }
                        }
                        Rectangle {
                            objectName: "border"
                            anchors.fill: parent
                            radius: 8
                            color: "transparent"
                            border.color: tile.selected ? Theme.palette.edgeStrong : Theme.palette.rule
                            border.width: tile.selected ? 2 : 1
                        }
                    }

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 4

                        Icon {
                            objectName: "checkmark"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: tile.selected
                            name: "checkmark"
                            size: 9
                            color: title.color
                        }
                        Text {
                            id: title

                            objectName: "title"
                            text: tile.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.fonts.sans(12, tile.selected ? Font.DemiBold : Font.Normal)
                            color: tile.selected ? Theme.palette.text : Theme.palette.textSecondary
                        }
                    }
                }
            }
        }
    }
}

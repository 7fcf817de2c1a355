import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Documents
import Kit

// One chip per filter of the last search, above the search row: a menu of
// the field's values, the opposite filter and removal, and a remove button.
// The chips hold nothing of their own: each action rewrites the search line
// and searches again, and the chips follow.
Flickable {
    id: chips
    objectName: "searchFilterChips"

    property var model: AppModel
    readonly property alias presenter: filters
    readonly property bool glass: Theme.skin === "glass"

    SearchFilterChipsModel {
        id: filters
        model: chips.model
    }

    visible: filters.chips.length > 0
    implicitHeight: visible ? row.implicitHeight : 0
    contentWidth: row.implicitWidth
    contentHeight: row.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        spacing: 6
        Repeater {
            model: filters.chips
            delegate: Rectangle {
                id: chip
                required property var modelData
                objectName: "filterChip" + modelData.index
                readonly property var look: Looks.chip(Theme.skin, Theme.palette,
                                                       modelData.negated ? "amber" : "blue", false)
                implicitWidth: content.implicitWidth + 2 * (chips.glass ? 9 : 7)
                implicitHeight: content.implicitHeight + 2 * 3
                radius: chips.glass ? height / 2 : 2
                color: look.background
                Accessible.role: Accessible.Grouping
                Accessible.name: modelData.words

                Row {
                    id: content
                    anchors.centerIn: parent
                    spacing: 4
                    Hoverable {
                        id: menuButton
                        objectName: "chipMenuButton"
                        implicitWidth: label.implicitWidth
                        implicitHeight: label.implicitHeight
                        Accessible.role: Accessible.ButtonMenu
                        Accessible.name: chip.modelData.words
                        Row {
                            id: label
                            spacing: 3
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.words
                                textFormat: Text.PlainText
                                font: Theme.fonts.sans(11.5, Font.Medium)
                                color: chip.look.foreground
                            }
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron-down"
                                size: 7
                                color: chip.look.foreground
                            }
                        }
                        TapHandler {
                            onTapped: chipMenu.openFor(menuButton)
                        }
                    }
                    Hoverable {
                        objectName: "chipRemove"
                        implicitWidth: cross.width
                        implicitHeight: cross.height
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.role: Accessible.Button
                        Accessible.name: (Language.code, Texts.l("Remove filter"))
                        ToolTip.visible: hovered
                        ToolTip.delay: 800
                        ToolTip.text: (Language.code, Texts.l("Remove filter"))
                        Icon {
                            id: cross
                            name: "xmark"
                            size: 8
                            color: chip.look.foreground
                            opacity: 0.7
                        }
                        TapHandler {
                            onTapped: filters.remove(chip.modelData.index)
                        }
                    }
                }

                ThemedMenu {
                    id: chipMenu
                    objectName: "chipMenu"
                    // Read when the menu opens, so the values are current.
                    property var entries: ({values: [], negate: ""})
                    function openFor(item) {
                        entries = filters.chipMenu(chip.modelData.index)
                        openUnder(item)
                    }
                    // The values go first, in the field's order, whenever
                    // they are made.
                    Instantiator {
                        model: chipMenu.entries.values
                        delegate: ThemedMenuItem {
                            required property var modelData
                            text: modelData.title
                            checkable: true
                            checked: modelData.checked
                            onTriggered: {
                                chipMenu.close()
                                filters.choose(chip.modelData.index, modelData.value)
                            }
                        }
                        onObjectAdded: function(index, object) { chipMenu.insertItem(index, object) }
                        onObjectRemoved: function(index, object) { chipMenu.removeItem(object) }
                    }
                    ThemedMenuSeparator {
                        visible: chipMenu.entries.values.length > 0
                        height: visible ? implicitHeight : 0
                    }
                    ThemedMenuItem {
                        objectName: "chipNegate"
                        text: chipMenu.entries.negate
                        onTriggered: {
                            chipMenu.close()
                            filters.toggle(chip.modelData.index)
                        }
                    }
                    ThemedMenuItem {
                        objectName: "chipRemoveItem"
                        text: (Language.code, Texts.l("Remove filter"))
                        onTriggered: {
                            chipMenu.close()
                            filters.remove(chip.modelData.index)
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T
import Rizozazez

// A pop-up choice drawn as a field-like box with the current choice and a
// chevron. `options` are [{value, label}] with labels already in the
// interface language; choosing one writes its value into `selection` and
// sends `activated(value)`. A value may be undefined (for "none").
T.AbstractButton {
    id: picker

    property string title
    property var selection
    property var options: []
    property bool mono: false
    // The widest the shown choice may be; 0 lets it grow to fit.
    property real maxLabelWidth: 0
    // The widest the whole box may be, where it stands in a value's place;
    // 0 for no bound. The choice is cut short to keep inside it.
    property real room: 0
    readonly property real labelRoom: {
        const bounds = []
        if (maxLabelWidth > 0)
            bounds.push(maxLabelWidth)
        if (room > 0)
            bounds.push(Math.max(0, room - 2 * look.paddingH - look.spacing - look.chevronSize))
        return bounds.length > 0 ? Math.min(...bounds) : -1
    }

    signal activated(var value)

    readonly property int currentIndex: Looks.pickerIndex(options, selection)
    readonly property string currentLabel: currentIndex >= 0 ? options[currentIndex].label
                                                             : noChoiceText(Language.code)
    readonly property var look: Looks.picker(Theme.skin, Theme.palette, mono, hovered, enabled)

    // Looked up again whenever the interface language changes.
    function noChoiceText(language) {
        return Texts.l("Choose…")
    }

    function choose(index) {
        const value = options[index].value
        selection = value
        activated(value)
    }

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    // A picker that cannot be used looks it.
    opacity: look.opacity
    implicitHeight: look.height
    implicitWidth: row.implicitWidth + 2 * look.paddingH
    Accessible.role: Accessible.ComboBox
    Accessible.name: title
    Accessible.description: currentLabel

    onClicked: menu.open()
    Keys.onDownPressed: menu.open()

    contentItem: Item {
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: picker.look.paddingH
            spacing: picker.look.spacing

            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: picker.labelRoom >= 0 ? Math.min(implicitWidth, picker.labelRoom)
                                             : implicitWidth
                text: picker.currentLabel
                font: picker.look.font
                color: picker.look.color
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: picker.look.chevronSize
                color: picker.look.chevronColor
            }
        }
    }
    background: Rectangle {
        radius: picker.look.radius
        color: picker.look.fill
        border.color: picker.look.border
        border.width: picker.look.borderWidth

        FocusRing {
            visible: picker.visualFocus
            cornerRadius: picker.look.radius
        }
    }

    HoverHandler {
        cursorShape: picker.look.pointingHand ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    ThemedMenu {
        id: menu
        objectName: "pickerMenu"
        x: mirrored ? picker.width - width : 0
        y: picker.height + 2

        // A closed menu holds no items: a pane's pickers (the currencies
        // are a long list) would make them all again with each pane.
        Repeater {
            model: menu.filled ? picker.options : []
            delegate: Controls.MenuItem {
                id: item
                required property var modelData
                required property int index
                checkable: true
                checked: index === picker.currentIndex
                // Closed first: a choice that changes the options (another
                // interface language) makes new items, and the menu would
                // stay open over them.
                onTriggered: {
                    menu.close()
                    picker.choose(index)
                }
                contentItem: Row {
                    spacing: 6
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark"
                        size: 11
                        color: Theme.palette.text
                        opacity: item.checked ? 1 : 0
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.label
                        font: picker.look.font
                        color: Theme.palette.text
                        textFormat: Text.PlainText
                    }
                }
                indicator: null
            }
        }
    }
}

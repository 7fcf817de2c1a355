import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez

// The card at the top of the sidebar: the business shown, with a badge of its
// initials. Clicking it opens a menu that switches to another business of the
// store or asks for a new one. Business names are shown as plain text. In
// its plain form (the paper rail) it is one line: the name, the currency
// code and an up-and-down chevron.
Item {
    id: card

    // The paper rail's one-line switcher instead of the glass card.
    property bool plain: false
    // The New business sheet is shown while true; the window presenting the
    // sheet sets it back to false when the sheet closes.
    property bool adding: false
    // A business of the menu was chosen, also the active one.
    signal businessChosen(string id)

    function openMenu() {
        menu.openUnder(card)
    }

    implicitWidth: plain ? plainRow.implicitWidth + 40 : 202
    implicitHeight: plain ? plainRow.implicitHeight + 12 : content.implicitHeight + 12

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: Texts.l("Switch business, %@", [Sidebar.businessName])
    ToolTip.visible: area.containsMouse && !menu.visible
    ToolTip.delay: 800
    ToolTip.text: Texts.l("The business shown. Each has its own currency, categories, sources and ledger.")

    Rectangle {
        visible: !card.plain
        anchors.fill: parent
        radius: 12
        color: Theme.palette.plate
    }
    RaisedHighlight {
        visible: !card.plain
        anchors.fill: parent
        radius: 12
    }
    Hoverable {
        visible: card.plain
        anchors.fill: parent
        inset: 0
        cornerRadius: 0
    }

    RowLayout {
        id: plainRow
        objectName: "plainSwitcherRow"
        visible: card.plain
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 6

        Text {
            objectName: "switcherName"
            Layout.minimumWidth: 0
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            text: Sidebar.businessName
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.fonts.sans(12.5, Font.Medium)
            color: Theme.palette.text
        }
        Text {
            objectName: "switcherCurrency"
            text: Sidebar.businessCurrency
            textFormat: Text.PlainText
            font: Theme.fonts.mono(10)
            color: Theme.palette.textSecondary
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 4
        }
        Icon {
            name: "chevron-up-down"
            size: 9
            color: Theme.palette.textSecondary
        }
    }

    RowLayout {
        id: content
        visible: !card.plain
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 8

        Rectangle {
            id: badge
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            radius: 8
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.palette.primaryTop }
                GradientStop { position: 1; color: Theme.palette.primary }
            }
            Text {
                objectName: "initials"
                anchors.centerIn: parent
                text: Sidebar.initials
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.bold: true
                color: Theme.palette.onPrimary
            }
        }
        Text {
            objectName: "businessName"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: Sidebar.businessName
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.fonts.sans(13, Font.DemiBold)
            color: Theme.palette.text
        }
        Icon {
            Layout.leftMargin: 4
            name: "chevron-down"
            size: 9
            color: Theme.palette.textTertiary
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: menu.openUnder(card)
    }
    Keys.onSpacePressed: menu.openUnder(card)
    activeFocusOnTab: true

    ThemedMenu {
        id: menu
        objectName: "businessMenu"

        Instantiator {
            model: Sidebar.businesses
            delegate: ThemedMenuItem {
                id: businessItem
                required property var modelData
                objectName: "business-" + modelData.id
                text: modelData.name
                // The active business carries the checkmark; the others
                // keep its room so the names line up.
                checkable: true
                checked: modelData.active
                indicator: Icon {
                    x: businessItem.mirrored ? businessItem.width - width - businessItem.rightPadding
                                             : businessItem.leftPadding
                    y: (businessItem.height - height) / 2
                    name: "checkmark"
                    size: 11
                    color: businessItem.look.text
                    opacity: businessItem.checked ? 1 : 0
                }
                // The menu closes before the switch: the switch rebuilds
                // the list this item belongs to, and the menu would stay
                // open, drawn above whatever sheet comes next.
                onTriggered: {
                    const chosen = modelData.id
                    menu.close()
                    Qt.callLater(() => card.businessChosen(chosen))
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
        ThemedMenuSeparator {}
        ThemedMenuItem {
            objectName: "newBusiness"
            text: Texts.l("New business…")
            onTriggered: {
                menu.close()
                card.adding = true
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Rizozazez
import Kit

// The vendor row's value: the vendor's name; in the editing mode a menu of
// the business's vendors with "New vendor…", which opens a field for a new
// name (Return sends it, Escape drops it).
Item {
    id: vendorField

    required property var fields
    required property Item detail
    property font font

    readonly property bool editing: fields.editMode
    readonly property bool typing: editing && detail.newVendor !== undefined
                                  && detail.newVendor !== null

    implicitHeight: typing ? nameField.implicitHeight
                           : editing ? menuButton.implicitHeight : plain.implicitHeight
    height: implicitHeight

    Text {
        id: plain
        objectName: "detailVendor"
        visible: !vendorField.editing
        width: parent.width
        readonly property string marked: vendorField.fields.vendorMarked
        text: marked !== "" ? marked : vendorField.fields.vendor
        textFormat: marked !== "" ? Text.RichText : Text.PlainText
        font: vendorField.font
        color: Theme.palette.text
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
    }

    Hoverable {
        id: menuButton
        objectName: "vendorMenuButton"
        visible: vendorField.editing && !vendorField.typing
        inset: 4
        cornerRadius: 3
        width: Math.min(row.implicitWidth, parent.width)
        implicitHeight: row.implicitHeight
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: vendorField.fields.vendor
        Accessible.onPressAction: menu.openUnder(menuButton)

        Row {
            id: row
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, vendorField.width - 13)
                text: vendorField.fields.vendor
                textFormat: Text.PlainText
                font: vendorField.font
                color: Theme.palette.text
                elide: Text.ElideRight
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 9
                color: Theme.palette.textSecondary
            }
        }
        TapHandler {
            onTapped: menu.openUnder(menuButton)
        }
    }

    ThemedMenu {
        id: menu
        objectName: "vendorMenu"

        Repeater {
            model: menu.filled ? vendorField.fields.vendorChoices : []
            delegate: ThemedMenuItem {
                required property var modelData
                text: modelData.name
                onTriggered: vendorField.fields.chooseVendor(modelData.id)
            }
        }
        ThemedMenuSeparator {}
        ThemedMenuItem {
            objectName: "newVendorItem"
            text: Texts.l("New vendor…")
            onTriggered: {
                vendorField.detail.newVendor = ""
                vendorField.detail.focusedField = "vendor"
            }
        }
    }

    PaperField {
        id: nameField
        objectName: "newVendorField"
        visible: vendorField.typing
        width: parent.width
        tracksFocus: false
        compact: true
        font: vendorField.font
        placeholderText: Texts.l("Vendor name")
        text: vendorField.typing ? vendorField.detail.newVendor : ""
        onTextEdited: vendorField.detail.newVendor = text
        onVisibleChanged: vendorField.takeFocus()
        Keys.onReturnPressed: vendorField.submit()
        Keys.onEnterPressed: vendorField.submit()
        Keys.onEscapePressed: vendorField.detail.newVendor = undefined
        onActiveFocusChanged: {
            if (activeFocus)
                vendorField.detail.focusedField = "vendor"
        }
    }

    Connections {
        target: vendorField.detail
        function onFocusedFieldChanged() { vendorField.takeFocus() }
    }

    function takeFocus() {
        if (vendorField.typing && vendorField.detail.focusedField === "vendor")
            Qt.callLater(() => { if (nameField.visible) nameField.forceActiveFocus() })
    }

    // The field closes in every case; a name of blanks only is not sent.
    function submit() {
        const typed = nameField.text
        const fields = vendorField.fields
        vendorField.detail.newVendor = undefined
        fields.addVendor(typed)
    }
}

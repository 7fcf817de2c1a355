import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Business
import Kit
import Business

// The settings rows that let the accountant close periods, archive and
// unarchive businesses and delete one that has nothing booked. Shown only
// to the owner of an ordinary store with a business active. Every control
// calls the model; the rows redraw from what it then holds.
Item {
    id: rows

    objectName: "businessLifecycleRows"

    readonly property BusinessLifecycleModel lifecycle: BusinessLifecycleModel {
        model: AppModel
    }
    // The business whose delete sheet is open: { id, name }, or null.
    property var deleting: null

    implicitWidth: 560
    implicitHeight: lifecycle.shown ? column.implicitHeight : 0
    visible: lifecycle.shown

    ColumnLayout {
        id: column

        // The pane that holds the rows gives them its margins.
        width: rows.width
        spacing: 0

        SettingRow {
            objectName: "closingPeriodsRow"
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Closing periods"))
            note: (Language.code, Texts.l("Off: only you close and reopen months; your accountant can still review and leave notes."))

            BusinessCheckBox {
                objectName: "accountantMayClose"
                width: Math.min(implicitWidth, parent.width)
                text: (Language.code, Texts.l("Your accountant may close and reopen periods"))
                checked: rows.lifecycle.mayClose
                onToggled: on => rows.lifecycle.setMayClose(on)
            }
        }
        SettingRow {
            objectName: "archiveRow"
            Layout.fillWidth: true
            visible: rows.lifecycle.showsArchiveAndDelete
            label: (Language.code, Texts.l("Archive"))
            note: rows.lifecycle.archiveNote

            UnderlineLink {
                objectName: "archiveLink"
                active: true
                enabled: rows.lifecycle.archiveEnabled
                text: rows.lifecycle.archiveLink
                onClicked: rows.lifecycle.toggleArchived()
            }
        }
        SettingRow {
            objectName: "deleteRow"
            Layout.fillWidth: true
            visible: rows.lifecycle.showsArchiveAndDelete
            label: (Language.code, Texts.l("Delete"))
            note: rows.lifecycle.deleteNote

            UnderlineLink {
                objectName: "deleteLink"
                active: true
                linkColor: Theme.palette.danger
                enabled: rows.lifecycle.deleteEnabled
                text: rows.lifecycle.deleteLink
                onClicked: rows.deleting = { id: rows.lifecycle.activeID, name: rows.lifecycle.activeName }
            }
        }

        SectionLabel {
            objectName: "archivedHeading"
            visible: rows.lifecycle.archived.length > 0
            Layout.topMargin: 26
            Layout.bottomMargin: 6
            label: (Language.code, Texts.l("Archived businesses"))
        }
        RowsColumn {
            spacing: 0
            visible: archivedRows.count > 0

            Repeater {
                id: archivedRows
                model: rows.lifecycle.archived

                delegate: Item {
                    required property var modelData

                    objectName: "archived-" + modelData.id
                    width: parent ? parent.width : 0
                    height: Math.ceil(implicitHeight)
                    implicitHeight: line.implicitHeight + 16

                    RowLayout {
                        id: line

                        y: 8
                        width: parent.width
                        spacing: 14

                        Text {
                            Layout.alignment: Qt.AlignVCenter
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            text: modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.fonts.sans(13)
                            color: Theme.palette.textSecondary
                        }
                        Text {
                            Layout.alignment: Qt.AlignVCenter
                            text: modelData.currency
                            textFormat: Text.PlainText
                            font: Theme.fonts.mono(11)
                            color: Theme.palette.textSecondary
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        UnderlineLink {
                            objectName: "showArchived"
                            Layout.alignment: Qt.AlignVCenter
                            text: (Language.code, Texts.l("Show"))
                            onClicked: rows.lifecycle.show(modelData.id)
                        }
                        UnderlineLink {
                            objectName: "unarchiveArchived"
                            Layout.alignment: Qt.AlignVCenter
                            text: (Language.code, Texts.l("Unarchive"))
                            onClicked: rows.lifecycle.unarchive(modelData.id)
                        }
                    }
                    Rule {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        color: Theme.palette.rule
                    }
                }
            }
        }
    }

    onDeletingChanged: deleting && lifecycle.shown ? deleteSheet.open() : deleteSheet.close()
    Connections {
        target: rows.lifecycle
        function onShownChanged() {
            if (!rows.lifecycle.shown)
                deleteSheet.close()
        }
    }

    // The delete sheet, over the whole window while a business is being
    // deleted; however it closes, nothing is being deleted any more.
    Popup {
        id: deleteSheet

        objectName: "deleteBusinessPopup"

        readonly property bool wanted: !!rows.deleting && rows.lifecycle.shown

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        padding: 0
        onClosed: rows.deleting = null

        Overlay.modal: Rectangle {
            color: Theme.palette.sheetScrim
        }
        background: null
        contentItem: FittedSheet {
            room: deleteSheet.parent
            active: deleteSheet.wanted
            focus: true
            sourceComponent: DeleteBusinessSheet {
                focus: true
                business: rows.deleting
                onDismissed: deleteSheet.close()
            }
        }
    }
}

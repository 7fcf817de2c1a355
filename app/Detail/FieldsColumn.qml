import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Detail
import Kit
import Business
import Sign

// The pane's fields column: the header, then a scrolling area with the field
// grid and the document's notices. Reads and writes the pane's view state
// through `detail`; every change to the books goes through `fields`, one
// model operation each.
Item {
    id: column
    objectName: "fieldsColumn"

    required property Item detail
    readonly property bool glass: Theme.skin === "glass"
    readonly property alias fields: presenter

    DetailFields {
        id: presenter
        model: AppModel
        documentID: column.detail.documentID
        paper: !column.glass
        markGround: Theme.palette.checkGround
        markInk: Theme.palette.text
    }

    // The editing mode: the first field that needs a look takes the focus.
    function startEditing() {
        column.detail.focusedField = presenter.startEditing()
    }

    // Saves every draft through the ledger and ends the editing mode; the
    // drafts go whatever became of them (a refused one shows its stored value
    // again, with the model's report).
    function saveAll() {
        const drafts = column.detail.drafts
        const pane = column.detail
        pane.drafts = ({})
        presenter.saveDrafts(drafts)
        pane.focusedField = undefined
    }

    // Drops every draft and a vendor name being typed, and ends the editing
    // mode.
    function cancelEditing() {
        column.detail.drafts = ({})
        column.detail.newVendor = undefined
        presenter.endEditing()
    }

    // A new object, so that bindings on the drafts see the change.
    function setDraft(key, text) {
        const drafts = Object.assign({}, column.detail.drafts)
        drafts[key] = text
        column.detail.drafts = drafts
    }

    // Another document starts at the top, with no note begun.
    Connections {
        target: column.detail
        function onStartedOver() {
            scroller.contentY = 0
            notes.draft = ""
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: column.glass ? 18 : 24
        anchors.rightMargin: column.glass ? 18 : 28
        anchors.topMargin: column.glass ? 18 : 24
        anchors.bottomMargin: column.glass ? 14 : 18
        spacing: 14
        visible: presenter.found

        DetailHeader {
            objectName: "detailHeader"
            Layout.fillWidth: true
            fields: presenter
            detail: column.detail
        }

        Flickable {
            id: scroller
            objectName: "fieldsScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: sections.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            // What does not fit shows that it scrolls.
            ScrollBar.vertical: ScrollBar {
                id: fieldsBar
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn
                                                                 : ScrollBar.AlwaysOff
            }

            // Beside the scroll bar, not under it: the badges stand at the
            // column's trailing edge.
            ColumnLayout {
                id: sections
                width: scroller.width - (fieldsBar.policy === ScrollBar.AlwaysOn
                                         ? fieldsBar.width + 4 : 0)
                x: fieldsBar.mirrored ? scroller.width - width : 0
                spacing: 14

                FieldGrid {
                    objectName: "fieldGrid"
                    Layout.fillWidth: true
                    fields: presenter
                    detail: column.detail
                    column: column
                }
                LineItemsSection {
                    objectName: "lineItems"
                    Layout.fillWidth: true
                    fields: presenter
                    detail: column.detail
                }
                SignedCopies {
                    objectName: "signedCopies"
                    Layout.fillWidth: true
                    fields: presenter
                    detail: column.detail
                }
                CopiesSection {
                    Layout.fillWidth: true
                    documentID: column.detail.documentID
                }
                NotesSection {
                    id: notes
                    Layout.fillWidth: true
                    documentID: column.detail.documentID
                }
                AlsoInNotes {
                    Layout.fillWidth: true
                    documentID: column.detail.documentID
                }
                FieldNotices {
                    objectName: "fieldNotices"
                    Layout.fillWidth: true
                    visible: presenter.notices.length > 0 || presenter.remarks.length > 0
                    fields: presenter
                }
            }
        }
        RelatedLine {
            objectName: "relatedLine"
            Layout.fillWidth: true
            fields: presenter
            detail: column.detail
        }
        ActionsBar {
            objectName: "actionsBar"
            Layout.fillWidth: true
            fields: presenter
            detail: column.detail
            column: column
        }
    }
}

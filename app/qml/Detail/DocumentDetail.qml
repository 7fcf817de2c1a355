import QtQuick
import QtQuick.Layouts
import Rizozazez

// The detail pane of one document, as far as the documents screen needs it
// yet: the vendor and a line under it. It stands in for the full pane
// (fields, checks, related documents, lines, page preview and actions) and
// already starts with that pane's own state, so that the screen's rule holds
// now: each document gets a pane of its own, made afresh.
Item {
    id: detail

    required property string documentID
    property string vendor
    property string line

    // The pane's own state, as a new pane starts it.
    property var drafts: ({})
    property var newVendor: undefined
    property var hoveredField: undefined
    property bool showingChecks: false
    property var fieldAnchors: ({})
    property var focusedField: undefined
    property bool finding: false
    property string findText: ""
    property var findHits: []
    property int findIndex: 0
    property bool findFocused: false
    // This computer's choice, read when the pane is made.
    property bool showPage: true
    readonly property real detailWidth: width
    property bool showingEmail: false

    Accessible.role: Accessible.Pane
    Accessible.name: vendor

    // Shows or hides the page column (the page column's own work).
    function togglePage() {
        showPage = !showPage
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Header, fields, notices, sections and actions.
        FieldsColumn {
            id: fieldsColumn
            detail: detail
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        // The original with the fields' boxes and the find bar.
        Item {
            id: pageColumn
            visible: detail.showPage && detail.width >= 640
            Layout.preferredWidth: detail.width * 0.5
            Layout.fillHeight: true
        }
    }
}

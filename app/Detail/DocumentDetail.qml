import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Detail
import Rizozazez.Entry

// The detail pane of one document: the fields column and, on the trailing
// side, the page column with the original. The pane holds only view state;
// every change of the books goes through the model. The documents screen
// keeps one pane and starts it over for every document shown, so this state
// starts afresh each time; only the choice of showing the page outlives a
// document.
Item {
    id: detail

    required property string documentID
    property string vendor
    property string line

    // Tells the parts that keep state of their own (a note begun, where
    // they scrolled to, an open menu) to start over too.
    signal startedOver()

    // The pane's own state, as a new pane starts it; `startOver` sets it so
    // again.
    property var drafts: ({})
    property var newVendor: undefined
    property var hoveredField: undefined
    property bool showingChecks: false
    // Field key → where its value lies on the page, in words.
    property var fieldAnchors: ({})
    property var focusedField: undefined
    property bool finding: false
    property string findText: ""
    property var findHits: []
    property int findIndex: 0
    property bool findFocused: false
    // This computer's choice, read when the pane is made.
    property bool showPage: detailPage.showPage
    readonly property real detailWidth: width
    property bool showingEmail: false

    readonly property bool pageShown: pageColumn.visible

    Accessible.role: Accessible.Pane
    Accessible.name: vendor

    // Shows or hides the page column; a pane too narrow for it grows its
    // window, or shows the original in Quick Look when the window cannot.
    function togglePage() {
        showPage = detailPage.togglePage(detail, detailWidth)
    }

    // Moves to the next (+1) or previous (-1) hit, round the ends.
    function step(d) {
        findIndex = documentFind.step(findIndex, d, findHits.length)
    }

    function openFind() {
        finding = true
        findFocused = true
        pageColumn.findBar.focusField()
    }

    function closeFind() {
        finding = false
        findText = ""
        findHits = []
        findFocused = false
    }

    // Drops everything the pane holds for the document it showed: drafts, a
    // vendor name being typed, the find bar and its text, the open lists,
    // and reads the choice of showing the page again.
    function startOver(pageChoice) {
        closeFind()
        drafts = ({})
        newVendor = undefined
        hoveredField = undefined
        showingChecks = false
        focusedField = undefined
        showingEmail = false
        findIndex = 0
        fieldAnchors = ({})
        showPage = pageChoice
        startedOver()
        anchorsAndPrefetch.restart()
    }

    function openWindow() {
        Entry.openDocumentWindow(documentID)
    }

    // Every change of the text searches again from the first hit; the
    // search does not run for the text the pane starts with, nor when
    // closing the bar empties it (the current hit stays until the next
    // search).
    onFindTextChanged: {
        if (!finding)
            return
        findHits = documentFind.search(findText)
        findIndex = 0
    }
    onFindFocusedChanged: {
        if (AppModel.searchFocused !== findFocused)
            AppModel.searchFocused = findFocused
    }
    Component.onDestruction: {
        if (findFocused && AppModel.searchFocused)
            AppModel.searchFocused = false
    }

    DetailPage {
        id: detailPage

        model: AppModel
        documentID: detail.documentID
    }

    DocumentFind {
        id: documentFind

        model: AppModel
        documentID: detail.documentID
    }

    // Where each field sits, in words, and the next documents' pages
    // prepared ahead; once per document, nothing waits for it.
    Timer {
        id: anchorsAndPrefetch
        interval: 0
        running: true
        onTriggered: {
            detail.fieldAnchors = detailPage.spokenAnchors()
            detailPage.prefetchNext(Math.round(Math.max(320, detailPage.columnWidth(detail.width) - 40)
                                         * Screen.devicePixelRatio))
        }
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
        PageColumn {
            id: pageColumn

            objectName: "pageColumn"
            visible: detailPage.columnShown(detail.showPage, detail.width)
            Layout.preferredWidth: detailPage.columnWidth(detail.width)
            Layout.maximumWidth: detailPage.columnWidth(detail.width)
            Layout.fillHeight: true
            detail: detail
            page: detailPage
            finder: documentFind
        }
    }

    // The find commands, only while the page column is shown.
    Shortcut {
        sequences: [StandardKey.Find]
        enabled: detail.pageShown
        onActivated: detail.openFind()
    }
    Shortcut {
        sequence: "Ctrl+G"
        enabled: detail.pageShown
        onActivated: detail.step(1)
    }
    Shortcut {
        sequence: "Ctrl+Shift+G"
        enabled: detail.pageShown
        onActivated: detail.step(-1)
    }
}

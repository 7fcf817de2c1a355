import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Entry
import Rizozazez.Root
import Rizozazez.Testing
import Documents

// The documents screen over the sample business: what the rail's clicks
// write into the model, which document the detail pane shows in each
// section and that each document starts the pane afresh, the empty states, and
// the panes of each skin.
FrameTestCase {
    id: testCase
    name: "DocumentsScreen"
    when: windowShown
    visible: true
    width: 1180
    height: 760

    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: documentsScreen
        DocumentsScreen {
            anchors.fill: parent
        }
    }

    RootChoice {
        id: choice
        model: AppModel
    }

    SignalSpy {
        id: settingsSpy
        target: Entry
        signalName: "settingsWindowRequested"
    }

    // Sections in the model's order.
    readonly property int review: 0
    readonly property int library: 1

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        AppModel.go(review)
    }

    function cleanup() {
        TestSample.close()
        Theme.chooseSkin("glass")
    }

    function made() {
        const screen = createTemporaryObject(documentsScreen, stage)
        verify(screen)
        waitForRendering(screen)
        return screen
    }

    function row(screen, name) {
        const found = findChild(screen, name)
        verify(found, name)
        return found
    }

    // Every item drawn inside `item`, at whatever depth.
    function within(item) {
        const found = []
        for (let index = 0; index < item.children.length; ++index) {
            found.push(item.children[index])
            found.push(...within(item.children[index]))
        }
        return found
    }

    // The rail's rows are made anew when its presenter changes: click one
    // once the new rows are laid out.
    function click(screen, name, button) {
        waitForRendering(screen)
        mouseClick(row(screen, name), undefined, undefined, button)
    }

    function selectedPlace(screen, name) {
        const found = findChild(screen, name)
        return found !== null && found.selected
    }

    function test_rail_places_write_the_model_and_follow_it() {
        const screen = made()
        AppModel.documents.search = "acme"
        click(screen, "place-library")
        compare(AppModel.documents.search, "")
        verify(AppModel.selectedLibraryID !== "")
        tryVerify(() => selectedPlace(screen, "place-library"))
        verify(!selectedPlace(screen, "place-review"))

        click(screen, "kind-invoice")
        tryVerify(() => selectedPlace(screen, "kind-invoice"))
        verify(!selectedPlace(screen, "place-library"))

        click(screen, "place-review")
        tryVerify(() => selectedPlace(screen, "place-review"))
        compare(choice.screen, RootScreens.Documents)

        click(screen, "place-ledger")
        compare(choice.screen, RootScreens.Ledger)
        verify(AppModel.selectedPeriodID !== "")
        click(screen, "place-statistics")
        compare(choice.screen, RootScreens.Statistics)
        click(screen, "income-payouts")
        compare(choice.screen, RootScreens.Income)
        tryVerify(() => selectedPlace(screen, "income-payouts"))
        click(screen, "sources")
        compare(choice.screen, RootScreens.Sources)

        settingsSpy.clear()
        click(screen, "settings")
        compare(settingsSpy.count, 1)
    }

    function test_a_saved_search_runs_from_the_rail_and_its_menu_deletes_it() {
        const screen = made()
        const searches = row(screen, "searches")
        const rows = () => {
            return within(searches).filter(child => child.modelData !== undefined)
        }
        verify(rows().length > 0)
        const first = rows()[0]
        const query = first.modelData.query
        const key = first.modelData.key
        click(screen, "search-" + key)
        compare(AppModel.documents.search, query)
        tryVerify(() => selectedPlace(screen, "search-" + key))
        verify(!selectedPlace(screen, "place-library"))

        click(screen, "search-" + key, Qt.RightButton)
        const menu = findChild(rows()[0], "searchMenu")
        tryCompare(menu, "opened", true)
        mouseClick(findChild(menu.contentItem, "deleteSearch") || menu.itemAt(0))
        tryVerify(() => findChild(screen, "search-" + key) === null)
    }

    function test_a_period_row_opens_the_ledger_on_that_period() {
        const screen = made()
        const periods = row(screen, "periods")
        let period = null
        for (const child of within(periods)) {
            if (child.objectName.startsWith("period-")) {
                period = child
            }
        }
        verify(period)
        const id = period.objectName.substring("period-".length)
        // The last row may stand below what the middle shows: scroll to it.
        const middle = row(screen, "railGroups")
        middle.contentY = Math.max(0, middle.contentHeight - middle.height)
        waitForRendering(screen)
        mouseClick(period)
        compare(choice.screen, RootScreens.Ledger)
        compare(AppModel.selectedPeriodID, id)
    }

    function test_the_detail_pane_follows_the_selection_of_each_section_starting_afresh() {
        const screen = made()
        const loader = row(screen, "documentDetail")
        tryVerify(() => loader.item !== null)
        const first = loader.item
        const firstID = first.documentID
        compare(firstID, AppModel.selectedReviewID)
        verify(findChild(first, "detailVendor").text.length > 0)
        // Everything a reviewer may have begun for this document.
        first.drafts = { total: "12.00" }
        first.newVendor = "Half a na"
        first.finding = true
        first.findText = "tot"
        first.showingChecks = true
        first.hoveredField = "total"
        first.focusedField = "total"
        const note = findChild(first, "notesSection")
        note.draft = "Ask about"
        const scroller = findChild(first, "fieldsScroller")
        scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)

        // Another document of the queue: nothing typed for the first shows.
        AppModel.moveSelection(1)
        verify(AppModel.selectedReviewID !== firstID)
        tryVerify(() => loader.item !== null && loader.item.documentID === AppModel.selectedReviewID)
        const pane = loader.item
        compare(Object.keys(pane.drafts).length, 0)
        compare(pane.newVendor, undefined)
        compare(pane.finding, false)
        compare(pane.findText, "")
        compare(pane.showingChecks, false)
        compare(pane.hoveredField, undefined)
        compare(pane.focusedField, undefined)
        compare(findChild(pane, "notesSection").draft, "")
        compare(findChild(pane, "fieldsScroller").contentY, 0)
        // And what it shows is the new document's.
        compare(findChild(pane, "detailVendor").text, pane.vendor)

        // The library shows its own selection, whatever the review's.
        const reviewSelection = AppModel.selectedReviewID
        AppModel.go(library)
        tryVerify(() => loader.item !== null && loader.item.documentID === AppModel.selectedLibraryID)
        AppModel.selectedReviewID = ""
        compare(loader.item.documentID, AppModel.selectedLibraryID)
        AppModel.selectedLibraryID = ""
        tryVerify(() => !loader.visible)
        compare(row(screen, "emptyTitle").text, "Pick a document")
        compare(row(screen, "emptyBelow").text, "")

        // Back in review without a selection: the queue still has documents,
        // so no nothing-found card, only the review's empty state.
        AppModel.go(review)
        AppModel.selectedReviewID = ""
        tryCompare(row(screen, "emptyTitle"), "text", "All done")
        compare(row(screen, "emptyBelow").text, "Everything that came in is in the ledger.")
        verify(!row(screen, "nothingFound").visible)
        // A draft begun, then none selected and the same document again:
        // it starts afresh, as after any other document.
        loader.item.drafts = { net: "1.00" }
        AppModel.selectedReviewID = reviewSelection
        tryVerify(() => loader.visible && loader.item.documentID === reviewSelection)
        compare(Object.keys(loader.item.drafts).length, 0)
    }

    function test_the_detail_pane_waits_for_the_library_read_that_chooses_its_document() {
        const screen = made()
        const loader = row(screen, "documentDetail")
        AppModel.go(library)
        const first = AppModel.selectedLibraryID
        verify(first.length > 0)
        tryVerify(() => loader.item !== null && loader.item.documentID === first)
        const pane = loader.item
        // The library's rows being read again (another search), its
        // selection chosen once they land: the pane stays, hidden, rather
        // than being made again then.
        AppModel.documents.libraryReading = true
        AppModel.selectedLibraryID = ""
        tryVerify(() => !loader.visible)
        wait(50)
        verify(loader.item === pane)
        // The read lands with a document chosen: the same pane shows it.
        AppModel.documents.libraryReading = false
        AppModel.selectedLibraryID = first
        tryVerify(() => loader.visible && loader.item.documentID === first)
        verify(loader.item === pane)

        // A read that lands with none chosen lets the pane go.
        AppModel.documents.libraryReading = true
        AppModel.selectedLibraryID = ""
        wait(50)
        verify(loader.item === pane)
        AppModel.documents.libraryReading = false
        tryVerify(() => loader.item === null)

        // The store closing ends the read the pane waited for.
        AppModel.selectedLibraryID = first
        tryVerify(() => loader.item !== null)
        AppModel.documents.libraryReading = true
        AppModel.selectedLibraryID = ""
        TestSample.close()
        compare(AppModel.documents.libraryReading, false)
        tryVerify(() => loader.item === null)
    }

    function test_paper_has_the_rail_and_ruled_panes_glass_floats_two_panes() {
        const screen = made()
        const rail = row(screen, "railPane")
        verify(rail.active)
        compare(rail.width, 222)
        compare(row(screen, "listPane").width, 400)

        Theme.chooseSkin("glass")
        tryVerify(() => !rail.active)
        tryCompare(row(screen, "listPane"), "width", 380)
        verify(row(screen, "listPane").floating)
        compare(row(screen, "detailPane").radius, 18)
        // The gap between the panes.
        compare(row(screen, "detailPane").x - row(screen, "listPane").x - 380, 12)
    }
    // Every text shown under `item` whose object is named `name`.
    function textsNamed(item, name) {
        let found = []
        if (item.objectName === name && item.text !== undefined)
            found.push(item.text)
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(textsNamed(item.children[i], name))
        return found
    }

    function textsUnder(item) {
        let found = item.text !== undefined ? [String(item.text)] : []
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(textsUnder(item.children[i]))
        return found
    }

    // A total read beside a bare "$" waits for its currency: the list shows
    // it for review, the detail shows it on the total's row, marked, with the
    // question of which currency among the checks.
    function test_a_total_read_without_its_currency_shows_in_the_list_and_the_detail() {
        const id = TestSample.readWithoutCurrency()
        const screen = made()
        AppModel.selectedReviewID = id
        tryVerify(() => textsNamed(screen, "rowAmount").indexOf("56.02 ?") >= 0,
                  5000, JSON.stringify(textsNamed(screen, "rowAmount")))
        tryVerify(() => findChild(screen, "row_total") !== null)
        const total = findChild(screen, "row_total")
        tryVerify(() => textsUnder(total).some(text => text.indexOf("56.02") >= 0),
                  5000, JSON.stringify(textsUnder(total)))
        verify(findChild(total, "attentionBand").visible)
        const face = findChild(screen, "checksChipFace")
        verify(face && face.visible)
        const checks = face.parent.checks.checks
        compare(checks.length, 1)
        compare(checks[0].text, "Which currency? $ could be USD, CAD, AUD\u2026")
    }

    // A paper whose kind the reading could not tell keeps the amounts it was
    // read with: the list shows its total, the detail its total's row, while
    // the kind is asked for.
    function test_a_paper_of_no_kind_yet_shows_its_amounts_in_the_list_and_the_detail() {
        const id = TestSample.readWithoutKind()
        const screen = made()
        AppModel.selectedReviewID = id
        tryVerify(() => textsNamed(screen, "rowAmount").some(text => text.indexOf("56.02") >= 0),
                  5000, JSON.stringify(textsNamed(screen, "rowAmount")))
        tryVerify(() => findChild(screen, "row_total") !== null)
        const total = findChild(screen, "row_total")
        tryVerify(() => textsUnder(total).some(text => text.indexOf("56.02") >= 0),
                  5000, JSON.stringify(textsUnder(total)))
        const face = findChild(screen, "checksChipFace")
        verify(face && face.visible)
        const checks = face.parent.checks.checks
        verify(checks.some(check => check.text.indexOf("doesn't look like an invoice") >= 0),
               JSON.stringify(checks))
    }
}

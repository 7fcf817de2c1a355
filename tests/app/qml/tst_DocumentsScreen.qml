import QtQuick
import QtTest
import Rizozazez
import Rizozazez.Entry
import Rizozazez.Root
import Rizozazez.Testing
import Documents

// The documents screen over the sample business: what the rail's clicks
// write into the model, which document the detail pane shows in each
// section and that each document gets a fresh pane, the empty states, and
// the panes of each skin.
TestCase {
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
        AppModel.search = "acme"
        click(screen, "place-library")
        compare(AppModel.search, "")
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
            const found = []
            for (let index = 0; index < searches.children.length; ++index) {
                const child = searches.children[index]
                if (child.modelData !== undefined) {
                    found.push(child)
                }
            }
            return found
        }
        verify(rows().length > 0)
        const first = rows()[0]
        const query = first.modelData.query
        const key = first.modelData.key
        click(screen, "search-" + key)
        compare(AppModel.search, query)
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
        for (let index = 0; index < periods.children.length; ++index) {
            if (periods.children[index].objectName.startsWith("period-")) {
                period = periods.children[index]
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

    function test_the_detail_pane_follows_the_selection_of_each_section_with_a_fresh_pane() {
        const screen = made()
        const loader = row(screen, "documentDetail")
        tryVerify(() => loader.item !== null)
        const first = loader.item
        compare(first.documentID, AppModel.selectedReviewID)
        verify(findChild(first, "detailVendor").text.length > 0)
        first.drafts = { total: "12.00" }
        first.finding = true

        // Another document of the queue: a new pane with nothing typed.
        AppModel.moveSelection(1)
        verify(AppModel.selectedReviewID !== first.documentID)
        tryVerify(() => loader.item !== null && loader.item.documentID === AppModel.selectedReviewID)
        compare(Object.keys(loader.item.drafts).length, 0)
        compare(loader.item.finding, false)

        // The library shows its own selection, whatever the review's.
        const reviewSelection = AppModel.selectedReviewID
        AppModel.go(library)
        tryVerify(() => loader.item !== null && loader.item.documentID === AppModel.selectedLibraryID)
        AppModel.selectedReviewID = ""
        compare(loader.item.documentID, AppModel.selectedLibraryID)
        AppModel.selectedLibraryID = ""
        tryVerify(() => loader.item === null)
        compare(row(screen, "emptyTitle").text, "Pick a document")
        compare(row(screen, "emptyBelow").text, "")

        // Back in review without a selection: the queue still has documents,
        // so no nothing-found card, only the review's empty state.
        AppModel.go(review)
        AppModel.selectedReviewID = ""
        tryCompare(row(screen, "emptyTitle"), "text", "All done")
        compare(row(screen, "emptyBelow").text, "Everything that came in is in the ledger.")
        verify(!row(screen, "nothingFound").visible)
        AppModel.selectedReviewID = reviewSelection
        tryVerify(() => loader.item !== null && loader.item.documentID === reviewSelection)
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
}

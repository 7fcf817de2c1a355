import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Documents

// The document list over the sample business: clicks and Ctrl/Shift clicks,
// the selection bar, the sort menu and the filters, selection through a
// reload, and pictures in both skins and in French and Arabic. (The sample
// has no possible duplicate in review: the duplicates row is tested on the
// list's presenters over a queue that has some.)
FrameTestCase {
    id: testCase
    name: "DocumentList"
    when: windowShown
    visible: true
    width: 720
    height: 760

    // The list on the pane's ground, as the documents screen lays it.
    Component {
        id: listComponent
        Rectangle {
            property alias list: documentList
            width: testCase.width
            height: testCase.height
            color: Theme.palette.panel
            DocumentList {
                id: documentList
                anchors.fill: parent
            }
        }
    }

    property var pane: null
    property var list: null

    function init() {
        TestSample.open()
        pane = createTemporaryObject(listComponent, testCase)
        verify(pane)
        list = pane.list
        waitForRendering(list)
    }

    // What a test changed in the shared model goes back, so that the next
    // test file starts from it as it was.
    function cleanup() {
        if (list) {
            list.header.chooseSort(0)
            list.header.showAll()
        }
        AppModel.documents.search = ""
        AppModel.toast = ""
        list = null
        pane = null
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("system")
        TestSample.close()
    }

    function named(name, within) {
        return findChild(within === undefined ? list : within, name)
    }

    function rowItem(index) {
        list.view.positionViewAtIndex(index, ListView.Contain)
        const item = list.view.itemAtIndex(index)
        verify(item, "row " + index)
        return item
    }

    function clickRow(index, modifiers) {
        const item = rowItem(index)
        mouseClick(item, 40, item.height / 2, Qt.LeftButton, modifiers === undefined ? Qt.NoModifier : modifiers)
    }

    // Stepping with J and K (the model's moveSelection) through a queue
    // taller than the list keeps the selected row whole in sight.
    function test_stepping_keeps_the_selected_row_in_sight() {
        pane.height = 300
        waitForRendering(list)
        const view = list.view
        const count = list.rows.count
        verify(count >= 3)
        AppModel.selectedReviewID = list.rows.idAt(0)
        view.contentY = 0
        waitForRendering(list)
        verify(view.contentHeight > view.height, "the queue must not fit")
        // Whole in sight once the list has scrolled after the selection.
        const inSight = () => {
            const item = view.itemAtIndex(list.rows.selectedRow)
            return item !== null && item.y - view.contentY >= -0.5
                   && item.y + item.height - view.contentY <= view.height + 0.5
        }
        for (let step = 1; step < count; ++step) {
            AppModel.moveSelection(1)
            tryCompare(list.rows, "selectedRow", step)
            tryVerify(inSight, patience, "J row " + step + " in sight")
        }
        for (let step = count - 2; step >= 0; --step) {
            AppModel.moveSelection(-1)
            tryCompare(list.rows, "selectedRow", step)
            tryVerify(inSight, patience, "K row " + step + " in sight")
        }
    }

    // Another list (a section, a search) starts at its first row, with the
    // selection in sight; a reload of the same rows keeps the list where it
    // was scrolled.
    function test_another_list_starts_at_the_top_and_a_reload_keeps_the_scroll() {
        pane.height = 300
        AppModel.go(1)
        tryVerify(() => list.header.inLibrary)
        waitForRendering(list)
        const view = list.view
        verify(view.contentHeight > view.height, "the library must not fit")
        const last = list.rows.count - 1
        clickRow(last)
        compare(list.rows.selectedRow, last)
        const scrolled = view.contentY
        verify(scrolled > view.originY)
        TestSample.reload()
        waitForRendering(list)
        compare(view.contentY, scrolled)
        compare(list.rows.selectedRow, last)

        const selectedInSight = (step) => {
            const selected = list.rows.selectedRow
            if (selected < 0) {
                compare(view.contentY, view.originY, step + ": at the top")
                return
            }
            const item = view.itemAtIndex(selected)
            verify(item, step + ": the selected row is made")
            verify(item.y - view.contentY >= -0.5 &&
                   item.y + item.height - view.contentY <= view.height + 0.5,
                   step + ": the selected row in sight")
        }
        AppModel.go(0)
        tryVerify(() => !list.header.inLibrary)
        waitForRendering(list)
        selectedInSight("review")
        // The first row selected and the list scrolled away from it: the
        // library starts at its top, where its selection is.
        clickRow(0)
        view.positionViewAtEnd()
        waitForRendering(list)
        verify(view.contentY > view.originY)
        AppModel.go(1)
        tryVerify(() => list.header.inLibrary)
        waitForRendering(list)
        selectedInSight("library")
        AppModel.documents.search = "invoice"
        AppModel.documents.runSearch()
        tryVerify(() => list.header.searching)
        waitForRendering(list)
        selectedInSight("search")
    }

    function rowSelected(index) {
        return list.rows.selectedAt(index)
    }

    function test_clicks_select_and_ctrl_and_shift_build_a_multi_selection() {
        verify(list.rows.count >= 3)
        clickRow(0)
        verify(rowSelected(0))
        verify(!rowSelected(1))
        compare(list.header.selectionArea, 1) // the hint: two or more in the queue
        verify(named("selectionHint").visible)

        clickRow(2, Qt.ControlModifier)
        compare(list.header.selectedCount, 2)
        verify(rowSelected(0) && rowSelected(2))
        tryVerify(() => named("selectionBar").visible)
        compare(named("selectedCount").text, "2 selected")
        compare(named("approveSelection").text, "Approve 2…")
        compare(named("emailSelection").text, "Email 2")
        compare(named("mergeSelection").text, "Merge 2")

        clickRow(1, Qt.ShiftModifier) // from the anchor (row 2) to row 1
        compare(list.header.selectedCount, 2)
        verify(rowSelected(1) && rowSelected(2))

        mouseClick(named("clearSelection"))
        compare(list.header.selectedCount, 0)
        verify(named("selectionHint").visible)
    }

    function test_the_selection_survives_a_reload() {
        clickRow(0)
        clickRow(1, Qt.ControlModifier)
        const first = list.rows.idAt(0)
        list.header.toggleRejected() // each toggle searches and reloads
        list.header.toggleRejected()
        compare(list.rows.idAt(0), first)
        compare(list.header.selectedCount, 2)
        verify(rowSelected(0) && rowSelected(1))
    }

    function test_the_library_selects_one_row_and_filters_all_or_merged() {
        AppModel.go(1)
        tryVerify(() => list.header.inLibrary)
        verify(list.rows.count >= 2)
        verify(named("libraryFilterRow").visible)
        verify(!named("searchRow").visible)
        clickRow(0)
        clickRow(1, Qt.ControlModifier) // a plain click here
        verify(!rowSelected(0))
        verify(rowSelected(1))
        compare(list.header.selectionArea, 0)

        mouseClick(named("showMerged"))
        verify(list.header.mergedFilter)
        verify(named("showMerged").active)
        verify(!named("showAll").active)
        mouseClick(named("showAll"))
        verify(!list.header.mergedFilter)
        verify(list.rows.count >= 2)
    }

    // A wide total (the sample's 21 600,00 MAD invoice) widens its column
    // rather than losing digits, and the list stays inside its pane.
    function test_every_amount_shows_whole_and_the_list_keeps_its_width() {
        Theme.chooseSkin("paper")
        pane.width = 400
        AppModel.go(1)
        tryVerify(() => list.header.inLibrary)
        let seen = false
        for (let index = 0; index < list.rows.count; ++index) {
            const amount = named("rowAmount", rowItem(index))
            verify(amount.width + 0.5 >= amount.implicitWidth, amount.text)
            seen = seen || amount.text.indexOf("21") >= 0
        }
        verify(seen)
        Language.chooseLanguage("fr")
        AppModel.documents.search = "Northwind"
        AppModel.documents.runSearch()
        tryVerify(() => named("searchRow").visible)
        waitForRendering(list)
        compare(named("listHeader").width, 400 - 44)
        compare(list.view.width, 400)
    }

    function test_a_search_shows_the_search_row_and_the_sort_menu_reorders() {
        AppModel.go(1)
        AppModel.documents.search = "   "
        verify(!list.header.searching)
        compare(list.header.title, "All documents")
        AppModel.documents.search = "invoice"
        AppModel.documents.runSearch()
        tryVerify(() => named("searchRow").visible)
        compare(list.header.title, "Search")
        verify(named("saveSearch").visible)
        compare(named("sortMenuButton").Accessible.name, "Sort: Relevance")

        mouseClick(named("sortMenuButton"))
        const menu = named("sortMenu")
        tryVerify(() => menu.opened)
        compare(menu.count, 4)
        mouseClick(menu.itemAt(2)) // Amount
        tryVerify(() => !menu.visible)
        compare(list.header.sortLabel, "Sort: Amount")
        if (list.rows.count > 0)
            compare(AppModel.selectedLibraryID, list.rows.idAt(0))

        mouseClick(named("saveSearch"))
        tryVerify(() => !named("saveSearch").visible)
        compare(AppModel.toast, "Saved under Searches in the sidebar.")
    }

    // The chips stand above the search row, and only in a library search:
    // the filters the model keeps after leaving for Needs review show no
    // chip there.
    function test_the_filter_chips_stand_above_the_search_row_only_in_a_search() {
        AppModel.go(1)
        AppModel.documents.search = "kind:receipt invoice"
        AppModel.documents.runSearch()
        tryVerify(() => named("searchRow").visible)
        const chips = named("searchFilterChips")
        tryVerify(() => chips.visible)
        waitForRendering(list)
        const row = named("searchRow")
        verify(chips.height > 0 && row.height > 0)
        verify(chips.y + chips.height <= row.y, "chips at " + chips.y + ", search row at " + row.y)
        AppModel.go(0)
        tryVerify(() => !named("searchRow").visible)
        verify(chips.presenter.chips.length > 0, "the model still has the search's filters")
        verify(!chips.visible)
    }

    // The rows' worded texts follow a change of language, as the kind's
    // does: a sender without a name and the reason line of the review.
    function test_a_change_of_language_words_the_rows_again() {
        const shown = () => {
            const texts = []
            for (let index = 0; index < list.rows.count; ++index) {
                const item = list.view.itemAtIndex(index)
                if (item)
                    texts.push(named("rowVendor", item).text, named("rowReason", item).text)
            }
            return texts
        }
        tryVerify(() => shown().indexOf("Unknown sender") >= 0)
        verify(shown().indexOf("First document from Café Maâlem.") >= 0, shown().join(" | "))
        Language.chooseLanguage("fr")
        tryVerify(() => shown().indexOf("Expéditeur inconnu") >= 0, patience, shown().join(" | "))
        verify(shown().indexOf("Premier document de Café Maâlem.") >= 0, shown().join(" | "))
        verify(shown().indexOf("Unknown sender") < 0, shown().join(" | "))
    }

    function test_pictures_in_each_skin_and_language_data() {
        return [
            { tag: "paper-light-en", skin: "paper", appearance: "light", language: "en" },
            { tag: "glass-dark-en", skin: "glass", appearance: "dark", language: "en" },
            { tag: "paper-dark-fr", skin: "paper", appearance: "dark", language: "fr" },
            { tag: "glass-light-ar", skin: "glass", appearance: "light", language: "ar" },
            { tag: "paper-light-ar", skin: "paper", appearance: "light", language: "ar" }
        ]
    }

    function test_pictures_in_each_skin_and_language(data) {
        Theme.chooseSkin(data.skin)
        Theme.chooseAppearance(data.appearance)
        // Turned before the language is chosen, as the window turns with
        // the language it shows.
        pane.LayoutMirroring.enabled = data.language === "ar"
        pane.LayoutMirroring.childrenInherit = true
        Language.chooseLanguage(data.language)
        clickRow(0)
        clickRow(1, Qt.ControlModifier)
        waitForRendering(pane)
        const image = grabImage(pane)
        const file = testOutputFolder + "/document-list-" + data.tag + ".png"
        image.save(file)
        compare(screenPictures.faults(file), "")
    }
}

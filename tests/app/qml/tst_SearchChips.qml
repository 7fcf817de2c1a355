import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Documents

// The filter chips under the search line and the "Add filter" menu over the
// sample business: narrowing a chip through its menu, turning it into its
// opposite, removing it, and adding a filter from the menu. Each action
// rewrites the search line and searches again.
FrameTestCase {
    id: testCase
    name: "SearchChips"
    when: windowShown
    visible: true
    width: 640
    height: 480

    Component {
        id: chipsComponent
        Rectangle {
            property alias chips: filterChips
            property alias anchorItem: addAnchor
            width: testCase.width
            height: testCase.height
            color: Theme.palette.panel
            SearchFilterChips {
                id: filterChips
                x: 20
                y: 60
                width: parent.width - 40
            }
            AddFilterMenu {
                id: addAnchor
                x: 20
                y: 20
            }
        }
    }

    Component {
        id: listComponent
        DocumentList {
            width: testCase.width
            height: testCase.height
        }
    }

    property var pane: null

    function init() {
        TestSample.open()
        AppModel.documents.search = "kind:receipt,invoice status:approved"
        AppModel.documents.runSearch()
        pane = createTemporaryObject(chipsComponent, testCase)
        verify(pane)
        waitForRendering(pane)
    }

    function cleanup() {
        AppModel.documents.search = ""
        pane = null
        TestSample.close()
    }

    function chip(index) {
        const found = findChild(pane.chips, "filterChip" + index)
        verify(found, "chip " + index)
        return found
    }

    function openChipMenu(index) {
        const button = findChild(chip(index), "chipMenuButton")
        mouseClick(button)
        const menu = findChild(chip(index), "chipMenu")
        return opened(menu)
    }

    function opened(menu) {
        tryVerify(function() { return menu.opened })
        waitForRendering(menu.contentItem)
        return menu
    }

    // The menu item whose text is `text`.
    function menuItem(menu, text) {
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item && item.text === text && item.visible)
                return item
        }
        fail("no item " + text)
    }

    function test_a_chip_per_filter_in_the_lines_order() {
        compare(pane.chips.presenter.chips.length, 2)
        verify(pane.chips.visible)
        compare(pane.chips.presenter.chips[0].negated, false)
        AppModel.documents.search = ""
        AppModel.documents.runSearch()
        compare(pane.chips.visible, false)
    }

    function test_narrowing_a_chip_unticks_one_of_its_values() {
        const menu = openChipMenu(0)
        // The field's values, then the opposite filter and removal.
        let texts = []
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).text)
                texts.push(menu.itemAt(i).text)
        }
        // Kinds read as their labels, never as the query's words.
        compare(texts, ["Invoice", "Receipt", "Credit note", "Statement", "Payout", "Contract",
                        "Other", "Leave these out", "Remove filter"])
        const invoice = menuItem(menu, "Invoice")
        verify(invoice.checked)
        verify(!menuItem(menu, "Payout").checked)
        mouseClick(invoice)
        compare(AppModel.documents.search, "kind:receipt status:approved")
        tryCompare(menu, "opened", false)
    }

    function test_inverting_a_chip_leaves_its_values_out_and_back() {
        let menu = openChipMenu(0)
        mouseClick(menuItem(menu, "Leave these out"))
        compare(AppModel.documents.search, "-kind:receipt,invoice status:approved")
        tryCompare(pane.chips.presenter.chips[0], "negated", true)
        menu = openChipMenu(0)
        mouseClick(menuItem(menu, "Keep only these"))
        compare(AppModel.documents.search, "kind:receipt,invoice status:approved")
    }

    function test_removing_a_chip_takes_its_filter_out() {
        mouseClick(findChild(chip(1), "chipRemove"))
        compare(AppModel.documents.search, "kind:receipt,invoice")
        const menu = openChipMenu(0)
        mouseClick(menuItem(menu, "Remove filter"))
        compare(AppModel.documents.search, "")
    }

    function test_each_request_drops_the_add_filter_menu_once() {
        const menu = pane.anchorItem.menu
        verify(!menu.opened)
        AppModel.documents.addFilterRequest = AppModel.documents.addFilterRequest + 1
        opened(menu)
        // Heading, then the thirteen fields.
        compare(menu.count, 14)
        verify(!menu.itemAt(0).enabled)
        menu.close()
        tryCompare(menu, "opened", false)
        waitForRendering(pane)
        verify(!menu.opened)
    }

    function test_adding_a_bare_field_asks_for_its_value() {
        const menu = pane.anchorItem.menu
        const focus = AppModel.documents.focusSearchRequest
        AppModel.documents.addFilterRequest = AppModel.documents.addFilterRequest + 1
        opened(menu)
        mouseClick(menuItem(menu, "amount:"))
        compare(AppModel.documents.search, "kind:receipt,invoice status:approved amount:")
        compare(AppModel.documents.focusSearchRequest, focus + 1)
    }

    function test_adding_a_value_from_a_fields_submenu_searches() {
        const menu = pane.anchorItem.menu
        AppModel.documents.addFilterRequest = AppModel.documents.addFilterRequest + 1
        opened(menu)
        const kinds = menuItem(menu, "kind:")
        verify(kinds.subMenu)
        mouseClick(kinds)
        opened(kinds.subMenu)
        // The typed line's plain filter ticks its values.
        verify(menuItem(kinds.subMenu, "Receipt").checked)
        mouseClick(menuItem(kinds.subMenu, "Payout"))
        compare(AppModel.documents.search, "kind:receipt,invoice,payout status:approved")
    }

    function test_the_menu_ticks_what_is_typed_while_the_chips_show_the_last_search() {
        AppModel.documents.search = "kind:payout -status:approved"
        const menu = pane.anchorItem.menu
        AppModel.documents.addFilterRequest = AppModel.documents.addFilterRequest + 1
        opened(menu)
        const kinds = menuItem(menu, "kind:")
        mouseClick(kinds)
        opened(kinds.subMenu)
        verify(menuItem(kinds.subMenu, "Payout").checked)
        verify(!menuItem(kinds.subMenu, "Receipt").checked)
        // A left-out filter ticks nothing.
        compare(pane.chips.presenter.chips.length, 2)
        compare(pane.chips.presenter.chips[1].negated, false)
        menu.close()
    }

    function test_a_date_can_also_be_typed_after_its_usual_values() {
        const menu = pane.anchorItem.menu
        AppModel.documents.addFilterRequest = AppModel.documents.addFilterRequest + 1
        opened(menu)
        const dates = menuItem(menu, "date:")
        mouseClick(dates)
        opened(dates.subMenu)
        let texts = []
        for (let i = 0; i < dates.subMenu.count; ++i) {
            const item = dates.subMenu.itemAt(i)
            if (item.text && item.visible)
                texts.push(item.text)
        }
        compare(texts, ["this month", "last month", "this quarter", "this year", "last 30 days",
                        "date: …"])
        // A field without suggested values has no submenu.
        verify(!menuItem(menu, "vendor:").subMenu)
        mouseClick(menuItem(dates.subMenu, "date: …"))
        compare(AppModel.documents.search, "kind:receipt,invoice status:approved date:")
    }

    function test_the_document_list_drops_the_menu_also_outside_a_search() {
        AppModel.documents.search = ""
        AppModel.documents.runSearch()
        const list = createTemporaryObject(listComponent, testCase)
        waitForRendering(list)
        const anchor = findChild(list, "addFilterAnchor")
        verify(anchor)
        verify(!anchor.visible)
        AppModel.documents.addFilterRequest = AppModel.documents.addFilterRequest + 1
        tryVerify(function() { return anchor.menu.opened })
        // Under the list's header, not at the window's corner.
        const header = findChild(list, "listHeader")
        const corner = anchor.menu.contentItem.mapToItem(list, 0, 0)
        verify(corner.y >= header.y + header.height - 1, "menu at " + corner.y)
        anchor.menu.close()
    }

    function test_an_anchor_made_after_a_request_opens_nothing_for_it() {
        AppModel.documents.addFilterRequest = AppModel.documents.addFilterRequest + 1
        const late = createTemporaryObject(chipsComponent, testCase)
        waitForRendering(late)
        verify(!late.anchorItem.menu.opened)
    }
}

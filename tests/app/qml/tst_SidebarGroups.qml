import QtQuick
import QtTest
import RzTest
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "SidebarGroups"
    when: windowShown
    visible: true
    width: 600
    height: 700

    // Stand-ins for the presenters: the same properties and calls, with the
    // calls written down.
    QtObject {
        id: fakeRows
        property bool live: true
        property bool incomeMayOpen: true
        property bool showsPeriods: true
        property bool onLedger: false
        property var kinds: [{ key: "invoice", title: "Invoices", count: "3", selected: true,
                               query: "" },
                             { key: "contract", title: "Contracts", count: "0", selected: false,
                               query: "" }]
        property var income: [{ key: "invoices", title: "Issued Invoices", count: "2",
                                selected: false, query: "" }]
        property var searches: [{ key: "s1", title: "<b>Hosting</b>", count: "", selected: false,
                                  query: "vendor:wolkenwerk" }]
        property var calls: []
        function chooseKind(key) { calls.push("kind " + key) }
        function chooseIncome(key) { calls.push("income " + key) }
        function chooseSearch(query) { calls.push("search " + query) }
        function deleteSearch(id) { calls.push("delete " + id) }
    }
    QtObject {
        id: fakePeriods
        property var list: [{ periodID: "p10", title: "October 2026", count: "8 · open" }]
        property var tree: [
            { kind: "year", label: "2026", count: "open", indent: 10, bold: true,
              periodID: "", selected: false, locked: false },
            { kind: "quarter", label: "Q3", count: "0", indent: 22, bold: false,
              periodID: "", selected: false, locked: false },
            { kind: "month", label: "September", count: "0 +2", indent: 24, bold: false,
              periodID: "p9", selected: true, locked: true }]
        property var calls: []
        function chooseListed(id) { calls.push("list " + id) }
        function chooseInTree(id) { calls.push("tree " + id) }
    }
    QtObject {
        id: fakeFolds
        property string folded: "income,searches"
        function expanded(key, mayOpen) {
            return mayOpen && folded.split(",").indexOf(key) < 0
        }
        function setExpanded(key, value) {
            const keys = folded.split(",").filter(k => k.length > 0 && k !== key)
            if (!value) {
                keys.push(key)
            }
            folded = keys.sort().join(",")
        }
    }
    QtObject {
        id: fakeCard
        property bool showsTotals: true
        property string heading: "October · approved"
        property string expenses: "2 112,63 MAD"
        property string income: "21 600,00 MAD"
        property bool sourcesActive: false
    }

    WindowBackground {
        z: -1
    }
    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: Language.rightToLeft
        LayoutMirroring.childrenInherit: true

        SidebarFilters {
            id: filters
            x: 10
            width: 220
            rows: fakeRows
            periodRows: fakePeriods
            foldState: fakeFolds
        }
        SidebarSummary {
            id: summary
            x: 300
            width: 220
            card: fakeCard
            sourcesLine: "none yet"
        }
    }

    function init() {
        Theme.chooseSkin("glass")
        Language.chooseLanguage("system")
        fakeRows.live = true
        fakeRows.onLedger = false
        fakeRows.calls = []
        fakePeriods.calls = []
        fakeFolds.folded = "income,searches"
        fakeCard.showsTotals = true
        fakeCard.sourcesActive = false
    }

    // The groups in their order below the ledger's own Periods group,
    // which comes first and shows only on the ledger.
    function group(index) {
        return filters.children[index + 1]
    }
    function ledgerGroup() {
        return filters.children[0]
    }
    function note() {
        return filters.children[5]
    }
    function itemsOf(list) {
        const items = []
        for (let i = 0; i < list.length; ++i) {
            items.push(list[i])
        }
        return items
    }
    function rowsOf(groupIndex) {
        const column = group(groupIndex).contentItem
        return column ? itemsOf(column.children).filter(c => c.title !== undefined) : []
    }

    function test_groups_follow_the_fold_state_and_the_note_shows_only_off_the_documents() {
        verify(group(0).expanded)
        verify(!group(1).expanded && !group(2).expanded)
        verify(group(3).expanded)
        verify(!note().visible)
        verify(!ledgerGroup().visible)

        fakeRows.live = false
        for (let i = 0; i < 4; ++i) {
            verify(!group(i).expanded)
        }
        verify(note().visible)
        compare(note().text, "Library filters apply in Documents.")
        fakeRows.live = true
        verify(group(0).expanded)

        mouseClick(group(0).children[0])
        compare(fakeFolds.folded, "income,kinds,searches")
        verify(!group(0).expanded)
    }

    function test_a_folded_group_takes_only_its_header_height() {
        const searches = group(2)
        const header = searches.children[0]
        compare(searches.height, header.height)
        // Opened, then folded again: the rows' height goes with them, and
        // the next group comes right under the header.
        // (The column places its children on the next frame.)
        fakeFolds.setExpanded("searches", true)
        tryVerify(() => searches.height > header.height)
        fakeFolds.setExpanded("searches", false)
        tryCompare(searches, "height", header.height)
        tryCompare(group(3), "y", searches.y + header.height + filters.spacing)

        // The same when the groups fold because their screen has no use for them.
        const kinds = group(0)
        verify(kinds.height > kinds.children[0].height)
        fakeRows.live = false
        for (let i = 0; i < 4; ++i) {
            tryCompare(group(i), "height", group(i).children[0].height)
        }
    }

    function test_chevrons_point_down_when_open_and_along_the_reading_direction_when_folded_data() {
        return [
            { tag: "english", language: "en", open: "chevron-down", folded: "chevron-right" },
            { tag: "arabic", language: "ar", open: "chevron-down", folded: "chevron-left" }
        ]
    }

    function test_chevrons_point_down_when_open_and_along_the_reading_direction_when_folded(data) {
        Language.chooseLanguage(data.language)
        const chevron = g => g.children[0].contentItem.children[1]
        compare(chevron(group(0)).name, data.open)
        compare(chevron(group(1)).name, data.folded)
        compare(chevron(group(0)).mirror, false)
        compare(chevron(group(1)).mirror, false)
    }

    function test_rows_call_their_actions_and_show_counts_and_names_as_given() {
        const kinds = rowsOf(0)
        compare(kinds.length, 2)
        verify(kinds[0].selected)
        // The group was folded and opened again by the test before: its
        // column places the rows on a later frame, and until then the second
        // row stands where the first does.
        tryVerify(() => kinds[1].y > kinds[0].y)
        waitForRendering(filters)
        mouseClick(kinds[1])
        compare(fakeRows.calls, ["kind contract"])

        fakeFolds.setExpanded("searches", true)
        // The column places the opened rows on the next frame.
        waitForRendering(filters)
        const searchItems = itemsOf(group(2).contentItem.children)
            .filter(c => c.modelData !== undefined)
        compare(searchItems.length, 1)
        const searches = [searchItems[0].children[0]]
        compare(searches[0].contentItem.children[0].text, "<b>Hosting</b>")
        compare(searches[0].contentItem.children[0].textFormat, Text.PlainText)
        mouseClick(searches[0])
        compare(fakeRows.calls[1], "search vendor:wolkenwerk")

        mouseClick(searches[0], 10, 5, Qt.RightButton)
        const menu = itemsOf(searchItems[0].data).filter(c => c.itemAt !== undefined)[0]
        tryVerify(() => menu.opened)
        compare(menu.itemAt(0).text, "Delete “<b>Hosting</b>”")
        menu.itemAt(0).triggered()
        compare(fakeRows.calls[2], "delete s1")
        menu.close()
    }

    function test_periods_list_off_the_ledger_and_tree_with_locks_on_it() {
        let tree = group(3).contentItem
        compare(itemsOf(tree.children).filter(c => c.title !== undefined).length, 1)
        mouseClick(tree.children[0])
        compare(fakePeriods.calls, ["list p10"])

        // On the ledger the tree comes first, above the folded groups.
        fakeRows.onLedger = true
        verify(!group(3).visible)
        verify(ledgerGroup().visible)
        // The column places the group it now shows on the next frame.
        waitForRendering(filters)
        tree = ledgerGroup().contentItem
        const lines = itemsOf(tree.children).filter(c => c.modelData !== undefined)
        compare(lines.length, 3)
        const month = lines[2].item.children[0]
        verify(month.selected)
        compare(month.x, 24)
        compare(month.width, lines[2].width - 24)
        const lock = month.trailing[0].children[0]
        verify(lock.visible)
        compare(lock.name, "lock")
        mouseClick(month)
        compare(fakePeriods.calls[1], "tree p9")

        fakeRows.showsPeriods = false
        verify(!ledgerGroup().visible)
        fakeRows.showsPeriods = true
        fakeRows.onLedger = false
    }

    function test_summary_hides_the_totals_without_them_and_colours_the_sources() {
        const lines = summary.children[3]
        verify(lines.children[0].visible)
        compare(lines.children[0].text, "October · approved")
        compare(lines.children[2].value, "21 600,00 MAD")
        compare(lines.children[2].valueColor, Theme.palette.good)
        const status = lines.children[3].children[1]
        compare(status.color, Theme.palette.textSecondary)
        fakeCard.sourcesActive = true
        compare(status.color, Theme.palette.good)

        fakeCard.showsTotals = false
        verify(!lines.children[0].visible && !lines.children[1].visible
               && !lines.children[2].visible)
        verify(lines.children[3].visible)
    }

    function test_summary_lines_never_draw_a_title_over_its_value_data() {
        return [
            { tag: "english", language: "en", line: "none yet", sideBySide: true },
            // "Sources de documents" and "aucune pour l'instant" cannot share a line.
            { tag: "french", language: "fr", line: "aucune pour l'instant", sideBySide: false },
            { tag: "arabic", language: "ar", line: "لا شيء بعد", sideBySide: true }
        ]
    }

    function test_summary_lines_never_draw_a_title_over_its_value(data) {
        Language.chooseLanguage(data.language)
        summary.sourcesLine = data.line
        const line = summary.children[3].children[3]
        const title = line.children[0]
        const value = line.children[1]
        waitForRendering(summary)
        const leftOne = Language.rightToLeft ? value : title
        const rightOne = Language.rightToLeft ? title : value
        verify(leftOne.x + leftOne.width <= rightOne.x || title.y + title.height <= value.y,
               "the title and its value overlap")
        compare(line.sideBySide, data.sideBySide)
        // Nothing elided, and each at its own edge of the card.
        compare(title.width, title.implicitWidth)
        compare(value.width, value.implicitWidth)
        compare(title.x, Language.rightToLeft ? line.width - title.width : 0)
        compare(value.x, Language.rightToLeft ? 0 : line.width - value.width)
        // The heading stands at the same edge as the titles under it.
        const heading = summary.children[3].children[0]
        compare(heading.width, line.width)
        compare(heading.effectiveHorizontalAlignment,
                Language.rightToLeft ? Text.AlignRight : Text.AlignLeft)
        // The card grows with the second line instead of cutting it.
        verify(summary.children[3].y + summary.children[3].height <= summary.height)
        summary.sourcesLine = "none yet"
    }

    function test_screenshots_of_the_groups_in_both_skins_and_in_arabic() {
        fakeRows.onLedger = true
        for (const skin of ["glass", "paper"]) {
            for (const appearance of ["light", "dark"]) {
                Theme.chooseSkin(skin)
                Theme.chooseAppearance(appearance)
                waitForRendering(testCase)
                const file = testOutputFolder + "/sidebar-groups-" + skin + "-" + appearance
                             + ".png"
                grabImage(testCase).save(file)
                compare(screenPictures.faults(file), "")
            }
        }
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("system")
        Language.chooseLanguage("ar")
        waitForRendering(testCase)
        const arabicFile = testOutputFolder + "/sidebar-groups-glass-light-arabic.png"
        grabImage(testCase).save(arabicFile)
        compare(screenPictures.faults(arabicFile), "")
        Language.chooseLanguage("system")
    }
}

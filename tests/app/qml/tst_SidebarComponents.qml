import QtQuick
import QtTest
import RzTest
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "SidebarComponents"
    when: windowShown
    visible: true
    width: 400
    height: 500

    Column {
        width: 220
        SidebarRow {
            id: currentRow
            width: parent.width
            title: "Needs Review"
            selected: true
            SidebarCount {
                id: badgeOnPlate
                text: "3"
                prominent: true
            }
        }
        SidebarRow {
            id: currentCompactRow
            width: parent.width
            title: "Receipts"
            selected: true
            compact: true
            SidebarCount {
                id: plainOnPlate
                text: "12"
            }
        }
        Item {
            // An enclosing view that claims the plate: a row inside it still
            // decides for itself.
            property bool onCurrentPlate: true
            width: parent.width
            height: otherRow.height
            SidebarRow {
                id: otherRow
                width: parent.width
                title: "Contracts"
                SidebarCount {
                    id: countOffPlate
                    text: "0"
                }
            }
        }
        SidebarGroup {
            id: group
            width: parent.width
            title: "Kinds"
            expanded: false
            SidebarRow {
                title: "Invoices"
            }
        }
        SidebarRow {
            id: crowdedRow
            width: parent.width
            title: "septembre 2026 et plus encore"
            compact: true
            SidebarCount {
                id: longCount
                text: "clôturée · +2"
            }
        }
        SegmentedPill {
            id: pill
            options: [{ value: "month", label: "Month" }, { value: "quarter", label: "Quarter" },
                      { value: "year", label: "Year" }]
            selection: "quarter"
        }
    }
    SidebarCount {
        id: looseCount
        x: 300
        text: "7"
    }
    SignalSpy {
        id: rowClicks
        target: otherRow
        signalName: "clicked"
    }
    SignalSpy {
        id: expandRequests
        target: group
        signalName: "expandRequested"
    }
    SignalSpy {
        id: choices
        target: pill
        signalName: "activated"
    }

    function init() {
        Theme.chooseSkin("glass")
        group.expanded = false
        pill.selection = "quarter"
        pill.enabledValues = undefined
        expandRequests.clear()
        choices.clear()
        rowClicks.clear()
    }

    function titleOf(row) {
        return row.contentItem.children[0]
    }
    function segment(value) {
        return findChild(pill, "segment:" + value)
    }
    function link(value) {
        return findChild(pill, "link:" + value)
    }
    function sameColour(a, b) {
        return Qt.colorEqual(a, b)
    }

    function test_only_a_current_ordinary_row_turns_semibold_and_both_stand_on_the_plate() {
        for (const skin of ["glass", "paper"]) {
            Theme.chooseSkin(skin)
            const plateText = skin === "glass" ? Theme.palette.onPrimary : Theme.palette.onCurrent
            compare(titleOf(currentRow).font.weight, Font.DemiBold)
            compare(titleOf(currentCompactRow).font.weight, Font.Normal)
            verify(sameColour(titleOf(currentCompactRow).color, plateText))
            verify(sameColour(titleOf(otherRow).color, Theme.palette.text))
            compare(titleOf(otherRow).font.weight, Font.Normal)
            compare(currentRow.topPadding, 6)
            compare(currentCompactRow.topPadding, 4)
        }
    }

    function test_the_current_plate_is_rounded_on_glass_and_square_on_paper_under_a_round_hover() {
        const plate = currentRow.background.children[1]
        verify(plate.visible)
        compare(plate.radius, 8)
        verify(sameColour(plate.color, Theme.palette.primary))
        Theme.chooseSkin("paper")
        compare(plate.radius, 0)
        verify(sameColour(plate.color, Theme.palette.current))
        mouseMove(otherRow, 20, 5)
        tryVerify(() => otherRow.hovered)
        const hover = otherRow.background.children[0]
        verify(hover.visible)
        compare(hover.radius, 10)
        verify(!otherRow.background.children[1].visible)
        mouseMove(testCase, 390, 490)
    }

    function test_counts_take_the_plate_colours_only_on_their_own_current_row() {
        verify(!looseCount.onPlate)
        verify(!countOffPlate.onPlate)
        verify(sameColour(countOffPlate.textColor, Theme.palette.textSecondary))
        compare(countOffPlate.children[1].text, "0")
        verify(countOffPlate.visible && countOffPlate.implicitWidth > 0)

        for (const skin of ["glass", "paper"]) {
            Theme.chooseSkin(skin)
            const plateText = skin === "glass" ? Theme.palette.onPrimary : Theme.palette.onCurrent
            verify(plainOnPlate.onPlate)
            compare(plainOnPlate.textColor.a.toFixed(3), (plateText.a * 0.8).toFixed(3))
            compare(plainOnPlate.textColor.r.toFixed(3), plateText.r.toFixed(3))
            verify(badgeOnPlate.onPlate)
            verify(sameColour(badgeOnPlate.textColor, Theme.palette.primary))
            verify(sameColour(badgeOnPlate.children[0].color, plateText))
        }
        currentRow.selected = false
        verify(!badgeOnPlate.onPlate)
        verify(sameColour(badgeOnPlate.textColor, Theme.palette.onAccent))
        verify(sameColour(badgeOnPlate.children[0].color, Theme.palette.accent))
        currentRow.selected = true
    }

    // A long title takes a second line (and is elided past it) before the
    // count leaves the row.
    function test_a_long_title_wraps_before_the_count_leaves_the_row() {
        waitForRendering(crowdedRow)
        const title = titleOf(crowdedRow)
        compare(title.lineCount, 2)
        verify(crowdedRow.height > otherRow.height, "the row grows for its second line")
        const countEnd = longCount.mapToItem(crowdedRow, longCount.width, 0).x
        verify(countEnd <= crowdedRow.width - crowdedRow.rightPadding + 0.5,
               "the count ends at " + countEnd + " in a row of " + crowdedRow.width)
        verify(title.x + title.width < longCount.mapToItem(crowdedRow, 0, 0).x)
    }

    function test_a_row_acts_on_click_and_on_the_space_key() {
        mouseClick(otherRow, otherRow.width - 5, otherRow.height / 2)
        compare(rowClicks.count, 1)
        otherRow.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(rowClicks.count, 2)
    }

    function test_a_folded_group_builds_no_rows_and_asks_its_owner_to_open() {
        compare(group.contentItem, null)
        compare(group.children[0].Accessible.name, "Kinds, collapsed")
        const chevron = group.children[0].contentItem.children[1]
        compare(chevron.name, "chevron-right")

        mouseClick(group.children[0])
        compare(expandRequests.count, 1)
        compare(expandRequests.signalArguments[0][0], true)
        verify(!group.expanded)

        group.expanded = true
        verify(group.contentItem !== null)
        compare(group.contentItem.title, "Invoices")
        compare(chevron.name, "chevron-down")
        compare(group.children[0].Accessible.name, "Kinds, expanded")
        group.children[0].forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(expandRequests.signalArguments[1][0], false)
    }

    function test_the_pill_marks_the_selection_and_lets_only_enabled_options_be_chosen() {
        verify(segment("quarter").chosen)
        compare(segment("quarter").contentItem.font.weight, Font.DemiBold)
        verify(segment("month").enabled && segment("year").enabled)

        mouseClick(segment("year"))
        compare(pill.selection, "year")
        compare(choices.signalArguments[0][0], "year")

        pill.selection = "quarter"
        pill.enabledValues = []
        for (const value of ["month", "quarter", "year"]) {
            verify(!segment(value).enabled)
            verify(sameColour(segment(value).contentItem.color, Theme.palette.textTertiary))
        }
        verify(segment("quarter").chosen)
        mouseClick(segment("month"))
        compare(pill.selection, "quarter")
        compare(choices.count, 1)

        pill.selection = "decade"
        verify(!segment("month").chosen && !segment("quarter").chosen && !segment("year").chosen)
    }

    function test_switching_the_skin_swaps_the_pill_for_links_with_the_same_selection() {
        pill.enabledValues = ["month", "quarter"]
        Theme.chooseSkin("paper")
        compare(segment("quarter"), null)
        verify(link("quarter").active)
        verify(!link("month").active)
        verify(!link("year").enabled)
        waitForRendering(pill)
        mouseClick(link("month"))
        compare(pill.selection, "month")
        Theme.chooseSkin("glass")
        verify(segment("month").chosen)
    }
}

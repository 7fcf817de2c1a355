import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Statistics

// The statistics screen over the sample business: its message before
// anything is approved and for an empty span, its figures and chart, its
// tabs, a list's show-all button, and opening a row's documents.
FrameTestCase {
    id: testCase
    name: "Statistics"
    when: windowShown
    visible: true
    width: 980
    height: 760

    Component {
        id: screenComponent
        StatisticsScreen {
            width: testCase.width
            height: testCase.height
        }
    }

    // Thirteen ranked lines of one list.
    Component {
        id: rowsComponent
        StatisticsRows {
            width: testCase.width
            showAllText: function(count, all) { return all ? "fewer" : "all " + count }
            list: ({rows: Array.from({length: 13}, function(_, i) {
                return {id: "line" + i, name: "Line " + i, detail: "1 document", months: [0, 14],
                        barWidth: 3, share: 0.1, percentage: "10 %", total: "1,00",
                        spoken: "Line " + i}
            }), colour: "good", empty: ""})
        }
    }

    property var screen: null

    function init() {
        Language.chooseLanguage("en")
        TestSample.open()
        AppModel.ledger.statisticsSpan = 0
        screen = createTemporaryObject(screenComponent, testCase)
        verify(screen)
        settle()
    }

    // The statistics are read off the main thread: waits until they came.
    function settle() {
        waitForRendering(screen)
        tryVerify(() => !screen.presenter.computing)
        waitForRendering(screen)
    }

    function cleanup() {
        AppModel.documents.search = ""
        AppModel.ledger.statisticsSpan = 0
        screen = null
        Language.chooseLanguage("system")
        TestSample.close()
    }

    function named(name, within) {
        return findChild(within === undefined ? screen : within, name)
    }

    function test_the_year_shows_its_figures_chart_and_vendors() {
        verify(screen.presenter.ready)
        verify(!named("statisticsMessage").visible)
        compare(screen.presenter.figures.length, 4)
        compare(screen.presenter.chart.months.length, 12)
        compare(screen.presenter.chart.labels[11], "Nov")
        const rows = named("statisticsRows")
        verify(rows)
        verify(rows.lines.length > 0)
    }

    function test_a_span_without_approved_documents_says_so() {
        AppModel.ledger.statisticsSpan = 2
        settle()
        verify(screen.presenter.ready)
        verify(named("nothingApproved").visible)
        verify(!named("monthChart").visible)
    }

    function test_nothing_approved_shows_only_the_message() {
        TestSample.close()
        waitForRendering(screen)
        verify(!screen.presenter.ready)
        verify(named("statisticsMessage").visible)
    }

    function test_tabs_show_clients_then_categories() {
        screen.tab = 1
        waitForRendering(screen)
        compare(screen.presenter.lists(1).length, 1)
        screen.tab = 2
        waitForRendering(screen)
        const lists = screen.presenter.lists(2)
        verify(lists.length >= 1)
        compare(lists[0].colour, "expenses")
    }

    function test_opening_a_row_searches_the_library_for_it() {
        const rows = named("statisticsRows")
        const first = rows.lines[0].name
        const row = named("rowName", rows)
        mouseClick(row)
        compare(AppModel.documents.search, "vendor:\"" + first + "\"")
    }

    function test_a_list_shown_whole_stays_so_when_the_figures_change_until_another_tab() {
        let rows = named("statisticsRows")
        rows.showAll = true
        AppModel.ledger.statisticsSpan = 1
        settle()
        rows = named("statisticsRows")
        verify(rows.showAll)
        screen.tab = 1
        waitForRendering(screen)
        screen.tab = 0
        waitForRendering(screen)
        verify(!named("statisticsRows").showAll)
    }

    function test_a_long_list_shows_twelve_lines_and_a_button_for_the_rest() {
        const rows = createTemporaryObject(rowsComponent, testCase)
        waitForRendering(rows)
        compare(rows.shownCount, 12)
        const button = named("showAll", rows)
        verify(button.visible)
        compare(button.text, "all 13")
        mouseClick(button)
        compare(rows.shownCount, 13)
        compare(button.text, "fewer")
        mouseClick(button)
        compare(rows.shownCount, 12)
    }
}

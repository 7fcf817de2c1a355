import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Business
import Rizozazez.Notify
import Rizozazez.Testing
import Shell

FrameTestCase {
    id: testCase
    name: "SettingsFrame"
    when: windowShown
    visible: true
    width: 820
    height: 600

    Component {
        id: frameComponent

        SettingsFrame {
            width: 820
            height: 600
        }
    }

    function cleanup() {
        SettingsHighlight.label = ""
        SettingsHighlight.search("")
        TestSample.close()
        TestSample.actAs("")
        Language.chooseLanguage("en")
    }

    // A frame laid out and drawn, ready for clicks.
    function make() {
        const frame = createTemporaryObject(frameComponent, testCase)
        waitForRendering(frame)
        return frame
    }

    function titles(frame) {
        const rows = []
        const sidebar = findChild(frame, "settingsSidebar")
        for (let i = 0; i < sidebar.children.length; ++i) {
            const child = sidebar.children[i]
            if (child.objectName.startsWith("settingsGroup_"))
                rows.push(findChild(child, "settingsGroupTitle").text)
        }
        return rows
    }

    function test_the_owner_sees_every_group_and_without_a_store_each_says_so() {
        const frame = make()
        compare(titles(frame), ["General", "Notifications", "Business", "Categories", "Review", "Rules",
                                "Sources", "Hand to accountant", "Email templates", "Rates", "Storage",
                                "Signing", "Network", "Security", "Advanced"])
        verify(findChild(frame, "settingsNoStore").visible)
        mouseClick(findChild(frame, "settingsGroup_storage"))
        compare(frame.group, "storage")
        verify(findChild(frame, "settingsNoStore").visible)
        verify(!findChild(frame, "settingsPane").active)
    }

    function test_an_accountant_sees_six_groups_in_window_order() {
        TestSample.actAs("Nadia Berrada")
        const frame = make()
        compare(titles(frame), ["General", "Categories", "Hand to accountant", "Rates", "Signing", "Network"])
    }

    function test_the_selected_group_is_semibold_on_the_plate_and_its_pane_shows() {
        TestSample.open()
        const frame = make()
        verify(!findChild(frame, "settingsNoStore").visible)
        mouseClick(findChild(frame, "settingsGroup_rules"))
        const rules = findChild(findChild(frame, "settingsGroup_rules"), "settingsGroupTitle")
        const general = findChild(findChild(frame, "settingsGroup_general"), "settingsGroupTitle")
        compare(rules.font.weight, Font.DemiBold)
        compare(general.font.weight, Font.Normal)
        tryVerify(() => findChild(frame, "rulesPane") !== null)
    }

    function test_a_route_opens_its_group_once_whether_the_window_was_open_or_not() {
        SettingsRoute.open(10) // storage, before the window exists
        const frame = make()
        compare(frame.group, "storage")
        compare(SettingsRoute.take(), -1)
        mouseClick(findChild(frame, "settingsGroup_general"))
        SettingsRoute.open(13) // security, while it is open
        compare(frame.group, "security")
        const later = make()
        compare(later.group, "general")
    }

    function test_titles_follow_the_interface_language() {
        const frame = make()
        Language.chooseLanguage("fr")
        tryVerify(() => titles(frame)[0] === "Général")
    }

    function resultLabels(frame) {
        const list = findChild(frame, "settingsResults")
        const labels = []
        for (let i = 0; i < frame.matches.length; ++i)
            labels.push(frame.matches[i].label)
        return list.visible ? labels : []
    }

    function test_typing_lists_the_found_settings_and_shows_the_first_ones_group_without_a_flash() {
        const frame = make()
        const input = findChild(frame, "settingsSearchInput")
        mouseClick(input)
        keyClick("b"); keyClick("a"); keyClick("c"); keyClick("k")
        compare(frame.query, "back")
        compare(resultLabels(frame)[0], "System backups")
        compare(frame.group, "storage")
        compare(SettingsHighlight.terms, ["back"])
        compare(SettingsHighlight.label, "")
        verify(findChild(frame, "settingsGroup_general") === null)
        // Escape empties the field and brings the groups back.
        keyClick(Qt.Key_Escape)
        compare(frame.query, "")
        compare(SettingsHighlight.terms, [])
        tryVerify(() => findChild(frame, "settingsGroup_general") !== null)
    }

    function test_a_query_finding_nothing_says_so_and_keeps_the_pane() {
        const frame = make()
        mouseClick(findChild(frame, "settingsSearchInput"))
        keyClick("#"); keyClick("%")
        verify(findChild(frame, "settingsNoMatch").visible)
        compare(frame.group, "general")
        keyClick(Qt.Key_Return)
        compare(frame.group, "general")
        compare(SettingsHighlight.label, "")
    }

    function test_return_picks_the_first_setting_scrolls_to_its_row_and_the_flash_ends() {
        TestSample.open()
        const frame = make()
        mouseClick(findChild(frame, "settingsSearchInput"))
        for (const c of "learned")
            keyClick(c)
        compare(frame.group, "review")
        keyClick(Qt.Key_Return)
        compare(SettingsHighlight.label, "Learned layouts")
        // The flash lasts about two seconds after the row is brought in.
        tryVerify(() => SettingsHighlight.label === "")
    }

    Component {
        id: newBusiness

        NewBusinessForm {
            model: AppModel
        }
    }

    // The settings the search lists for a group, each a row its pane can
    // bring in (over the sample: a Moroccan business, so its tax number row
    // reads "ICE / IF number", and with a second business to archive).
    function test_the_settings_the_search_finds_are_rows_it_can_bring_in_data() {
        return [
            { tag: "security", pane: "securityPane",
              labels: ["Encryption", "Store folder", "Require password or fingerprint", "Lock",
                       "Recovery key", "Store key"] },
            { tag: "business", pane: "businessPane",
              labels: ["Business name", "Legal name", "Country", "Base currency", "VAT registered",
                       "ICE / IF number", "Fiscal year starts", "Income is booked",
                       "Another business", "Name", "Email", "Writes in", "Bundle mail",
                       "Closing periods", "Archive", "Delete"] },
            { tag: "advanced", pane: "advancedPane",
              labels: ["Logs", "Log level", "Diagnostics", "Feedback", "Search index",
                       "Another business", "Export everything", "Opens as"] },
        ]
    }

    function test_the_settings_the_search_finds_are_rows_it_can_bring_in(data) {
        TestSample.open()
        const sampleID = Sidebar.businessID
        const form = createTemporaryObject(newBusiness, testCase)
        form.name = "Studio Lumen"
        verify(form.add(), form.problem)
        AppModel.switchBusiness(sampleID)
        const frame = make()
        mouseClick(findChild(frame, "settingsGroup_" + data.tag))
        tryVerify(() => findChild(frame, data.pane) !== null)
        const pane = findChild(frame, "settingsPane").item
        for (const label of data.labels)
            verify(frame.rowLabelled(pane, label) !== null, label)
    }

    function test_an_accountant_never_finds_a_setting_of_a_group_not_offered() {
        TestSample.actAs("Nadia Berrada")
        const frame = make()
        mouseClick(findChild(frame, "settingsSearchInput"))
        for (const c of "quiet")
            keyClick(c)
        verify(findChild(frame, "settingsNoMatch").visible)
        compare(frame.group, "general")
    }

    function test_ctrl_f_empties_the_search_and_types_into_it() {
        const frame = make()
        const input = findChild(frame, "settingsSearchInput")
        mouseClick(input)
        for (const c of "backup")
            keyClick(c)
        compare(SettingsHighlight.terms, ["backup"])
        // From anywhere in the window, not only the field.
        frame.forceActiveFocus()
        keySequence(StandardKey.Find)
        compare(frame.query, "")
        compare(input.text, "")
        compare(SettingsHighlight.terms, [], "no row or heading keeps a mark")
        verify(input.activeFocus)
        tryVerify(() => findChild(frame, "settingsGroup_general") !== null)
    }

    function test_a_query_of_spaces_finds_no_setting_and_says_so() {
        const frame = make()
        mouseClick(findChild(frame, "settingsSearchInput"))
        keyClick(Qt.Key_Space); keyClick(Qt.Key_Space)
        compare(frame.query, "  ")
        verify(findChild(frame, "settingsNoMatch").visible)
        verify(findChild(frame, "settingsGroup_general") === null, "the groups give way to the results")
        verify(findChild(frame, "settingsSearchClear").visible)
        compare(frame.group, "general")
    }

    Component {
        id: windowComponent

        Window {
            width: 820
            height: 600
            property alias frame: shownFrame

            SettingsFrame {
                id: shownFrame
                anchors.fill: parent
            }
        }
    }

    // The program hides the settings window when it is closed and shows the
    // same window again: it opens with an empty field, the groups and no
    // marks.
    function test_closing_the_window_leaves_no_search_behind() {
        const window = createTemporaryObject(windowComponent, testCase)
        window.show()
        tryVerify(() => window.visible)
        const frame = window.frame
        const input = findChild(frame, "settingsSearchInput")
        input.forceActiveFocus()
        // Typed as the field takes it, the binding to the query kept.
        input.insert(0, "backup")
        input.textEdited()
        compare(frame.query, "backup")
        compare(SettingsHighlight.terms, ["backup"])
        window.close()
        tryCompare(frame, "query", "")
        compare(frame.matches.length, 0)
        compare(SettingsHighlight.terms, [])
        window.show()
        tryVerify(() => findChild(frame, "settingsGroup_general") !== null)
        compare(input.text, "")
        verify(!findChild(frame, "settingsNoMatch").visible)
        // The test's own window takes the keys again for the next tests.
        window.close()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
    }
}

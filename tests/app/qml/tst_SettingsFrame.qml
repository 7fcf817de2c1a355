import QtQuick
import QtTest
import Rizozazez
import Rizozazez.Notify
import Rizozazez.Testing
import Shell

TestCase {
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
}

import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "NetworkPane"
    when: windowShown
    visible: true
    width: 900
    height: 1400

    Component {
        id: paneComponent

        NetworkPane {
            width: 900
            height: 1400
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    function rowsOf(pane) {
        const rows = []
        collect(pane, rows)
        return rows
    }

    function collect(item, rows) {
        if (item.objectName === "networkHost")
            rows.push(item)
        for (let i = 0; i < item.children.length; ++i)
            collect(item.children[i], rows)
    }

    function stateOf(pane, purpose) {
        const rows = rowsOf(pane)
        for (let i = 0; i < rows.length; ++i) {
            if (findChild(rows[i], "networkHostPurpose").text.startsWith(purpose))
                return findChild(rows[i], "networkHostState").text
        }
        return "(no such row)"
    }

    function test_every_destination_has_a_server_and_a_last_contact() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const rows = rowsOf(pane)
        verify(rows.length >= 5)
        for (let i = 0; i < rows.length; ++i) {
            verify(findChild(rows[i], "networkHostServer").text !== "")
            verify(findChild(rows[i], "networkHostLast").text !== "")
        }
        compare(findChild(pane, "contactRateService").text, "Contact www.bkam.ma")
    }

    function test_the_switches_change_the_table_at_once() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        mouseClick(findChild(pane, "lookUpMailServers"))
        verify(!findChild(pane, "lookUpMailServers").checked)
        compare(stateOf(pane, "Mail provider detection"), "off: type the server yourself")
        mouseClick(findChild(pane, "contactRateService"))
        compare(stateOf(pane, "Exchange rates"), "off: rates are typed")

        const picker = findChild(pane, "timestampPicker")
        picker.activated("")
        compare(picker.currentLabel, "None (PAdES-B-B)")
        compare(stateOf(pane, "Timestamps"), "off: signatures are made without a timestamp")
        picker.activated("Certum")
        compare(stateOf(pane, "Timestamps"), "on · Certum")
    }

    function test_a_development_build_cannot_switch_the_update_check() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const box = findChild(pane, "automaticUpdates")
        verify(!box.enabled)
        verify(!box.checked)
        compare(findChild(findChild(pane, "updateCheckRow"), "settingRowNote").text,
                "Updates come with the installed Rizozazez Zudur, not a development build.")
    }
}

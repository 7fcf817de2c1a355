import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Setup

FrameTestCase {
    id: testCase
    name: "SetupSourceSteps"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    Component {
        id: assistantComponent

        SetupAssistant {
            width: 1000
            height: 760
        }
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    // The assistant on its first-source step.
    function onSourceStep() {
        const assistant = createTemporaryObject(assistantComponent, testCase)
        TestSample.toSourceStep(assistant.frame)
        compare(assistant.frame.stepName, "source")
        waitForRendering(assistant)
        return assistant
    }

    function step(assistant) {
        return assistant.stepView.item
    }

    function test_the_tiles_wait_for_a_source_and_later_skips_the_source_and_the_scan() {
        const assistant = onSourceStep()
        const source = step(assistant)
        const primary = findChild(findChild(source, "sourceFooter"), "footerPrimary")
        compare(primary.text, "Continue")
        verify(!primary.enabled)
        keyClick(Qt.Key_Return)
        compare(assistant.frame.stepName, "source")

        mouseClick(findChild(findChild(source, "sourceFooter"), "footerSecondary"))
        compare(assistant.frame.stepName, "accountant")
        compare(assistant.frame.skipped, ["source", "scan"])
    }

    function test_the_folder_tile_moves_on_once_the_business_has_a_source() {
        const assistant = onSourceStep()
        TestSample.answerFolderChooser(false)
        mouseClick(findChild(step(assistant), "folderTile"))
        compare(assistant.frame.stepName, "source", "a cancelled chooser and no source")

        TestSample.answerFolderChooser(true)
        mouseClick(findChild(step(assistant), "folderTile"))
        compare(assistant.frame.stepName, "scan")
    }

    function test_the_mailbox_form_rows_by_provider() {
        const assistant = onSourceStep()
        const source = step(assistant)
        mouseClick(findChild(source, "mailboxTile"))
        const form = source.form
        compare(form.mode, "mailbox")
        const primary = findChild(findChild(source, "sourceFooter"), "footerPrimary")
        const rows = [
            { address: "books@gmail.com", password: "App password", server: false },
            { address: "books@intranet", password: "Password", server: true },
            { address: "books@stonebay.ma", password: "Password", server: true },
        ]
        for (const row of rows) {
            form.address = row.address
            waitForRendering(source)
            const passwordRow = findChild(source, "passwordRow")
            verify(passwordRow.visible, row.address)
            compare(passwordRow.label, row.password, row.address)
            compare(findChild(source, "serverRow").visible, row.server, row.address)
            verify(findChild(source, "explanation").visible, row.address)
            compare(primary.text, "Test and add")
            verify(!primary.enabled, "no password yet")
        }
        compare(findChild(source, "serverField").placeholderText, "imap.stonebay.ma")
        form.address = "books@intranet"
        compare(findChild(source, "serverField").placeholderText, "imap.example.com")
        form.password = "secret"
        verify(primary.enabled)
        form.address = ""
        verify(!primary.enabled)

        findChild(findChild(source, "sourceFooter"), "footerBack").clicked()
        compare(form.mode, "tiles")
        compare(assistant.frame.stepName, "source")
    }

    function test_the_how_far_back_choice_with_counts_and_the_warning() {
        TestSample.addSources()
        const assistant = onSourceStep()
        const source = step(assistant)
        const form = source.form
        AppModel.selectedSourceID = "sample-mailbox"
        form.connected()
        compare(form.mode, "since")
        verify(!findChild(source, "sourceFooter").visible)
        verify(findChild(source, "sinceFooter").visible)
        compare(findChild(source, "connectedText").text, "Connected to imap.stonebay.ma.")
        const picker = findChild(source, "sincePicker")
        compare(picker.currentLabel, "Last 24 months")
        if (form.counting) {
            compare(findChild(source, "sinceNote").text, "Counting the messages…")
            verify(!findChild(source, "hoursWarning").visible)
        }
        tryVerify(() => !form.counting)

        form.estimates = [1234, 800, 25000]
        compare(form.sinceOptions.map(option => option.label),
                ["Last 24 months · ≈ 1,234 messages", "Last 12 months · ≈ 800 messages",
                 "Everything · ≈ 25,000 messages"])
        compare(findChild(source, "sinceNote").text,
                "Newest first, so recent invoices show up within the first minute.")
        verify(!findChild(source, "hoursWarning").visible)
        form.since = 0
        verify(findChild(source, "hoursWarning").visible)
        form.estimates = [1234, 800, 19999]
        verify(!findChild(source, "hoursWarning").visible)
        form.estimates = []
        verify(findChild(source, "hoursWarning").visible)
        compare(findChild(source, "sinceNote").text, "We'll show counts as we go.")

        keyClick(Qt.Key_Return)
        compare(assistant.frame.stepName, "scan")
    }

    function test_the_scan_step_recommends_three_documents() {
        const assistant = onSourceStep()
        assistant.frame.next()
        compare(assistant.frame.stepName, "scan")
        const scan = step(assistant)
        waitForRendering(scan)
        const primary = findChild(scan, "footerPrimary")
        const documents = Number(scan.counts.documents.replace(/[^0-9]/g, ""))
        verify(documents >= 3, "the sample has documents")
        compare(primary.text, "Continue")
        verify(primary.enabled)
        compare(findChild(scan, "scanLine").text,
                "Waiting for new documents · checked every 15 min while Rizozazez Zudur is open")

        TestSample.close()
        scan.counts.refresh()
        compare(scan.counts.documents, "0")
        compare(primary.text, "Continue when 3 are ready")
        verify(!primary.enabled)
        mouseClick(findChild(scan, "footerSecondary"))
        compare(assistant.frame.stepName, "accountant")
    }
}

import QtQuick
import QtTest
import RzTest
import Overlays
import Income
import Rizozazez
import Rizozazez.Testing

FrameTestCase {
    id: testCase
    name: "IncomeSheets"
    when: windowShown
    visible: true
    width: 1100
    height: 820

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: sheetsComponent
        MainSheets {}
    }
    Component {
        id: actionsComponent
        InvoiceActions {
            width: 600
        }
    }
    Component {
        id: payoutComponent
        PayoutDetail {
            width: 760
            height: 700
        }
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
    }

    function cleanup() {
        AppModel.income.recordingInvoice = false
        AppModel.toast = ""
        TestSample.close()
    }

    function sheets() {
        return createTemporaryObject(sheetsComponent, stage, { width: 1100, height: 820 })
    }

    function actionsFor(invoiceID) {
        const actions = createTemporaryObject(actionsComponent, stage,
                                              { itemID: invoiceID, y: 760 })
        tryVerify(() => actions.invoice.found)
        return actions
    }

    function test_recording_an_invoice_checks_in_order_then_shows_it() {
        const overlay = sheets()
        AppModel.income.recordingInvoice = true
        tryVerify(() => findChild(overlay, "recordInvoiceSheet") !== null)
        const sheet = findChild(overlay, "recordInvoiceSheet")
        const number = findChild(sheet, "recordNumber")
        const record = findChild(sheet, "recordSave")
        verify(number.text !== "", "the next number is proposed")
        verify(findChild(sheet, "recordIssued").text !== "")
        verify(!record.enabled, "no client yet")
        // Return does nothing while Record is disabled.
        number.forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(!findChild(sheet, "recordProblem").visible)

        findChild(sheet, "recordClient").text = "Acme Corp"
        findChild(sheet, "recordIssued").text = "soon"
        findChild(sheet, "recordTotal").text = "lots"
        verify(record.enabled)
        mouseClick(record)
        compare(findChild(sheet, "recordProblem").text,
                "The issue date isn't a date Rizozazez Zudur can read. Try “1 Oct 2026”.")
        findChild(sheet, "recordIssued").text = "1 Oct 2026"
        mouseClick(record)
        compare(findChild(sheet, "recordProblem").text,
                "The total isn't an amount. Try “1,200.00”.")
        verify(AppModel.income.recordingInvoice, "the sheet stays open")

        const typed = number.text
        findChild(sheet, "recordTotal").text = "1,200.00"
        mouseClick(record)
        tryCompare(overlay, "current", "")
        compare(AppModel.income.recordingInvoice, false)
        compare(AppModel.toast,
                "Invoice " + typed + " recorded. Approve it in Needs review to book it.")
    }

    function test_marking_paid_on_a_chosen_day() {
        const overlay = sheets()
        const invoiceID = TestSample.issuedInvoiceID()
        const actions = actionsFor(invoiceID)
        verify(findChild(actions, "markPaidButton").visible)
        // The sample's invoice has no due date: nothing is late, so no reminder
        // is offered.
        verify(!findChild(actions, "remindButton").visible)
        verify(!findChild(actions, "markSentButton").visible)
        mouseClick(findChild(actions, "markPaidButton"))
        tryVerify(() => findChild(overlay, "markPaidSheet") !== null)
        const sheet = findChild(overlay, "markPaidSheet")
        const field = findChild(sheet, "markPaidDate")
        const save = findChild(sheet, "markPaidSave")
        verify(save.enabled, "today is filled in and readable")
        field.text = "10/21/2026"
        verify(!save.enabled)
        field.text = "21/10/2026"
        verify(save.enabled)
        mouseClick(save)
        tryCompare(overlay, "current", "")
        compare(TestSample.invoiceStatus(invoiceID), "paid")
        tryVerify(() => findChild(actions, "markUnpaidButton").visible)
    }

    function test_escape_leaves_the_invoice_unpaid() {
        const overlay = sheets()
        const invoiceID = TestSample.issuedInvoiceID()
        mouseClick(findChild(actionsFor(invoiceID), "markPaidButton"))
        tryVerify(() => findChild(overlay, "markPaidSheet") !== null)
        keyClick(Qt.Key_Escape)
        tryCompare(overlay, "current", "")
        compare(TestSample.invoiceStatus(invoiceID), "sent")
    }

    function test_voiding_needs_a_reason() {
        const overlay = sheets()
        const invoiceID = TestSample.issuedInvoiceID()
        mouseClick(findChild(actionsFor(invoiceID), "voidLink"))
        tryVerify(() => findChild(overlay, "voidInvoiceSheet") !== null)
        const sheet = findChild(overlay, "voidInvoiceSheet")
        const reason = findChild(sheet, "voidReason")
        const save = findChild(sheet, "voidSave")
        verify(!save.enabled)
        reason.text = "  ab  "
        verify(!save.enabled)
        reason.forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(overlay.current === "voidingInvoice", "Return waits for a reason")
        reason.text = "Sent to the wrong client"
        mouseClick(save)
        tryCompare(overlay, "current", "")
        compare(TestSample.invoiceStatus(invoiceID), "void")
    }

    function test_matching_a_payout_through_a_suggestion() {
        const invoiceID = TestSample.issuedInvoiceID()
        const payoutID = TestSample.addPayoutForIssuedInvoice()
        const pane = createTemporaryObject(payoutComponent, stage, { itemID: payoutID })
        tryVerify(() => findChild(pane, "proposalMatch") !== null)
        verify(findChild(pane, "payoutSuggestions").visible)
        verify(!findChild(pane, "payoutPays").visible)
        verify(!findChild(pane, "payoutSumNote").visible, "gross less fees is the net")
        compare(findChild(pane, "pageMissing").visible, true)
        mouseClick(findChild(pane, "proposalMatch"))
        compare(TestSample.invoiceStatus(invoiceID), "paid")
        tryVerify(() => findChild(pane, "payoutPays").visible)
        verify(!findChild(pane, "payoutSuggestions").visible)
        verify(AppModel.toast.endsWith(" is paid"), AppModel.toast)
    }

    function test_the_match_menu_offers_recording_an_invoice() {
        const payoutID = TestSample.addPayoutForIssuedInvoice()
        const pane = createTemporaryObject(payoutComponent, stage, { itemID: payoutID })
        tryVerify(() => pane.payout.found)
        mouseClick(findChild(pane, "matchMenuButton"))
        const menu = findChild(pane, "matchMenu")
        tryVerify(() => menu.opened)
        compare(pane.payout.menuEntries.length, 1, "the issued invoice is open")
        menu.close()
        pane.payout.recordInvoice()
        verify(AppModel.income.recordingInvoice)
    }

    function test_the_match_menu_keeps_its_divider_after_a_refresh() {
        const invoiceID = TestSample.issuedInvoiceID()
        const payoutID = TestSample.addPayoutForIssuedInvoice()
        const pane = createTemporaryObject(payoutComponent, stage, { itemID: payoutID })
        tryVerify(() => findChild(pane, "proposalMatch") !== null)
        // Matched and taken back: the invoice leaves the menu and returns.
        mouseClick(findChild(pane, "proposalMatch"))
        tryVerify(() => findChild(pane, "unmatchLink") !== null)
        mouseClick(findChild(pane, "unmatchLink"))
        tryCompare(pane.payout.menuEntries, "length", 1)
        const menu = findChild(pane, "matchMenu")
        compare(menu.count, 4)
        compare(menu.itemAt(0).objectName, "noOpenInvoices")
        compare(menu.itemAt(1).objectName, "matchEntry-" + invoiceID)
        compare(menu.itemAt(3).objectName, "recordFromMatch")
    }

    function test_the_conversion_choice_starts_on_for_each_payout() {
        const payoutID = TestSample.addPayoutForIssuedInvoice()
        const pane = createTemporaryObject(payoutComponent, stage, { itemID: payoutID })
        tryVerify(() => pane.payout.found)
        verify(pane.bookConversion)
        pane.bookConversion = false
        pane.itemID = "another"
        verify(!pane.payout.found)
        pane.itemID = payoutID
        verify(pane.bookConversion, "selecting another payout and back turns it on again")
    }
}

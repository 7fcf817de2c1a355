import QtQuick
import QtQuick.Controls
import QtTest
import RzTest
import Income
import Rizozazez
import Rizozazez.Testing

// The income screen over the sample business with every status of invoice
// and kind of payout: rows are selected by click and by j / k (never while
// a text field has the focus), the detail follows the selection, the
// filters repair it, and the empty lists offer their buttons.
FrameTestCase {
    id: testCase
    name: "IncomeScreen"
    when: windowShown
    visible: true
    width: 1400
    height: 860

    readonly property int invoicesSection: 6
    readonly property int payoutsSection: 7

    Component {
        id: screenComponent
        IncomeScreen {
            anchors.fill: parent
        }
    }
    Component {
        id: fieldComponent
        TextField {
            width: 120
        }
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        TestSample.fillIncome(true)
        AppModel.income.invoiceFilter = 0
        AppModel.go(invoicesSection)
    }

    function cleanup() {
        AppModel.income.recordingInvoice = false
        AppModel.income.invoiceFilter = 0
        TestSample.close()
    }

    function made() {
        const screen = createTemporaryObject(screenComponent, testCase)
        verify(screen)
        tryVerify(() => findChild(screen, "invoiceRow_inv-016") !== null)
        return screen
    }

    function headline(screen) {
        const text = findChild(screen, "invoiceHeadline")
        return text ? text.text : ""
    }

    // In a pane too narrow for one row, the invoice's actions take two and
    // the column gives them their whole height: "Void…" is not cut.
    function test_the_invoice_actions_keep_their_two_rows_in_a_narrow_pane() {
        Theme.chooseSkin("glass")
        Language.chooseLanguage("fr")
        AppModel.income.selectedInvoiceID = "inv-016"
        testCase.width = 1030
        testCase.height = 734
        const screen = made()
        const actions = findChild(screen, "invoiceActions")
        tryVerify(() => actions.narrow)
        tryCompare(actions, "height", actions.implicitHeight)
        const bottom = actions.mapToItem(screen, 0, actions.height).y
        verify(bottom <= screen.height, "the actions end at " + bottom)
        testCase.width = 1400
        testCase.height = 860
        Language.chooseLanguage("en")
    }

    function test_aClickSelectsTheRowAndShowsItsDetail() {
        const screen = made()
        const row = findChild(screen, "invoiceRow_inv-016")
        mouseClick(row)
        compare(AppModel.income.selectedInvoiceID, "inv-016")
        tryCompare(findChild(row, "rowChrome"), "selected", true)
        tryCompare(findChild(screen, "invoiceHeadline"), "text", "Maison Kenza, 9,600.00\u00a0MAD")
        const pill = findChild(findChild(screen, "invoicePill"), "pillText")
        compare(pill.text, Theme.skin === "paper" ? "OVERDUE · 13 DAYS" : "Overdue · 13 days")
        // Clicking it again keeps it.
        mouseClick(row)
        compare(AppModel.income.selectedInvoiceID, "inv-016")
        const other = findChild(screen, "invoiceRow_inv-015")
        mouseClick(other)
        compare(AppModel.income.selectedInvoiceID, "inv-015")
        tryCompare(findChild(row, "rowChrome"), "selected", false)
        tryCompare(findChild(screen, "invoiceHeadline"), "text", "Atlas Design Studio, €1,800.00")
    }

    function test_jAndKStepTheVisibleRowsButNotWhileTyping() {
        const screen = made()
        AppModel.income.selectedInvoiceID = "inv-017"
        // Newest first: 017, 013, 015, 014 (the sample's), 016, 012.
        keyClick(Qt.Key_J)
        compare(AppModel.income.selectedInvoiceID, "inv-013")
        keyClick(Qt.Key_K)
        keyClick(Qt.Key_K)
        compare(AppModel.income.selectedInvoiceID, "inv-017")

        // Under "Open", from a hidden selection, k goes to the last open one.
        mouseClick(findChild(screen, "filter_open"))
        AppModel.income.selectedInvoiceID = "inv-012"
        keyClick(Qt.Key_K)
        compare(AppModel.income.selectedInvoiceID, "inv-016")

        const field = createTemporaryObject(fieldComponent, testCase)
        field.forceActiveFocus()
        verify(field.activeFocus)
        keyClick(Qt.Key_J)
        compare(AppModel.income.selectedInvoiceID, "inv-016")
        compare(field.text, "j")
    }

    function test_filterLinksKeepAVisibleSelectionElseTakeTheFirst() {
        const screen = made()
        AppModel.income.selectedInvoiceID = "inv-013"
        mouseClick(findChild(screen, "filter_paid"))
        compare(AppModel.income.selectedInvoiceID, "inv-015")
        mouseClick(findChild(screen, "filter_all"))
        compare(AppModel.income.selectedInvoiceID, "inv-015")
        verify(findChild(screen, "filter_all").active)
    }

    function test_payoutsAreSelectedByClickAndByKeys() {
        AppModel.go(payoutsSection)
        const screen = createTemporaryObject(screenComponent, testCase)
        tryVerify(() => findChild(screen, "payoutRow_payout-bank") !== null)
        mouseClick(findChild(screen, "payoutRow_payout-bank"))
        compare(AppModel.income.selectedPayoutID, "payout-bank")
        keyClick(Qt.Key_J)
        compare(AppModel.income.selectedPayoutID, "payout-paypal")
        keyClick(Qt.Key_J)
        compare(AppModel.income.selectedPayoutID, "payout-paypal")
        keyClick(Qt.Key_K)
        compare(AppModel.income.selectedPayoutID, "payout-bank")
    }

    function test_theEmptyListsOfferTheirButtons() {
        TestSample.fillIncome(false)
        const screen = createTemporaryObject(screenComponent, testCase)
        const empty = findChild(screen, "invoicesEmpty")
        tryVerify(() => empty.visible)
        verify(!findChild(screen, "invoiceFilters").visible)
        compare(findChild(screen, "incomePlaceholder").text, "")
        mouseClick(findChild(empty, "recordInvoice"))
        verify(AppModel.income.recordingInvoice)
        const opened = TestSample.choosersOpened()
        mouseClick(findChild(empty, "addDocument"))
        compare(TestSample.choosersOpened(), opened + 1)

        AppModel.go(payoutsSection)
        const payouts = createTemporaryObject(screenComponent, testCase)
        const none = findChild(payouts, "payoutsEmpty")
        tryVerify(() => none.visible)
        mouseClick(findChild(none, "addDocument"))
        compare(TestSample.choosersOpened(), opened + 2)
    }

    function test_theDetailOfADraftAndAPickPrompt() {
        const screen = made()
        AppModel.income.selectedInvoiceID = "inv-017"
        tryCompare(findChild(screen, "invoiceNote"), "visible", true)
        verify(findChild(screen, "noPdf").visible)
        compare(findChild(screen, "pageCaption").text, "recorded by hand")
        AppModel.income.selectedInvoiceID = ""
        tryCompare(findChild(screen, "incomePlaceholder"), "text", "Pick an invoice")
    }

    // The picker of the row, as the detail shows it now (reading the detail
    // again after a change makes its rows anew).
    function reminderPicker(screen) {
        const row = findChild(screen, "value_reminder")
        return row ? findChild(row, "reminderPicker") : null
    }

    function test_theReminderRowChoosesTheClientsReminderTemplate() {
        const screen = made()
        AppModel.income.selectedInvoiceID = "inv-016"
        tryVerify(() => reminderPicker(screen) !== null)
        const picker = reminderPicker(screen)
        verify(picker.visible)
        verify(!findChild(findChild(screen, "value_reminder"), "valueText").visible)
        compare(picker.currentLabel, "The usual one, in the language they read")
        // The usual one, then the reminder templates.
        verify(picker.options.length > 1)
        for (let i = 1; i < picker.options.length; ++i)
            verify(picker.options[i].label.indexOf(" · ") > 0)
        const chosen = picker.options[1]
        picker.activated(chosen.value)
        // Stored for the contact: the detail read again shows it.
        tryVerify(() => reminderPicker(screen) !== null
                  && reminderPicker(screen).selection === chosen.value)
        compare(reminderPicker(screen).currentLabel, chosen.label)
        reminderPicker(screen).activated("")
        tryVerify(() => reminderPicker(screen) !== null && reminderPicker(screen).currentLabel
                  === "The usual one, in the language they read")
    }
}

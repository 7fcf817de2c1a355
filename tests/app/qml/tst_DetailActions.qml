import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Detail
import Overlays

// The detail pane's actions bar over the sample business: approving with
// the key (and not while a field is being edited), rejecting from the menu
// and with N, undoing an approval from the links row, and stepping through
// the queue with J and K.
FrameTestCase {
    id: testCase
    name: "DetailActions"
    when: windowShown
    visible: true
    width: 900
    height: 820

    Component {
        id: paneComponent
        Rectangle {
            id: ground
            property alias detail: pane
            property string documentID
            width: testCase.width
            height: testCase.height
            color: Theme.palette.panelDetail
            LayoutMirroring.enabled: Language.rightToLeft
            LayoutMirroring.childrenInherit: true
            DocumentDetail {
                id: pane
                anchors.fill: parent
                documentID: ground.documentID
                showPage: false
            }
        }
    }

    Component {
        id: sheetsComponent
        MainSheets {}
    }

    property var ground: null
    property var bar: null
    property string shown: ""

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        makePane(TestSample.firstQueuedPdf())
    }

    function cleanup() {
        AppModel.editing = false
        AppModel.toast = ""
        ground = null
        bar = null
        Theme.chooseSkin("glass")
        Language.chooseLanguage("system")
        TestSample.close()
    }

    function makePane(documentID) {
        shown = documentID
        AppModel.selectedReviewID = documentID
        if (ground)
            ground.destroy()
        ground = createTemporaryObject(paneComponent, testCase, { documentID: documentID })
        verify(ground)
        bar = findChild(ground.detail, "actionsBar")
        verify(bar, "the fields column places the actions bar")
        tryVerify(() => bar.actions.found)
        waitForRendering(ground)
    }

    function named(name) {
        return findChild(bar, name)
    }

    function test_a_approves_and_the_bar_then_offers_to_undo() {
        verify(named("approveButton").visible)
        keyClick(Qt.Key_A)
        compare(TestSample.status(shown), "approved")
        verify(AppModel.selectedReviewID !== shown, "the next document is selected")
        tryVerify(() => !named("approveButton").visible)
        verify(!named("rejectButton").visible)
        compare(named("keyHint").text.replace(/\u00a0/g, "_"), "J_/_K_next_· prev_· Space_page")

        const undo = named("undoApproval")
        tryVerify(() => undo.visible)
        mouseClick(undo)
        compare(TestSample.status(shown), "needsReview")
        compare(AppModel.selectedReviewID, shown)
        tryVerify(() => named("approveButton").visible)
    }

    function test_no_key_acts_while_a_field_is_edited() {
        keyClick(Qt.Key_E)
        verify(AppModel.editing)
        const edit = named("editButton")
        compare(edit.text, "Done")
        keyClick(Qt.Key_A)
        // The typed letter went to the field, not to the approval.
        compare(TestSample.status(shown), "needsReview")
        AppModel.editing = false
        compare(edit.text, "Edit")
        AppModel.searchFocused = true
        keyClick(Qt.Key_N)
        compare(TestSample.status(shown), "needsReview")
        AppModel.searchFocused = false
    }

    function test_rejecting_from_the_menu_and_with_n() {
        const reject = named("rejectButton")
        mouseClick(reject)
        const menu = findChild(reject, "rejectMenu")
        tryVerify(() => menu.opened)
        verify(findChild(menu.contentItem, "rejectWithReason").visible)
        const notADocument = findChild(menu.contentItem, "notADocument")
        verify(notADocument, "the menu offers Not a document")
        mouseClick(notADocument)
        compare(TestSample.status(shown), "rejected")
        // Lists leave rejected documents out: the pane has nothing to decide.
        tryVerify(() => !bar.visible)

        // N on the next queued document, without the menu.
        const next = AppModel.selectedReviewID
        verify(next !== shown)
        makePane(next)
        keyClick(Qt.Key_N)
        compare(TestSample.status(next), "rejected")
    }

    function test_j_and_k_step_through_the_queue() {
        // K stops at the top of the queue rather than wrapping round.
        for (let i = 0; i < 30; ++i)
            keyClick(Qt.Key_K)
        const top = AppModel.selectedReviewID
        keyClick(Qt.Key_Up)
        compare(AppModel.selectedReviewID, top)
        keyClick(Qt.Key_J)
        const second = AppModel.selectedReviewID
        verify(second !== top)
        keyClick(Qt.Key_K)
        compare(AppModel.selectedReviewID, top)
        keyClick(Qt.Key_Down)
        compare(AppModel.selectedReviewID, second)
        keyClick(Qt.Key_Up)
        compare(AppModel.selectedReviewID, top)
    }

    // A paper whose currency or kind is still undecided shows its amounts,
    // but is never approved: A leaves it in review, books nothing, and the
    // report says which choice it waits for.
    function test_a_leaves_a_paper_of_undecided_currency_or_kind_in_review_data() {
        return [{ tag: "currency", read: "readWithoutCurrency", lacks: "Choose the currency first." },
                { tag: "kind", read: "readWithoutKind",
                  lacks: "Choose what kind of document this is first." }]
    }

    function test_a_leaves_a_paper_of_undecided_currency_or_kind_in_review(data) {
        const sheets = createTemporaryObject(sheetsComponent, testCase)
        verify(sheets)
        makePane(TestSample[data.read]())
        const approve = named("approveButton")
        verify(approve.visible)
        mouseClick(approve)
        const alert = findChild(sheets, "blockedAlert")
        tryVerify(() => alert.visible)
        compare(alert.message, data.lacks)
        compare(TestSample.status(shown), "needsReview")
        compare(AppModel.selectedReviewID, shown, "the paper stays in view to be decided")
        alert.pressed(alert.buttons.length - 1)
        tryVerify(() => !alert.visible)
    }

    function test_a_hint_longer_than_its_row_goes_on_over_a_second_line() {
        Language.chooseLanguage("fr")
        const hint = named("keyHint")
        tryVerify(() => hint.text.indexOf("catégorie") >= 0)
        // Narrow the pane until the hint alone is wider than its row.
        const wanted = bar.hintWidth * 0.7
        ground.width -= bar.width - wanted
        tryVerify(() => bar.width < bar.hintWidth)
        waitForRendering(ground)
        compare(bar.arrangement, 3)
        verify(!hint.truncated, "the hint keeps its end")
        compare(hint.lineCount, 2)
        verify(hint.y + hint.height <= bar.height + 0.5, "the bar holds both lines")
    }
}

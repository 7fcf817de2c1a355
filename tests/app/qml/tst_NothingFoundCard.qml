import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Documents

// The card that stands in the empty review queue of a new store while
// nothing has arrived: when it shows, what it says and offers, and that it
// is decided again as soon as a scan starts or stops.
FrameTestCase {
    id: testCase
    name: "NothingFoundCard"
    when: windowShown
    visible: true
    width: 1180
    height: 760

    Component {
        id: documentsScreen
        DocumentsScreen {
            anchors.fill: parent
        }
    }

    Component {
        id: bareCard
        NothingFoundCard {
            width: 500
            height: 400
        }
    }

    function init() {
        Language.chooseLanguage("en")
        TestSample.open()
        TestSample.markTutorialPending()
        TestSample.rejectEverything()
        AppModel.go(0)
        AppModel.selectedReviewID = ""
    }

    function cleanup() {
        AppModel.busy = []
        TestSample.close()
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function test_the_card_shows_in_the_empty_queue_and_goes_while_a_young_scan_runs() {
        const screen = createTemporaryObject(documentsScreen, testCase)
        waitForRendering(screen)
        const card = part(screen, "nothingFound")
        tryVerify(() => card.visible)
        verify(!part(screen, "emptyState").visible)
        // Asked again every 30 seconds while the queue stays empty.
        const ticks = part(screen, "nothingFoundTicks")
        verify(ticks.running)
        compare(ticks.interval, 30000)

        // A reading starts: the setup's five minutes have not passed, so
        // the card waits, at once rather than at the next tick.
        AppModel.busy = ["scan.pdf"]
        tryVerify(() => !card.visible, patience, "hidden while the scan is young")
        verify(part(screen, "emptyState").visible)
        AppModel.busy = []
        tryVerify(() => card.visible, patience, "back once the scan stopped")

        // Once the tutorial is done, the queue is just empty.
        AppModel.setup.endTutorial(false)
        AppModel.go(1)
        AppModel.go(0)
        const again = createTemporaryObject(documentsScreen, testCase)
        waitForRendering(again)
        verify(!part(again, "nothingFound").visible)
    }

    // Whether "Scan further back" shows follows the mailboxes' first days:
    // the presenter's tests hold that rule.
    function test_the_sentence_counts_the_messages_and_two_offers_always_show() {
        const card = createTemporaryObject(bareCard, testCase, {messages: 0})
        waitForRendering(card)
        const line = part(card, "nothingFoundLine")
        compare(line.text, "We didn't find invoices or receipts yet.")
        card.messages = 1
        compare(line.text, "We looked at 1 message and didn't find invoices or receipts yet.")
        card.messages = 1234
        compare(line.text, "We looked at 1,234 messages and didn't find invoices or receipts yet.")
        verify(part(card, "addFolder").visible)
        verify(part(card, "chooseOne").visible)
    }
}

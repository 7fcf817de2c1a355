import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Documents

// The first-review tutorial over the documents screen of the sample
// business: the hole and ring on the step's control, the card's buttons,
// leaving the step's document and coming back, and the mirrored screen.
FrameTestCase {
    id: testCase
    name: "CoachMarks"
    when: windowShown
    visible: true
    width: 1180
    height: 760

    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: documentsScreen
        DocumentsScreen {
            anchors.fill: parent
        }
    }

    // Sections in the model's order.
    readonly property int review: 0
    readonly property int library: 1

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        TestSample.markTutorialPending()
        AppModel.go(review)
        AppModel.toast = ""
    }

    function cleanup() {
        TestSample.close()
        Language.chooseLanguage("en")
        Theme.chooseSkin("glass")
    }

    function made(mirrored) {
        stage.LayoutMirroring.enabled = mirrored === true
        stage.LayoutMirroring.childrenInherit = true
        const screen = createTemporaryObject(documentsScreen, stage)
        verify(screen)
        waitForRendering(screen)
        const layer = findChild(screen, "coachMarks")
        verify(layer)
        tryVerify(() => layer.visible && layer.hasTarget)
        return screen
    }

    function part(screen, name) {
        const found = findChild(screen, name)
        verify(found, name)
        return found
    }

    // The visible item under `item` that publishes the anchor `id`.
    function anchorItem(item, id) {
        let found = null
        for (let index = 0; index < item.children.length; ++index) {
            const child = item.children[index]
            if (!child.visible)
                continue
            if (child.coachAnchor === id)
                found = child
            const inner = anchorItem(child, id)
            if (inner !== null)
                found = inner
        }
        return found
    }

    // The step's control in the layer's coordinates: the one the hole and
    // the ring must surround.
    function expectedTarget(screen) {
        const layer = part(screen, "coachMarks")
        const control = anchorItem(screen, layer.targetID)
        if (control === null)
            return null
        return control.mapToItem(layer, 0, 0, control.width, control.height)
    }

    function compareRect(actual, expected, what) {
        fuzzyCompare(actual.x, expected.x, 0.5, what + " x")
        fuzzyCompare(actual.y, expected.y, 0.5, what + " y")
        fuzzyCompare(actual.width, expected.width, 0.5, what + " width")
        fuzzyCompare(actual.height, expected.height, 0.5, what + " height")
    }

    function test_the_hole_and_ring_follow_the_steps_control() {
        const screen = made()
        const layer = part(screen, "coachMarks")
        const ring = part(screen, "coachRing")
        const expected = expectedTarget(screen)
        verify(expected !== null, layer.targetID)
        compareRect(layer.target, expected, "target")
        verify(ring.visible)
        compareRect(Qt.rect(ring.x, ring.y, ring.width, ring.height),
                    Qt.rect(expected.x - 6, expected.y - 6, expected.width + 12,
                            expected.height + 12), "ring")

        // The glass skin has no rail: the control moves, and the hole with it.
        Theme.chooseSkin("glass")
        tryVerify(() => Math.abs(layer.target.x - expectedTarget(screen).x) < 0.5
                  && Math.abs(layer.target.x - expected.x) > 1)
    }

    function test_next_moves_on_and_done_ends_with_the_closing_toast() {
        const screen = made()
        const kicker = part(screen, "coachKicker")
        const next = part(screen, "coachNext")
        verify(/1\u00a0of\u00a0([123])$/i.test(kicker.label), kicker.label)
        const steps = Number(kicker.label.slice(-1))
        let selected = AppModel.selectedReviewID
        for (let step = 2; step <= steps; ++step) {
            compare(next.text, "Next")
            mouseClick(next)
            tryVerify(() => kicker.label.endsWith(step + "\u00a0of\u00a0" + steps), patience, kicker.label)
            verify(AppModel.selectedReviewID !== selected)
            selected = AppModel.selectedReviewID
            tryVerify(() => part(screen, "coachMarks").hasTarget)
        }
        compare(next.text, "Done")
        mouseClick(next)
        tryVerify(() => !part(screen, "coachMarks").visible)
        compare(AppModel.toast,
                "That's the loop. The rest of the queue works the same way; Ctrl+/ lists every key.")
    }

    function test_skipping_ends_without_a_toast() {
        const screen = made()
        mouseClick(part(screen, "coachSkip"))
        tryVerify(() => !part(screen, "coachMarks").visible)
        compare(AppModel.toast, "")
        // Done for this store: a new look at the screen starts nothing.
        AppModel.go(library)
        AppModel.go(review)
        const again = createTemporaryObject(documentsScreen, stage)
        waitForRendering(again)
        verify(!part(again, "coachMarks").visible)
    }

    function test_back_to_it_after_another_section() {
        const screen = made()
        const layer = part(screen, "coachMarks")
        const stepDocument = AppModel.selectedReviewID
        const back = part(screen, "coachBack")
        verify(!back.visible)

        AppModel.go(library)
        tryVerify(() => back.visible)
        verify(!layer.hasTarget)
        verify(!part(screen, "coachRing").visible)
        compare(part(screen, "coachText").text, "The tutorial is on another document.")

        mouseClick(back)
        compare(AppModel.selectedReviewID, stepDocument)
        // The review section again: the card is on its document.
        tryVerify(() => layer.hasTarget)
        verify(!back.visible)
        verify(part(screen, "coachText").text !== "The tutorial is on another document.")
    }

    // The screen is switched to Arabic and then made narrower while the
    // tutorial shows: nothing is made anew, and the marks must move with
    // the control each time.
    function test_the_marks_follow_a_change_of_language_and_a_resize() {
        stage.anchors.fill = undefined
        stage.width = testCase.width
        stage.height = testCase.height
        stage.LayoutMirroring.enabled = Qt.binding(() => Language.rightToLeft)
        stage.LayoutMirroring.childrenInherit = true
        const screen = createTemporaryObject(documentsScreen, stage)
        waitForRendering(screen)
        const layer = part(screen, "coachMarks")
        const card = part(screen, "coachCard")
        tryVerify(() => layer.visible && layer.hasTarget)
        const follows = () => {
            const expected = expectedTarget(screen)
            return expected !== null && layer.hasTarget
                    && Math.abs(layer.target.x - expected.x) < 0.5
                    && Math.abs(layer.target.y - expected.y) < 0.5
                    && Math.abs(layer.target.width - expected.width) < 0.5
        }
        // The card stands by the target: its centre kept 180 from either
        // side, centred on the target across where it can be, and its edge
        // clear of the ring.
        const cardBelongs = () => {
            const t = layer.target
            const x = Math.min(layer.width - 180, Math.max(180, t.x + t.width / 2))
            const clear = card.y >= t.y + t.height + 12 || card.y + card.height <= t.y - 12
            return Math.abs(card.x + card.width / 2 - x) < 0.5 && clear
        }
        // A copy: the property read would follow the layer.
        const english = Qt.rect(layer.target.x, layer.target.y, layer.target.width,
                                layer.target.height)
        const englishText = part(screen, "coachText").text

        Language.chooseLanguage("ar")
        tryVerify(() => follows() && Math.abs(layer.target.x - english.x) > 1, patience,
                  "the target follows the mirrored screen")
        tryVerify(cardBelongs, patience, "the card stands by the mirrored target")
        verify(part(screen, "coachText").text !== englishText, "the instruction is in Arabic")
        const arabic = Qt.rect(layer.target.x, layer.target.y, layer.target.width,
                               layer.target.height)

        stage.width = 1000
        stage.height = 700
        tryVerify(() => follows() && Math.abs(layer.target.x - arabic.x) > 1, patience,
                  "the target follows a narrower window")
        tryVerify(cardBelongs, patience, "the card stands by the moved target")
        stage.LayoutMirroring.enabled = false
        stage.anchors.fill = testCase
    }

    // The card keeps to its 330 points whatever the words: a long kicker
    // (French in the paper skin's spaced capitals) must not push the link,
    // the instruction or the button past its edge; and however tall its
    // words make it, it stays off the control it points at.
    function test_the_card_keeps_its_lines_inside_and_stays_off_its_target() {
        for (const look of [["paper", "fr"], ["glass", "fr"], ["paper", "ar"], ["paper", "en"]]) {
            Theme.chooseSkin(look[0])
            Language.chooseLanguage(look[1])
            const screen = made(look[1] === "ar")
            const card = part(screen, "coachCard")
            for (const name of ["coachKicker", "coachSkip", "coachText", "coachNext"]) {
                const item = part(screen, name)
                const box = item.mapToItem(card, 0, 0, item.width, item.height)
                const what = look.join(" ") + " " + name
                verify(box.x >= 16 - 0.5, what + " starts at " + box.x)
                verify(box.x + box.width <= card.width - 16 + 0.5,
                       what + " ends at " + (box.x + box.width))
                verify(box.y + box.height <= card.height - 16 + 0.5, what + " ends below the card")
            }
            // Nor does the card cover the ring around its target.
            const layer = part(screen, "coachMarks")
            const t = layer.target
            verify(card.y >= t.y + t.height + 12 - 0.5 || card.y + card.height <= t.y - 12 + 0.5,
                   look.join(" ") + ": the card from " + card.y + " to " + (card.y + card.height)
                   + " covers the target from " + t.y + " to " + (t.y + t.height))
            screen.destroy()
            wait(0)
        }
    }

    function test_the_card_stands_on_the_mirrored_side_in_arabic() {
        const english = made()
        const card = part(english, "coachCard")
        const englishCentre = card.x + card.width / 2
        english.destroy()
        wait(0)

        Language.chooseLanguage("ar")
        const arabic = made(true)
        const layer = part(arabic, "coachMarks")
        const mirroredCard = part(arabic, "coachCard")
        compareRect(layer.target, expectedTarget(arabic), "target")
        // The control stands on the other side of the screen, and the card
        // with it, still centred on the control.
        const centre = mirroredCard.x + mirroredCard.width / 2
        verify(englishCentre > layer.width / 2, englishCentre)
        verify(centre < layer.width / 2, centre)
        fuzzyCompare(centre, layer.target.x + layer.target.width / 2, 0.5)
        // Skip stands at the card's left, the kicker at its right.
        const skip = part(arabic, "coachSkip")
        const kicker = part(arabic, "coachKicker")
        verify(skip.mapToItem(mirroredCard, 0, 0).x < kicker.mapToItem(mirroredCard, 0, 0).x)
    }
}

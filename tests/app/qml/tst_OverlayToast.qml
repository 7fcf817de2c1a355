import QtQuick
import QtTest
import RzTest
import Overlays
import Rizozazez

FrameTestCase {
    id: testCase
    name: "OverlayToast"
    when: windowShown
    visible: true
    width: 900
    height: 560

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround

        MainOverlays {
            id: overlays
        }
    }

    function cleanup() {
        AppModel.toast = ""
        AppModel.reviewing.undoMergeID = ""
        AppModel.busy = []
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        stage.LayoutMirroring.enabled = false
    }

    function test_a_toast_floats_over_the_bottom_and_goes_by_itself() {
        const toast = findChild(overlays, "toast")
        verify(!toast.visible)
        AppModel.toast = "Approved <i>Acme</i> · 2026-03-007"
        tryVerify(() => toast.visible)
        // Over the review queue it stands clear of the detail's review
        // buttons and links; elsewhere 24 points up.
        compare(overlays.height - (toast.y + toast.height), 132)
        verify(Math.abs(toast.x + toast.width / 2 - overlays.width / 2) <= 1)
        AppModel.go(2)
        tryCompare(toast, "y", overlays.height - toast.height - 24)
        AppModel.go(0)
        verify(!findChild(overlays, "undoLink").visible)
        tryCompare(AppModel, "toast", "")
        verify(!toast.visible)
    }

    function test_a_merge_toast_offers_its_undo() {
        AppModel.reviewing.undoMergeID = "doc-1"
        // When it goes, counted from its showing: the picture's reading below
        // takes seconds of its own on a busy machine.
        let gone = 0
        const noteGone = () => { if (AppModel.toast === "" && gone === 0) gone = Date.now() }
        AppModel.toastChanged.connect(noteGone)
        const shown = Date.now()
        AppModel.toast = "Merged into Acme Hosting, 2026-03-007"
        const undo = findChild(overlays, "undoLink")
        tryVerify(() => undo.visible)
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("dark")
        waitForRendering(stage)
        const file = testOutputFolder + "/overlay-toast-undo-glass-dark.png"
        grabImage(stage).save(file)
        compare(screenPictures.faults(file), "")
        // The toast stays long enough to reach its undo: three seconds at least.
        tryVerify(() => gone !== 0 || Date.now() - shown >= 3000, 30000)
        AppModel.toastChanged.disconnect(noteGone)
        verify(gone === 0 || gone - shown >= 3000, "gone after " + (gone - shown) + " ms")
    }

    function test_the_progress_line_shows_the_first_entry() {
        AppModel.busy = ["march.pdf", "april.pdf"]
        const progress = findChild(overlays, "progress")
        tryVerify(() => progress.visible)
        compare(findChild(progress, "progressText").text, "Reading march.pdf…")
        AppModel.busy = []
        verify(!progress.visible)
    }

    function test_screenshot_of_a_toast_data() {
        return [
            { tag: "glass-light", skin: "glass", appearance: "light" },
            { tag: "paper-light", skin: "paper", appearance: "light" },
            { tag: "paper-dark", skin: "paper", appearance: "dark" },
            { tag: "glass-light-ar", skin: "glass", appearance: "light", language: "ar" }
        ]
    }

    function test_screenshot_of_a_toast(data) {
        Theme.chooseSkin(data.skin)
        Theme.chooseAppearance(data.appearance)
        Language.chooseLanguage(data.language || "en")
        stage.LayoutMirroring.enabled = data.language === "ar"
        stage.LayoutMirroring.childrenInherit = true
        AppModel.toast = "Approved · Acme Hosting, 2026-03-007"
        AppModel.busy = ["march-invoice.pdf"]
        const toast = findChild(overlays, "toast")
        tryVerify(() => toast.visible)
        // The progress line keeps to the trailing corner.
        const progress = findChild(overlays, "progress")
        tryVerify(() => progress.visible)
        if (data.language === "ar")
            compare(progress.x, 16)
        else
            compare(progress.x + progress.width, overlays.width - 16)
        waitForRendering(stage)
        const image = grabImage(stage)
        const file = testOutputFolder + "/overlay-toast-" + data.tag + ".png"
        image.save(file)
        compare(screenPictures.faults(file), "")
        verify(image.width > 0)
    }
}

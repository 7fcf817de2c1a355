import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Setup

FrameTestCase {
    id: testCase
    name: "UnlockView"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    Component {
        id: viewComponent

        UnlockView {
            width: 1000
            height: 760
        }
    }

    function cleanup() {
        TestSample.close()
    }

    function repeated(word, count) {
        const words = []
        for (let i = 0; i < count; ++i)
            words.push(word)
        return words.join(" ")
    }

    function test_unlock_waits_for_the_words_and_the_accountants_name() {
        const view = createTemporaryObject(viewComponent, testCase, {folder: "/tmp/Books"})
        waitForRendering(view)
        const unlock = findChild(view, "unlockButton")
        const name = findChild(view, "accountantNameField")
        verify(!unlock.enabled)
        view.words = repeated("abandon", 23)
        verify(!unlock.enabled)
        view.words = repeated("abandon", 12) + "\n\n" + repeated("abandon", 12)
        verify(unlock.enabled)
        verify(!name.visible)

        mouseClick(findChild(view, "asAccountant"))
        verify(view.asAccountant)
        verify(name.visible)
        verify(findChild(view, "accountantNote").visible)
        verify(!unlock.enabled)
        view.accountantName = " \t "
        verify(!unlock.enabled)
        view.accountantName = "Claire Fontaine"
        verify(unlock.enabled)

        // Back to the owner: the name stays, out of sight.
        mouseClick(findChild(view, "asOwner"))
        verify(!view.asAccountant)
        verify(!name.visible)
        compare(view.accountantName, "Claire Fontaine")
        verify(unlock.enabled)
    }

    function test_the_links_lead_to_the_setup_or_the_sample_and_leave_the_folder_locked() {
        const locked = TestSample.lockedStore()
        TestSample.openFolder(locked.folder)
        compare(TestSample.launchKind(), "locked")
        const view = createTemporaryObject(viewComponent, testCase, {folder: locked.folder})
        waitForRendering(view)

        mouseClick(findChild(view, "setUpInstead"))
        compare(TestSample.launchKind(), "setup")
        compare(AppModel.storeFolder, "")

        mouseClick(findChild(view, "openSample"))
        compare(TestSample.launchKind(), "ready")
        verify(AppModel.storeFolder !== "")
        verify(AppModel.storeFolder !== locked.folder)
        compare(AppModel.errorMessage, "")
        // The folder was left as it was: it still asks for its words.
        TestSample.close()
        TestSample.openFolder(locked.folder)
        compare(TestSample.launchKind(), "locked")
    }

    function test_a_failure_shows_under_the_choice_and_a_good_key_clears_it() {
        const locked = TestSample.lockedStore()
        TestSample.openFolder(locked.folder)
        compare(TestSample.launchKind(), "locked")
        const view = createTemporaryObject(viewComponent, testCase, {folder: locked.folder})
        waitForRendering(view)
        const unlock = findChild(view, "unlockButton")
        const problem = findChild(view, "unlockProblem")
        verify(!problem.visible)

        const words = locked.words.split(" ")
        view.words = words.concat([words[0]]).join(" ")
        mouseClick(unlock)
        tryVerify(() => !view.form.unlocking)
        verify(problem.visible)
        compare(view.form.error, "A recovery key has 24 words; this has 25.")
        // What was typed stays, to be corrected in place.
        compare(view.words, words.concat([words[0]]).join(" "))

        view.words = locked.words
        mouseClick(unlock)
        verify(view.form.unlocking)
        verify(findChild(view, "unlockingNote").visible)
        verify(!unlock.enabled)
        tryVerify(() => !view.form.unlocking, 30000)
        compare(view.form.error, "")
        verify(!problem.visible)
        compare(AppModel.storeFolder, locked.folder)
    }
}

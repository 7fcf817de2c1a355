import QtQuick
import QtTest
import RzTest
import AppLock
import Rizozazez
import Rizozazez.Lock

FrameTestCase {
    id: testCase
    name: "AppLockScreen"
    when: windowShown
    visible: true
    width: 900
    height: 640

    // A stand-in for the app lock: the same properties and operations, each
    // call recorded; the state changes only as the test sets it.
    Component {
        id: fakeLockComponent
        QtObject {
            property bool locked: true
            property bool requireAuth: true
            property int lockAfter: 15
            property string problem: ""
            property bool unlocking: false
            property bool askOnShow: true
            property bool authenticating: false
            property bool asking: false
            property string promptReason: ""
            property string promptNote: ""
            property var calls: []

            function unlock() { calls.push("unlock") }
            function lock() { calls.push("lock") }
            function answer(password) { calls.push("answer " + password) }
            function cancelPrompt() { calls.push("cancel") }
            function clearProblem() { calls.push("clear"); problem = "" }
            function setRequireAuth(wanted) { calls.push("require " + wanted) }
            function lockAfterOptions() {
                return [{value: 0, label: "Never"}, {value: 5, label: "After 5 minutes"},
                        {value: 15, label: "After 15 minutes"}, {value: 60, label: "After 1 hour"}]
            }
            // The prompt as the lock shows it while it waits for a password.
            function showPrompt() {
                unlocking = true
                authenticating = true
                asking = true
                promptReason = "Rizozazez Zudur is trying to open your documents."
            }
        }
    }

    Component {
        id: screenComponent
        LockScreen {}
    }

    Component {
        id: rowsComponent
        Rectangle {
            id: stage
            property QtObject lock
            width: 560
            height: 300
            color: Theme.palette.solidGround
            LockSettingsRows {
                lock: stage.lock
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 20
            }
        }
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (let index = 0; index < item.children.length; ++index) {
            const found = findNamed(item.children[index], name)
            if (found)
                return found
        }
        return null
    }

    function makeScreen(compact, lock, size) {
        return createTemporaryObject(screenComponent, testCase,
                                     {compact: compact, lock: lock, width: size[0], height: size[1]})
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
    }

    // The screens' default: the program's one lock, registered for QML.
    function test_the_shared_lock_reaches_qml() {
        compare(typeof AppLock.locked, "boolean")
        compare(AppLock.lockAfterOptions().map(option => option.value), [0, 5, 15, 60])
    }

    function test_only_the_full_screen_asks_by_itself_while_it_should() {
        const data = [[false, true, ["unlock"]], [true, true, []], [false, false, []]]
        for (const [compact, askOnShow, expected] of data) {
            const lock = createTemporaryObject(fakeLockComponent, testCase, {askOnShow: askOnShow})
            const screen = makeScreen(compact, lock, [520, 360])
            compare(lock.calls, expected, "compact " + compact + ", askOnShow " + askOnShow)
            // Shown again: the same rule.
            screen.visible = false
            screen.visible = true
            compare(lock.calls.length, expected.length * 2)
        }
    }

    function test_the_unlock_button_and_return_ask_to_unlock() {
        const lock = createTemporaryObject(fakeLockComponent, testCase, {askOnShow: false})
        const screen = makeScreen(false, lock, [900, 640])
        waitForRendering(screen)
        const button = findNamed(screen, "unlockButton")
        verify(button.visible)
        mouseClick(button)
        // Return works wherever the focus is.
        testCase.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(lock.calls, ["unlock", "unlock"])
        // Not while the prompt is up: there Return belongs to the password
        // field, which sends nothing while empty.
        lock.showPrompt()
        keyClick(Qt.Key_Return)
        compare(lock.calls, ["unlock", "unlock"])
    }

    function test_the_typed_password_goes_to_the_lock_and_leaves_the_field() {
        const lock = createTemporaryObject(fakeLockComponent, testCase, {askOnShow: false})
        const screen = makeScreen(false, lock, [900, 640])
        lock.showPrompt()
        waitForRendering(screen)
        verify(!findNamed(screen, "unlockButton").visible)
        const field = findNamed(screen, "passwordField")
        verify(field.enabled)
        tryVerify(() => field.activeFocus)
        for (const character of "pa55")
            keyClick(character)
        keyClick(Qt.Key_Return)
        compare(lock.calls, ["answer pa55"])
        compare(field.text, "")
        // Escape gives up the prompt.
        keyClick(Qt.Key_Escape)
        compare(lock.calls[1], "cancel")
        // While the stack checks, or waits for a finger, nothing can be typed,
        // and nothing typed stays in the field.
        keyClick("x")
        lock.asking = false
        compare(field.text, "")
        lock.promptNote = "Place your finger on the fingerprint reader"
        verify(!field.enabled)
        verify(!findNamed(screen, "confirmButton").enabled)
        compare(findNamed(screen, "promptNote").text, "Place your finger on the fingerprint reader")
    }

    function test_a_problem_shows_under_the_lock_screens_button_while_locked() {
        const lock = createTemporaryObject(fakeLockComponent, testCase,
                                           {askOnShow: false, problem: "Your password or fingerprint wasn't accepted."})
        const screen = makeScreen(true, lock, [520, 360])
        const note = findNamed(screen, "problemNote")
        verify(note.visible)
        compare(note.text, lock.problem)
        lock.problem = ""
        verify(!note.visible)
    }

    // What the settings ask the user to prove is asked on a card over the
    // whole window; Cancel takes it away at once, and a failure shows on
    // it until it closes, taking the failure with it.
    function test_the_settings_ask_on_a_card_whose_problem_goes_with_it() {
        const lock = createTemporaryObject(fakeLockComponent, testCase, {locked: false})
        const stage = createTemporaryObject(rowsComponent, testCase, {lock: lock})
        const sheet = findChild(stage, "passwordSheet")
        const card = findChild(stage, "passwordCard")
        verify(!sheet.visible)
        lock.showPrompt()
        tryVerify(() => sheet.visible)
        // Over the whole window, not inside the rows.
        compare(sheet.width, testCase.Window.window.contentItem.width)
        compare(sheet.height, testCase.Window.window.contentItem.height)
        const corner = card.mapToItem(null, 0, 0)
        verify(corner.x >= 0 && corner.y >= 0)
        verify(corner.x + card.width <= sheet.width && corner.y + card.height <= sheet.height)
        tryVerify(() => findChild(card, "passwordField").activeFocus)
        mouseClick(findChild(card, "cancelButton"))
        compare(lock.calls, ["cancel"])
        verify(!sheet.visible, "Cancel leaves no empty field behind")

        lock.authenticating = false
        lock.showPrompt()
        tryVerify(() => sheet.visible)
        lock.asking = false
        verify(findChild(card, "promptChecking").visible)
        lock.problem = "Your password or fingerprint wasn't accepted."
        lock.authenticating = false
        verify(sheet.visible)
        verify(findChild(card, "problemNote").visible)
        compare(findChild(card, "problemNote").text, lock.problem)
        waitForRendering(testCase)
        const file = testOutputFolder + "/lock-settings-prompt-problem-paper-light.png"
        grabImage(testCase).save(file)
        compare(screenPictures.faults(file), "")
        mouseClick(findChild(card, "cancelButton"))
        verify(!sheet.visible)
        compare(lock.problem, "")
        verify(lock.calls.indexOf("clear") >= 0)
    }

    function test_the_switch_asks_and_follows_the_lock_and_the_lock_row_needs_it_on() {
        const lock = createTemporaryObject(fakeLockComponent, testCase,
                                           {locked: false, requireAuth: false, lockAfter: 0})
        const stage = createTemporaryObject(rowsComponent, testCase, {lock: lock})
        waitForRendering(stage)
        const toggle = findNamed(stage, "requireSwitch")
        mouseClick(toggle)
        compare(lock.calls, ["require true"])
        // Not on until the lock says so.
        verify(!toggle.checked)
        verify(!findNamed(stage, "lockRow").enabled)
        lock.requireAuth = true
        verify(toggle.checked)
        verify(findNamed(stage, "lockRow").enabled)
        mouseClick(findNamed(stage, "lockNowLink"))
        compare(lock.calls[1], "lock")
        const picker = findNamed(stage, "lockAfterPicker")
        compare(picker.currentLabel, "Never")
        picker.choose(3)
        compare(lock.lockAfter, 60)
        // A change made elsewhere still shows.
        lock.lockAfter = 5
        compare(picker.currentLabel, "After 5 minutes")
    }

    function test_screenshots_of_both_forms_and_the_rows() {
        const shots = [["paper", "light", "en"], ["glass", "dark", "fr"], ["paper", "dark", "ar"]]
        for (const [skin, appearance, language] of shots) {
            Theme.chooseSkin(skin)
            Theme.chooseAppearance(appearance)
            Language.chooseLanguage(language)
            const suffix = skin + "-" + appearance + "-" + language + ".png"
            const locked = createTemporaryObject(fakeLockComponent, testCase,
                                                 {askOnShow: false, problem: "This computer can't ask for your fingerprint or password."})
            const full = makeScreen(false, locked, [900, 640])
            full.LayoutMirroring.enabled = language === "ar"
            full.LayoutMirroring.childrenInherit = true
            waitForRendering(full)
            const fullFile = testOutputFolder + "/lock-screen-" + suffix
            grabImage(full).save(fullFile)
            compare(screenPictures.faults(fullFile), "")
            full.visible = false

            const prompting = createTemporaryObject(fakeLockComponent, testCase, {askOnShow: false})
            prompting.showPrompt()
            const compact = makeScreen(true, prompting, [520, 360])
            compact.LayoutMirroring.enabled = language === "ar"
            compact.LayoutMirroring.childrenInherit = true
            waitForRendering(compact)
            const compactFile = testOutputFolder + "/lock-screen-compact-" + suffix
            grabImage(compact).save(compactFile)
            compare(screenPictures.faults(compactFile), "")
            compact.visible = false

            if (language === "en") {
                // The compact form with a problem: the note under the button
                // is as tall as its sentence.
                const failing = createTemporaryObject(fakeLockComponent, testCase,
                                                      {askOnShow: false, problem: locked.problem})
                const noted = makeScreen(true, failing, [520, 360])
                waitForRendering(noted)
                const note = findNamed(noted, "problemNote")
                verify(note.height < 80, "the note holds its lines only: " + note.height)
                const notedFile = testOutputFolder + "/lock-screen-compact-problem-" + suffix
                grabImage(noted).save(notedFile)
                compare(screenPictures.faults(notedFile), "")
                noted.visible = false
            }

            const settings = createTemporaryObject(fakeLockComponent, testCase,
                                                   {locked: false, lockAfter: 15})
            const stage = createTemporaryObject(rowsComponent, testCase, {lock: settings})
            stage.LayoutMirroring.enabled = language === "ar"
            stage.LayoutMirroring.childrenInherit = true
            waitForRendering(stage)
            const rowsFile = testOutputFolder + "/lock-settings-rows-" + suffix
            grabImage(stage).save(rowsFile)
            compare(screenPictures.faults(rowsFile), "")

            // The card the settings ask on, over the whole window.
            settings.showPrompt()
            tryVerify(() => findChild(stage, "passwordSheet").visible)
            waitForRendering(testCase)
            const promptFile = testOutputFolder + "/lock-settings-prompt-" + suffix
            grabImage(testCase).save(promptFile)
            compare(screenPictures.faults(promptFile), "")
            settings.authenticating = false
            stage.visible = false
        }
    }
}

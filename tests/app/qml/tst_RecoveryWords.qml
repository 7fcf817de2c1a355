import QtQuick
import QtTest
import RzTest
import Rizozazez
import Setup

// The recovery words' "Save as text…" opens the panel that asks where the
// file goes: the panel is Qt's own QML dialog, whose folder list comes from a
// module of its own; without that module the link did nothing.
FrameTestCase {
    id: testCase
    name: "RecoveryWords"
    when: windowShown
    visible: true
    width: 900
    height: 760

    Component {
        id: viewComponent

        RecoveryWordsView {
            width: 700
            words: ["abandon", "ability", "able", "about", "above", "absent", "absorb", "abstract",
                    "absurd", "abuse", "access", "accident", "account", "accuse", "achieve", "acid",
                    "acoustic", "acquire", "across", "act", "action", "actor", "actress", "actual"]
        }
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
    }

    function test_save_as_text_opens_the_file_panel() {
        const view = createTemporaryObject(viewComponent, testCase)
        waitForRendering(view)
        compare(findChild(view, "recoveryWordCell") !== null, true)
        const dialog = findChild(view, "saveWordsDialog")
        verify(dialog)
        verify(!dialog.visible)
        mouseClick(findChild(view, "saveWordsLink"))
        tryVerify(() => dialog.visible)
        compare(dialog.selectedFile.toString().endsWith("recovery key.txt"), true,
                dialog.selectedFile.toString())
        dialog.reject()
        tryVerify(() => !dialog.visible)
    }
}

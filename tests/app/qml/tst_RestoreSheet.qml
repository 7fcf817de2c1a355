import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import StoreCare

// The restore sheet over the sample business, with a backup of two
// snapshots of a store whose key this computer doesn't hold.
FrameTestCase {
    id: testCase
    name: "RestoreSheet"
    when: windowShown
    visible: true
    width: 700
    height: 900

    Component {
        id: sheetComponent

        RestoreSheet {}
    }

    SignalSpy {
        id: dismissedSpy
        signalName: "dismissed"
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

    function makeSheet() {
        const sheet = createTemporaryObject(sheetComponent, testCase)
        verify(sheet)
        dismissedSpy.clear()
        dismissedSpy.target = sheet
        return sheet
    }

    function test_startsLookingAndRefusesAFolderWithoutABackup() {
        const sheet = makeSheet()
        compare(findChild(sheet, "restoreTitle").text, "Where is the backup?")
        verify(!findChild(sheet, "restoreButton").enabled)
        verify(!findChild(sheet, "targetSection").visible)
        sheet.form.chooseFolder(sheet.form.target + "/nothing here")
        verify(!sheet.form.chosen)
        compare(findChild(sheet, "restoreProblem").text,
                "That folder isn't a Rizozazez Zudur backup: it has no manifest.json and database snapshot.")
        mouseClick(findChild(sheet, "restoreCancel"))
        compare(dismissedSpy.count, 1)
    }

    function test_choosingAnOlderSnapshotWarnsAndWrongWordsAreRefusedInPlace() {
        const sheet = makeSheet()
        sheet.form.chooseFolder(TestSample.foreignBackup())
        verify(sheet.form.chosen)
        compare(findChild(sheet, "restoreTitle").text, "Restore this store")
        const picker = findChild(sheet, "snapshotPicker")
        verify(picker.visible)
        compare(picker.options.length, 2)
        verify(picker.options[0].label.endsWith(" · newest"))
        const note = findChild(sheet, "olderSnapshotNote")
        verify(!note.visible)

        // Choosing the older snapshot, as its menu item does.
        const older = picker.options[1]
        picker.choose(1)
        compare(sheet.form.snapshot, older.value)
        verify(note.visible)

        // No words: this computer lacks the store's key.
        mouseClick(findChild(sheet, "restoreButton"))
        tryCompare(sheet.form, "working", false)
        tryCompare(findChild(sheet, "restoreProblem"), "text",
                   "This computer doesn't have the key for this store. Type the 24 words of its recovery key.")

        // Words that aren't a recovery key: refused with the key's own sentence.
        const field = findChild(sheet, "recoveryWordsField")
        field.forceActiveFocus()
        keyClick(Qt.Key_Z)
        keyClick(Qt.Key_Z)
        keyClick(Qt.Key_Z)
        keyClick(Qt.Key_Z)
        compare(sheet.form.words, "zzzz")
        mouseClick(findChild(sheet, "restoreButton"))
        tryCompare(sheet.form, "working", false)
        tryCompare(findChild(sheet, "restoreProblem"), "text",
                   "A recovery key has 24 words; this has 1.")
        compare(dismissedSpy.count, 0)
        // The choices stay for another try.
        verify(sheet.form.chosen)
        compare(sheet.form.snapshot, older.value)
        compare(field.text, "zzzz")
        verify(findChild(sheet, "restoreButton").enabled)
        compare(findChild(sheet, "restoreButton").text, "Restore")
    }

    function test_thePickerShowsTheSnapshotRestoredAfterAnotherChoice() {
        const sheet = makeSheet()
        sheet.form.chooseFolder(TestSample.foreignBackup())
        const picker = findChild(sheet, "snapshotPicker")
        const newest = picker.options[0].value
        picker.choose(1)
        verify(findChild(sheet, "olderSnapshotNote").visible)
        // "Choose another…": the backup found again starts at its newest
        // snapshot, and the picker shows that one, not the older one picked.
        sheet.form.chooseFolder(TestSample.foreignBackup())
        compare(sheet.form.snapshot, newest)
        compare(picker.selection, newest)
        compare(picker.currentIndex, 0)
        verify(!findChild(sheet, "olderSnapshotNote").visible)
    }
}

import QtQuick
import QtTest
import RzTest
import HandOver
import Rizozazez
import Rizozazez.HandOver
import Rizozazez.Testing

// The hand-over preset row with its naming popover, and the cover-sheet
// preview sheet, over the sample business.
FrameTestCase {
    id: testCase
    name: "HandOverSheets"
    when: windowShown
    visible: true
    width: 900
    height: 900

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    SignalSpy {
        id: closedSpy
        signalName: "closed"
    }

    Component {
        id: rowComponent
        PresetRow {
            x: 20
            y: 20
            width: 800
        }
    }
    Component {
        id: sheetComponent
        CoverPreviewSheet {
            anchors.centerIn: parent
        }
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

    function openNaming(row) {
        mouseClick(findChild(row, "savePresetLink"))
        const field = findChild(row, "presetNameField")
        verify(field)
        tryVerify(() => row.savingPreset && field.activeFocus)
        return field
    }

    function test_returnWithSpacesKeepsThePopoverOpenWithTheRefusal() {
        const row = createTemporaryObject(rowComponent, testCase)
        const field = openNaming(row)
        compare(field.text, "", "no named preset in use: the name starts empty")
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        verify(!findChild(row, "savePresetButton").enabled)
        keyClick(Qt.Key_Return)
        verify(row.savingPreset)
        compare(row.presetProblem, "Give the preset a name.")
        verify(findChild(row, "presetProblem").visible)
    }

    function test_aSavedNameBecomesThePickersChoiceAndRefillsThePopover() {
        const row = createTemporaryObject(rowComponent, testCase)
        openNaming(row)
        for (const letter of "Anfa")
            keyClick(letter)
        verify(findChild(row, "savePresetButton").enabled)
        mouseClick(findChild(row, "savePresetButton"))
        verify(!row.savingPreset)
        compare(row.presetProblem, "")
        const picker = findChild(row, "presetPicker")
        tryCompare(picker, "currentLabel", "Anfa")

        // Opened again, the popover starts with the name in use and no problem.
        const field = openNaming(row)
        compare(field.text, "Anfa")
        keyClick(Qt.Key_Escape)
        verify(!row.savingPreset)

        // A built-in chosen in the picker replaces the named preset.
        row.presets.choose("uk")
        tryCompare(picker, "currentLabel", "UK")
        compare(row.presets.startingName(), "")
    }

    function test_theCoverPreviewShowsItsPagesAndReturnClosesIt() {
        TestSample.previewCoverSheet("2026-10-01", "October 2026")
        const sheet = createTemporaryObject(sheetComponent, testCase)
        closedSpy.clear()
        closedSpy.target = sheet
        tryVerify(() => sheet.preview.shown, 60000)
        compare(findChild(sheet, "coverPreviewTitle").text, "October 2026")
        verify(sheet.preview.pages.length > 0)
        verify(findChild(sheet, "coverPreviewPage"))
        sheet.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(closedSpy.count, 1)
        verify(!sheet.preview.shown)
    }
}

import QtQuick
import QtTest
import Kit
import Rizozazez

TestCase {
    id: testCase
    name: "ShortcutsSheet"
    when: windowShown
    visible: true
    width: 640
    height: 760

    Item {
        id: stage
        anchors.fill: parent

        ShortcutsSheet {
            id: sheet
        }
    }

    SignalSpy {
        id: dismissed
        target: sheet
        signalName: "dismissed"
    }

    function rows() {
        const found = []
        const visit = item => {
            for (const child of item.children) {
                if (child.objectName === "row")
                    found.push(child)
                visit(child)
            }
        }
        visit(sheet)
        return found
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        stage.LayoutMirroring.enabled = false
        stage.LayoutMirroring.childrenInherit = true
        dismissed.clear()
    }

    function cleanupTestCase() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("system")
        Language.chooseLanguage("system")
    }

    function test_return_dismisses_the_sheet() {
        sheet.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(dismissed.count, 1)
        mouseClick(findChild(sheet, "done"))
        compare(dismissed.count, 2)
    }

    function test_each_row_is_read_as_its_keys_then_its_action() {
        const all = rows()
        compare(all.length, 24)
        compare(all[0].Accessible.name, "A  Ctrl+Enter, Approve, then the next document")
    }

    function test_the_sheet_keeps_its_width_and_groups_in_every_language() {
        for (const language of ["en", "fr", "ar"]) {
            Language.chooseLanguage(language)
            stage.LayoutMirroring.enabled = language === "ar"
            waitForRendering(stage)
            compare(sheet.width, 640)
            const first = findChild(sheet, "firstColumn")
            const second = findChild(sheet, "secondColumn")
            compare(first.children[0].group.title, sheet.groups[0].title)
            compare(first.children[1].group.title, sheet.groups[2].title)
            compare(second.children[0].group.title, sheet.groups[1].title)
            // Mirrored in Arabic: the first column starts at the right.
            const firstX = first.mapToItem(sheet, 0, 0).x
            const secondX = second.mapToItem(sheet, 0, 0).x
            verify(language === "ar" ? firstX > secondX : firstX < secondX, language)
        }
        // Key caps read in their written order even when mirrored.
        const keys = findChild(rows()[9], "keys")
        compare(keys.text, "Ctrl+Shift+A")
        verify(!keys.LayoutMirroring.enabled)
        compare(findChild(sheet, "heading").text, "اختصارات لوحة المفاتيح")
    }

    function test_screenshots_of_the_sheet() {
        const shots = [["paper", "light", "en"], ["glass", "dark", "en"], ["paper", "dark", "fr"],
                       ["glass", "light", "ar"]]
        for (const [skin, appearance, language] of shots) {
            Theme.chooseSkin(skin)
            Theme.chooseAppearance(appearance)
            Language.chooseLanguage(language)
            stage.LayoutMirroring.enabled = language === "ar"
            waitForRendering(sheet)
            const image = grabImage(sheet)
            const file = testOutputFolder + "/shortcuts-" + skin + "-" + appearance + "-"
                         + language + ".png"
            verify(image.save(file), file)
        }
    }
}

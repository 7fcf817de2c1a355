import QtQuick
import QtTest
import RzTest
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "ShortcutsSheet"
    when: windowShown
    visible: true
    width: 640
    height: 760

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround

        ShortcutsSheet {
            id: sheet
        }
    }

    Component {
        id: freshSheet
        ShortcutsSheet {}
    }

    SignalSpy {
        id: dismissed
        target: sheet
        signalName: "dismissed"
    }

    function rows() {
        const found = []
        const visit = item => {
            for (let index = 0; index < item.children.length; ++index) {
                const child = item.children[index]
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
        sheet.visible = true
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
        compare(all.length, 26)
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
        // Mirrored rows put the caps at the right, still in their written order.
        const row = rows()[10]
        const keys = findChild(row, "keys")
        const action = findChild(row, "action")
        compare(keys.text, "Ctrl+Shift+A")
        verify(keys.x > action.x)
    }

    // Each cap fits its column beside its action in every skin and language
    // (the French caps, "Bas / Haut", are read in the window's picture, where
    // Qt names the keys in the interface language as in the program).
    function test_every_key_cap_fits_its_column() {
        for (const skin of ["glass", "paper"]) {
            for (const language of ["en", "fr", "ar"]) {
                Theme.chooseSkin(skin)
                Language.chooseLanguage(language)
                stage.LayoutMirroring.enabled = language === "ar"
                const shown = createTemporaryObject(freshSheet, stage)
                waitForRendering(shown)
                const all = []
                const visit = item => {
                    for (let index = 0; index < item.children.length; ++index) {
                        const child = item.children[index]
                        if (child.objectName === "keys")
                            all.push(child)
                        visit(child)
                    }
                }
                visit(shown)
                compare(all.length, 26)
                for (const keys of all) {
                    verify(keys.implicitWidth <= keys.width, skin + " " + language + ": "
                           + keys.text + " is " + keys.implicitWidth + " wide in " + keys.width)
                }
                shown.visible = false
            }
        }
    }

    // In glass the window's ground is translucent: the sheet stands on an
    // opaque card so that the screen beneath does not print through.
    function test_the_sheet_hides_what_lies_beneath_in_every_skin() {
        for (const skin of ["glass", "paper"]) {
            for (const appearance of ["light", "dark"]) {
                Theme.chooseSkin(skin)
                Theme.chooseAppearance(appearance)
                compare(sheet.color.a, 1, skin + " " + appearance)
            }
        }
    }

    function test_screenshots_of_the_sheet() {
        sheet.visible = false
        const shots = [["paper", "light", "en"], ["glass", "dark", "en"], ["paper", "dark", "fr"],
                       ["glass", "light", "ar"]]
        for (const [skin, appearance, language] of shots) {
            Theme.chooseSkin(skin)
            Theme.chooseAppearance(appearance)
            Language.chooseLanguage(language)
            stage.LayoutMirroring.enabled = language === "ar"
            // Made anew, as the window makes the sheet each time it shows it.
            const shown = createTemporaryObject(freshSheet, stage)
            waitForRendering(shown)
            const image = grabImage(shown)
            shown.visible = false
            const file = testOutputFolder + "/shortcuts-" + skin + "-" + appearance + "-"
                         + language + ".png"
            image.save(file)
            compare(screenPictures.faults(file), "")
        }
    }
}

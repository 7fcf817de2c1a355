import QtQuick
import QtTest
import RzTest
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "ThemeTiles"
    when: windowShown
    visible: true
    width: 360
    height: 160

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround

        ThemeTiles {
            id: tiles
            x: 16
            y: 16
        }
    }

    function tile(skin) {
        return findChild(tiles, "tile-" + skin)
    }

    function part(skin, name) {
        return findChild(tile(skin), name)
    }

    function init() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        stage.LayoutMirroring.enabled = false
        stage.LayoutMirroring.childrenInherit = true
    }

    function cleanupTestCase() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("system")
        Language.chooseLanguage("system")
    }

    function test_the_current_skin_is_marked() {
        compare(part("glass", "border").border.width, 2)
        compare(part("glass", "border").border.color, Theme.palette.edgeStrong)
        verify(part("glass", "checkmark").visible)
        compare(part("glass", "title").font.weight, Font.DemiBold)
        compare(part("glass", "title").color, Theme.palette.text)

        compare(part("paper", "border").border.width, 1)
        compare(part("paper", "border").border.color, Theme.palette.rule)
        verify(!part("paper", "checkmark").visible)
        compare(part("paper", "title").font.weight, Font.Normal)
        compare(part("paper", "title").color, Theme.palette.textSecondary)
    }

    function test_clicking_a_tile_chooses_its_skin() {
        mouseClick(part("paper", "button-paper"))
        compare(Theme.skin, "paper")
        verify(part("paper", "checkmark").visible)
        verify(!part("glass", "checkmark").visible)
        // The current tile again changes nothing.
        mouseClick(part("paper", "button-paper"))
        compare(Theme.skin, "paper")
    }

    function test_the_keyboard_chooses_a_tile() {
        const button = part("paper", "button-paper")
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(Theme.skin, "paper")
    }

    function test_tiles_are_read_as_the_skin_and_its_state() {
        compare(part("glass", "button-glass").Accessible.name, "Glass theme")
        verify(part("glass", "button-glass").Accessible.checked)
        verify(!part("paper", "button-paper").Accessible.checked)
        Language.chooseLanguage("fr")
        compare(part("paper", "button-paper").Accessible.name, "Thème Papier")
    }

    function test_miniatures_follow_the_appearance_in_force() {
        Theme.chooseAppearance("dark")
        for (const skin of ["paper", "glass"]) {
            const miniature = part(skin, "preview")
            compare(miniature.appearance, "dark")
            compare(miniature.palette.ground, Theme.previewPalette(skin, "dark").ground)
            compare(miniature.palette.text, Theme.previewPalette(skin, "dark").text)
        }
        // The tile's own border follows the palette in force.
        compare(part("glass", "border").border.color, Theme.palette.edgeStrong)
    }

    function test_screenshots_of_the_tiles() {
        const shots = [["glass", "light", false], ["glass", "dark", false],
                       ["paper", "light", false], ["paper", "dark", false],
                       ["glass", "light", true]]
        for (const [skin, appearance, arabic] of shots) {
            Theme.chooseSkin(skin)
            Theme.chooseAppearance(appearance)
            Language.chooseLanguage(arabic ? "ar" : "en")
            stage.LayoutMirroring.enabled = arabic
            waitForRendering(stage)
            const image = grabImage(stage)
            const file = testOutputFolder + "/theme-tiles-" + skin + "-" + appearance
                         + (arabic ? "-ar" : "") + ".png"
            image.save(file)
            compare(screenPictures.faults(file), "")
        }
    }
}

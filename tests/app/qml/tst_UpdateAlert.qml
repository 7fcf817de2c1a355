import QtQuick
import QtTest
import RzTest
import Shell
import Rizozazez
import Rizozazez.Updates

FrameTestCase {
    id: testCase
    name: "UpdateAlert"
    when: windowShown
    visible: true
    width: 720
    height: 420

    Component {
        id: stageComponent
        Rectangle {
            property alias alert: shown
            width: 720
            height: 420
            color: Theme.palette.solidGround
            UpdateAlert {
                id: shown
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

    readonly property var offline: ({
        title: "Couldn't check for updates",
        message: "This computer isn't connected to the internet. Check for updates again once it is."
    })

    function init() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
    }

    function cleanup() {
        Updates.report = undefined
    }

    // The program's own alert card over the window: the title once, then the
    // sentence, then one button; nothing shows without a report.
    function test_the_report_shows_on_an_alert_card_and_its_button_closes_it() {
        const stage = createTemporaryObject(stageComponent, testCase)
        verify(!stage.alert.visible)
        Updates.report = offline
        verify(stage.alert.visible)
        waitForRendering(stage)
        const card = findNamed(stage, "updateAlert")
        verify(card && card.visible)
        compare(findNamed(card, "alertTitle").text, offline.title)
        compare(findNamed(card, "alertMessage").text, offline.message)
        const button = findNamed(card, "alertButton0")
        compare(button.text, "OK")
        verify(!findNamed(card, "alertButton1"))
        mouseClick(button)
        compare(Updates.report, undefined)
        verify(!stage.alert.visible)

        // Escape closes it too.
        Updates.report = offline
        tryVerify(() => stage.alert.activeFocus)
        keyClick(Qt.Key_Escape)
        compare(Updates.report, undefined)
    }

    function test_its_button_speaks_the_interface_language() {
        for (const language of ["fr", "ar"]) {
            Language.chooseLanguage(language)
            const stage = createTemporaryObject(stageComponent, testCase)
            Updates.report = offline
            const button = findNamed(findNamed(stage, "updateAlert"), "alertButton0")
            compare(button.text, Texts.l("OK"))
            verify(button.text !== "OK", language)
            Updates.report = undefined
        }
    }

    function test_screenshots_in_both_skins() {
        const shots = [["glass", "light", "en"], ["paper", "dark", "ar"]]
        for (const [skin, appearance, language] of shots) {
            Theme.chooseSkin(skin)
            Theme.chooseAppearance(appearance)
            Language.chooseLanguage(language)
            const stage = createTemporaryObject(stageComponent, testCase)
            stage.LayoutMirroring.enabled = language === "ar"
            stage.LayoutMirroring.childrenInherit = true
            Updates.report = language === "ar"
                ? { title: "تعذّر التحقق من التحديثات", message: "هذا الحاسوب غير متصل بالإنترنت." }
                : offline
            waitForRendering(stage)
            const file = testOutputFolder + "/update-alert-" + skin + "-" + appearance + "-"
                         + language + ".png"
            grabImage(stage).save(file)
            compare(screenPictures.faults(file), "")
            Updates.report = undefined
        }
    }
}

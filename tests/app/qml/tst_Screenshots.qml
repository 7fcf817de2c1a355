import QtQuick
import QtTest
import RzTest
import Rizozazez

// Pictures of every shared component in both skins, light and dark, and right
// to left in Arabic, saved for people to look at.
FrameTestCase {
    id: testCase
    name: "Screenshots"
    when: windowShown
    visible: true
    width: 640
    height: 560

    KitGallery {
        id: gallery
    }

    function cleanup() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("system")
        gallery.arabic = false
    }

    function test_every_component_in_each_skin_appearance_and_direction_data() {
        return [
            { tag: "glass-light", skin: "glass", appearance: "light", language: "en" },
            { tag: "glass-dark", skin: "glass", appearance: "dark", language: "en" },
            { tag: "paper-light", skin: "paper", appearance: "light", language: "en" },
            { tag: "paper-dark", skin: "paper", appearance: "dark", language: "en" },
            { tag: "glass-light-arabic", skin: "glass", appearance: "light", language: "ar" },
            { tag: "paper-dark-arabic", skin: "paper", appearance: "dark", language: "ar" }
        ]
    }

    function test_every_component_in_each_skin_appearance_and_direction(data) {
        Theme.chooseSkin(data.skin)
        Theme.chooseAppearance(data.appearance)
        Language.chooseLanguage(data.language)
        gallery.arabic = data.language === "ar"
        compare(Theme.appearance, data.appearance)
        waitForRendering(gallery)
        const image = grabImage(gallery)
        compare(image.width, gallery.width)
        const file = testOutputFolder + "/kit-" + data.tag + ".png"
        image.save(file)
        compare(screenPictures.faults(file), "")
    }
}

import QtQuick
import QtTest
import RzTest
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "ContactLanguagePicker"
    when: windowShown
    visible: true
    width: 320
    height: 120

    ContactLanguagePicker {
        id: picker
        x: 10
        y: 10
    }

    SignalSpy {
        id: chosen
        target: picker
        signalName: "chosen"
    }

    function init() {
        Language.chooseLanguage("en")
        picker.language = undefined
        chosen.clear()
    }

    function cleanupTestCase() {
        Language.chooseLanguage("system")
    }

    function test_no_language_reads_as_the_applications_own() {
        compare(picker.currentLabel, "Same as Rizozazez Zudur")
        picker.language = "fr"
        compare(picker.currentLabel, "Français")
        picker.language = ""
        compare(picker.currentLabel, "Same as Rizozazez Zudur")
    }

    function test_choosing_hands_over_a_code_or_nothing() {
        picker.choose(3)
        compare(chosen.signalArguments[0][0], "ar")
        picker.choose(0)
        compare(chosen.signalArguments[1][0], undefined)
    }

    function test_language_names_are_never_translated() {
        Language.chooseLanguage("ar")
        const labels = picker.options.map(option => option.label)
        compare(labels.slice(1), ["English", "Français", "العربية"])
    }
}

import QtQuick
import QtTest
import RzTest
import Rizozazez

// Texts bound through Texts.l follow the interface language as it changes.
FrameTestCase {
    name: "TextsLanguage"
    when: windowShown

    Text {
        id: bound
        text: Texts.l("Cancel")
    }

    Text {
        id: filled
        text: Texts.l("Showing %@", ["Stone Bay"])
    }

    function cleanup() {
        Language.chooseLanguage("en")
    }

    function test_bound_texts_change_with_the_language() {
        Language.chooseLanguage("en")
        compare(bound.text, "Cancel")
        compare(filled.text, "Showing Stone Bay")
        Language.chooseLanguage("fr")
        compare(bound.text, "Annuler")
        compare(filled.text, "Affichage de Stone Bay")
        Language.chooseLanguage("ar")
        compare(bound.text, "إلغاء")
    }
}

import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Business

// The profile row over the sample business, made on this computer, and the
// change-profile sheet: its starting choice, the name field that follows
// the choice, and the button that waits for 24 words and a name.
FrameTestCase {
    id: testCase
    name: "ChangeProfile"
    when: windowShown
    visible: true
    width: 600
    height: 640

    Component {
        id: rowComponent
        ProfileRow {
            width: testCase.width
        }
    }
    Component {
        id: sheetComponent
        ChangeProfileSheet {}
    }

    function init() {
        Theme.chooseSkin("paper")
        Language.chooseLanguage("en")
        TestSample.open()
    }

    function cleanup() {
        Theme.chooseSkin("glass")
        Language.chooseLanguage("system")
        TestSample.close()
    }

    function words(count) {
        const list = []
        for (let i = 0; i < count; ++i)
            list.push("abandon")
        return list.join(" ")
    }

    function test_a_store_made_here_offers_no_change() {
        const row = createTemporaryObject(rowComponent, testCase)
        verify(row)
        waitForRendering(row)
        compare(findChild(row, "profileText").text, "The owner")
        verify(findChild(row, "profileNote").text.startsWith("This store was made on this computer"))
        verify(!findChild(row, "changeProfile").visible)
    }

    function test_the_sheet_waits_for_the_words_and_a_name() {
        const sheet = createTemporaryObject(sheetComponent, testCase)
        verify(sheet)
        waitForRendering(sheet)
        verify(sheet.asAccountant, "the owner's sheet opens on the accountant")
        const name = findChild(sheet, "accountantNameField")
        const change = findChild(sheet, "changeButton")
        verify(name.visible)

        // The sample business's accountant contact fills the name.
        verify(sheet.name !== "")
        sheet.words = words(23)
        verify(!change.enabled)
        sheet.name = " \t "
        sheet.words = words(24)
        verify(!change.enabled, "the accountant needs a name")
        sheet.name = "  Sam Ledger "
        verify(change.enabled)

        mouseClick(findChild(sheet, "asOwner"))
        verify(!sheet.asAccountant)
        verify(!name.visible)
        compare(sheet.name, "  Sam Ledger ", "the name is kept while hidden")
        sheet.name = ""
        sheet.words = words(25)
        verify(change.enabled, "more words let the key's parser say why")
        mouseClick(change)
        compare(sheet.problem, "A recovery key has 24 words; this has 25.")
        verify(findChild(sheet, "problemLine").visible)
        compare(sheet.words, words(25), "everything stays as typed")
    }
}

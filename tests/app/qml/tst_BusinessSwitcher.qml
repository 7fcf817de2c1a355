import QtQuick
import QtQuick.Controls
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Business
import Rizozazez.Testing
import Kit
import Business

// The business switcher of the paper rail and the new-business sheet over
// the sample business, with a second business added through the model.
FrameTestCase {
    id: testCase
    name: "BusinessSwitcher"
    when: windowShown
    visible: true
    width: 900
    height: 760

    Item {
        id: frame
        anchors.fill: parent

        BusinessCard {
            id: card
            objectName: "businessSwitcher"
            plain: true
            width: 240
            onBusinessChosen: id => AppModel.switchBusiness(id)
        }
        NewBusinessPopup {
            id: popup
            wanted: card.adding
            onClosed: card.adding = false
        }
    }

    SignalSpy {
        id: chosenSpy
        target: card
        signalName: "businessChosen"
    }

    Component {
        id: formComponent
        NewBusinessForm {
            model: AppModel
        }
    }

    property string sampleName: ""

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        sampleName = Sidebar.businessName
    }

    function cleanup() {
        card.adding = false
        TestSample.close()
    }

    // Adds a business through the model as the sheet does; the model then
    // shows it.
    function addBusiness(name, country) {
        const form = createTemporaryObject(formComponent, testCase)
        form.name = name
        form.country = country
        verify(form.add(), form.problem)
        tryCompare(Sidebar, "businessName", name)
    }

    function menuItems() {
        const menu = findChild(card, "businessMenu")
        const items = []
        for (let i = 0; i < menu.count; ++i)
            items.push(menu.itemAt(i))
        return items
    }

    function test_the_menu_lists_the_businesses_and_switches_between_them() {
        addBusiness("Studio Lumen", "FR")
        compare(findChild(card, "switcherName").text, "Studio Lumen")
        compare(findChild(card, "switcherCurrency").text, "EUR")

        mouseClick(card)
        const menu = findChild(card, "businessMenu")
        tryCompare(menu, "opened", true)
        const items = menuItems()
        // Two businesses, the divider, New business…
        compare(items.length, 4)
        compare(items[0].text, testCase.sampleName)
        compare(items[1].text, "Studio Lumen")
        verify(items[1].checked)
        verify(!items[0].checked)

        chosenSpy.clear()
        items[0].triggered()
        // The menu goes first, so it never stays over what the switch opens.
        verify(!menu.visible)
        tryCompare(chosenSpy, "count", 1)
        tryCompare(Sidebar, "businessName", testCase.sampleName)
        tryCompare(findChild(card, "switcherName"), "text", testCase.sampleName)
    }

    function test_new_business_opens_a_fresh_sheet_that_adds_and_switches() {
        mouseClick(card)
        const menu = findChild(card, "businessMenu")
        tryCompare(menu, "opened", true)
        findChild(card, "newBusiness").triggered()
        verify(card.adding)
        tryCompare(popup, "opened", true)

        const sheet = findChild(popup.contentItem, "newBusinessSheet")
        verify(sheet)
        compare(sheet.form.country, "MA")
        compare(sheet.form.currency, "MAD")
        compare(findChild(sheet, "vatNumberField").placeholderText, "ICE / IF number (optional)")
        verify(findChild(sheet, "vatNumberField").visible)
        verify(!findChild(sheet, "addBusiness").enabled)

        const name = findChild(sheet, "businessNameField")
        name.forceActiveFocus()
        keyClick(Qt.Key_Space)
        verify(!findChild(sheet, "addBusiness").enabled)
        keyClick(Qt.Key_Backspace)
        typeText("Atelier Nord")
        sheet.form.country = "FR"
        compare(sheet.form.currency, "EUR")
        compare(findChild(sheet, "vatNumberField").placeholderText, "VAT number (optional)")
        mouseClick(findChild(sheet, "vatRegistered"))
        verify(!findChild(sheet, "vatNumberField").visible)

        mouseClick(findChild(sheet, "addBusiness"))
        tryCompare(popup, "opened", false)
        verify(!card.adding)
        tryCompare(Sidebar, "businessName", "Atelier Nord")

        // Opened again, the sheet starts afresh.
        card.adding = true
        tryCompare(popup, "opened", true)
        const again = findChild(popup.contentItem, "newBusinessSheet")
        compare(again.form.name, "")
        compare(again.form.country, "MA")
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "opened", false)
        verify(!card.adding)
    }

    function test_a_taken_name_keeps_the_sheet_open_with_the_problem() {
        card.adding = true
        tryCompare(popup, "opened", true)
        const sheet = findChild(popup.contentItem, "newBusinessSheet")
        sheet.form.name = testCase.sampleName.toUpperCase()
        mouseClick(findChild(sheet, "addBusiness"))
        const problem = findChild(sheet, "newBusinessProblem")
        verify(problem.visible)
        compare(problem.text, "You already have a business called “" + testCase.sampleName.toUpperCase() + "”.")
        verify(popup.opened)
        compare(sheet.form.name, testCase.sampleName.toUpperCase())
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }
}

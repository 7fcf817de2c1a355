import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Detail

// The detail pane's fields column over a document of the sample business in
// review: editing a field and saving it, dropping the drafts, the kind menu,
// the vendor menu and a new vendor's name, pointing at a field's label, and
// pictures in both skins and in French and Arabic.
FrameTestCase {
    id: testCase
    name: "DetailFields"
    when: windowShown
    visible: true
    width: 760
    height: 820

    Component {
        id: paneComponent
        Rectangle {
            id: ground
            property alias detail: pane
            property string documentID
            width: testCase.width
            height: testCase.height
            color: Theme.palette.panelDetail
            LayoutMirroring.enabled: Language.rightToLeft
            LayoutMirroring.childrenInherit: true
            DocumentDetail {
                id: pane
                anchors.fill: parent
                documentID: ground.documentID
                showPage: false
            }
        }
    }

    property var ground: null
    property var detail: null
    property var column: null
    property var fields: null
    property var pair: []

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        // Queued documents that may duplicate each other: their notice shows
        // with the fields.
        pair = TestSample.makePair(false)
        makePane(pair[0])
    }

    // A pane made in the current language, mirrored in Arabic as the window
    // is.
    function makePane(documentID) {
        if (ground)
            ground.destroy()
        ground = createTemporaryObject(paneComponent, testCase, { documentID: documentID })
        verify(ground)
        detail = ground.detail
        column = findChild(detail, "fieldsColumn")
        verify(column, "the pane places the fields column")
        fields = column.fields
        verify(fields.found)
        waitForRendering(ground)
    }

    function cleanup() {
        if (column)
            column.cancelEditing()
        AppModel.toast = ""
        ground = null
        detail = null
        column = null
        fields = null
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("system")
        TestSample.close()
    }

    function named(name, within) {
        return findChild(within === undefined ? column : within, name)
    }

    function label(rowName) {
        return named("fieldLabel", named(rowName))
    }

    // The first menu item whose title is `title`, among the open popups.
    function menuItemTitled(menu, title) {
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i)
            if (entry && entry.text === title)
                return entry
        }
        return null
    }

    // The editing mode starts with the keyboard in the first field to check.
    function startEditing() {
        column.startEditing()
        verify(AppModel.editing)
        verify(fields.editMode)
        tryVerify(() => named("editor_" + detail.focusedField).activeFocus)
    }

    function test_a_typed_total_is_saved_with_return() {
        startEditing()
        const editor = named("editor_total")
        verify(editor.visible)
        mouseClick(editor)
        editor.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const key of "98.76")
            keyClick(key)
        compare(detail.drafts["total"], "98.76")
        compare(detail.focusedField, "total")
        keyClick(Qt.Key_Return)
        verify(!AppModel.editing)
        compare(Object.keys(detail.drafts).length, 0)
        compare(detail.focusedField, undefined)
        verify(fields.totalText.indexOf("98.76") >= 0 || fields.totalText.indexOf("98,76") >= 0,
               fields.totalText)
        verify(named("value_total").visible)
    }

    // Escape in one editor drops the drafts of every field.
    function test_escape_drops_every_draft() {
        const before = fields.totalText
        const netBefore = fields.netText
        startEditing()
        const total = named("editor_total")
        mouseClick(total)
        keyClick(Qt.Key_5)
        const net = named("editor_net")
        mouseClick(net)
        keyClick(Qt.Key_7)
        compare(Object.keys(detail.drafts).sort(), ["net", "total"])
        keyClick(Qt.Key_Escape)
        compare(Object.keys(detail.drafts).length, 0)
        verify(!AppModel.editing)
        compare(fields.totalText, before)
        compare(fields.netText, netBefore)
    }

    function test_the_kind_menu_sets_the_kind() {
        const button = named("kindMenuButton")
        verify(button.visible)
        mouseClick(button)
        const menu = named("kindMenuItems")
        tryCompare(menu, "opened", true)
        const titles = []
        for (let i = 0; i < menu.count; ++i)
            titles.push(menu.itemAt(i).text)
        compare(titles, ["Invoice", "Receipt", "Credit note", "Statement", "Payout", "Contract",
                         "Other"])
        const target = fields.kindLabel === "Statement" ? "Payout" : "Statement"
        menuItemTitled(menu, target).triggered()
        tryCompare(fields, "kindLabel", target)
    }

    // A known vendor from the menu; then a new name typed in the field that
    // "New vendor…" opens, sent with Return.
    function test_the_vendor_menu_and_a_new_vendor() {
        verify(named("detailVendor").visible, "outside editing the vendor is text")
        column.startEditing()
        const button = named("vendorMenuButton")
        verify(button.visible)
        const choices = fields.vendorChoices
        verify(choices.length > 1)
        const other = choices.find(choice => choice.name !== fields.vendor)
        mouseClick(button)
        const menu = named("vendorMenu")
        tryCompare(menu, "opened", true)
        menuItemTitled(menu, other.name).triggered()
        tryCompare(fields, "vendor", other.name)
        compare(AppModel.toast.indexOf("Vendor set to " + other.name), 0)

        mouseClick(button)
        tryCompare(menu, "opened", true)
        menuItemTitled(menu, "New vendor…").triggered()
        compare(detail.newVendor, "")
        const field = named("newVendorField")
        tryCompare(field, "activeFocus", true)
        for (const key of "Zaytoun")
            keyClick(key)
        compare(detail.newVendor, "Zaytoun")
        keyClick(Qt.Key_Return)
        compare(detail.newVendor, undefined)
        tryCompare(fields, "vendor", "Zaytoun")
        verify(fields.vendorChoices.some(choice => choice.name === "Zaytoun"))

        // Blanks only: nothing is sent and the menu comes back.
        mouseClick(button)
        tryCompare(menu, "opened", true)
        menuItemTitled(menu, "New vendor…").triggered()
        tryCompare(field, "activeFocus", true)
        AppModel.toast = ""
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(detail.newVendor, undefined)
        compare(AppModel.toast, "")
        compare(fields.vendor, "Zaytoun")
        verify(button.visible)
    }

    // Pointing at a label shows that field on the page; leaving clears it
    // only while it is still that field's; a click sets it too.
    // A document of a closed period cannot be recategorised: its pickers are
    // off, and look it.
    function test_a_closed_periods_pickers_look_disabled() {
        const closed = TestSample.closedPeriodDocument()
        verify(closed !== "")
        makePane(closed)
        for (const name of ["categoryPicker", "treatmentPicker"]) {
            const picker = named(name)
            verify(picker, name)
            verify(!picker.enabled, name + " cannot act")
            verify(picker.opacity < 0.5, name + " looks disabled: " + picker.opacity)
        }
        // Beside them, the pickers of a document in review are live.
        makePane(pair[0])
        verify(named("categoryPicker").enabled)
        compare(named("categoryPicker").opacity, 1)
    }

    function test_pointing_at_a_field_sets_the_hovered_field() {
        const total = label("row_total")
        const net = label("row_net")
        mouseMove(total, 4, total.height / 2)
        tryCompare(detail, "hoveredField", "total")
        mouseMove(net, 4, net.height / 2)
        tryCompare(detail, "hoveredField", "net")
        mouseMove(column, column.width - 2, column.height - 2)
        tryCompare(detail, "hoveredField", undefined)
        // A click points at the field too; then a row without a field key
        // never points at the page.
        mouseMove(total, 4, total.height / 2)
        tryCompare(detail, "hoveredField", "total")
        mouseClick(total, 4, total.height / 2)
        compare(detail.hoveredField, "total")
        const treatment = label("row_treatment")
        mouseMove(treatment, 4, treatment.height / 2)
        tryCompare(detail, "hoveredField", undefined)
        wait(50)
        compare(detail.hoveredField, undefined)
    }

    // A screen reader hears the row's label, value and, when the pane knows
    // it, where on the page the field was read.
    function test_a_row_speaks_where_its_field_was_read() {
        const total = label("row_total")
        verify(total.Accessible.name.startsWith("Total, "), total.Accessible.name)
        verify(total.Accessible.name.indexOf("found on page") < 0)
        detail.fieldAnchors = { total: "found on page 1, lower right" }
        verify(total.Accessible.name.endsWith(", found on page 1, lower right"),
               total.Accessible.name)
    }

    function test_the_duplicate_notice_offers_its_actions() {
        const notice = named("notice_POSSIBLE_DUPLICATE")
        verify(notice)
        verify(named("compareDuplicate", notice).visible)
        verify(named("mergeIntoOriginal", notice).visible, "a strong match can be merged")
    }

    // The scrolling area's sections, top to bottom: the fields and what the
    // document holds, the people's notes, then the warnings and remarks.
    function test_the_sections_stand_in_their_order() {
        const sections = named("fieldGrid").parent
        const order = ["fieldGrid", "lineItems", "signedCopies", "copiesSection",
                       "notesSection", "alsoInNotes", "fieldNotices"]
        const found = []
        for (let i = 0; i < sections.children.length; ++i) {
            const name = sections.children[i].objectName
            if (order.indexOf(name) >= 0)
                found.push(name)
        }
        compare(found, order)
        // Laid out in that order too, the notice under the notes.
        verify(named("fieldNotices").y > named("notesSection").y)
    }

    function test_pictures_in_each_skin_and_language_data() {
        return [
            { tag: "paper-light-en", skin: "paper", appearance: "light", language: "en", editing: false },
            { tag: "glass-dark-en", skin: "glass", appearance: "dark", language: "en", editing: true },
            { tag: "glass-light-fr", skin: "glass", appearance: "light", language: "fr", editing: false },
            { tag: "paper-light-ar", skin: "paper", appearance: "light", language: "ar", editing: true }
        ]
    }

    function test_pictures_in_each_skin_and_language(data) {
        Theme.chooseSkin(data.skin)
        Theme.chooseAppearance(data.appearance)
        Language.chooseLanguage(data.language)
        makePane(pair[1])
        if (data.editing)
            startEditing()
        waitForRendering(ground)
        const file = testOutputFolder + "/detail-fields-" + data.tag + ".png"
        grabImage(ground).save(file)
        compare(screenPictures.faults(file), "")
    }
}

import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "CategoriesPane"
    when: windowShown
    visible: true
    width: 760
    height: 900

    Component {
        id: paneComponent

        CategoriesPane {
            width: 760
            height: 900
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        TestSample.actAs("")
        TestSample.close()
    }

    // Every item of that name inside `item`, in the order they are drawn.
    function named(item, name) {
        let found = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            found = found.concat(named(child, name))
        }
        return found
    }

    function names(pane) {
        return pane.rows.map(row => row.name)
    }

    function type(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_return_in_a_name_field_stores_the_name_and_a_failure_keeps_it() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const field = named(pane, "categoryName")[3]
        compare(field.text, "Meals")
        field.forceActiveFocus()
        field.selectAll()
        type("Food")
        keyClick(Qt.Key_Return)
        tryVerify(() => pane.rows[3].name === "Food")
        compare(findChild(pane, "categoriesProblem").shown, false)
        // The field keeps its focus across the reload.
        verify(named(pane, "categoryName")[3].activeFocus)

        field.selectAll()
        type("travel")
        keyClick(Qt.Key_Return)
        compare(findChild(pane, "inlineProblemText").text,
                "You already have a category called “travel”.")
        compare(named(pane, "categoryName")[3].text, "travel")
    }

    function test_the_move_buttons_reorder_and_follow_their_category() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const ups = named(pane, "categoryMoveUp")
        const downs = named(pane, "categoryMoveDown")
        verify(!ups[0].enabled)
        compare(ups[0].opacity, 0.25)
        verify(ups[1].enabled)
        compare(ups[1].opacity, 1)
        verify(!downs[downs.length - 1].enabled)

        mouseClick(downs[0])
        tryVerify(() => pane.rows[1].name === "Software & hosting")
        compare(names(pane)[0], "Phone & internet")

        // From the keyboard: the pressed button goes along with its row.
        downs[1].forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryVerify(() => pane.rows[2].name === "Software & hosting")
        tryVerify(() => downs[2].activeFocus)
        keyClick(Qt.Key_Space)
        tryVerify(() => pane.rows[3].name === "Software & hosting")
        tryVerify(() => downs[3].activeFocus)
    }

    function test_return_in_a_blank_new_category_field_still_asks_for_a_name() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const field = findChild(pane, "newCategoryName")
        const add = findChild(pane, "addCategory")
        verify(!add.enabled)
        field.forceActiveFocus()
        type("  ")
        verify(!add.enabled)
        keyClick(Qt.Key_Return)
        compare(findChild(pane, "inlineProblemText").text, "Give the category a name.")

        type("Rent")
        verify(add.enabled)
        findChild(pane, "newCategoryKind").activated("income")
        mouseClick(add)
        tryVerify(() => pane.rows.some(row => row.name === "Rent"))
        // With the income rows, before those that are neither.
        const at = pane.rows.findIndex(row => row.name === "Rent")
        compare(pane.rows[at].kindWord, "income")
        verify(pane.rows.slice(0, at).every(row => row.kindWord !== "neither"))
        verify(pane.rows.slice(at + 1).every(row => row.kindWord === "neither"))
        compare(field.text, "")
        compare(findChild(pane, "categoriesProblem").shown, false)
    }

    function test_archiving_shows_the_archived_section_and_restore_brings_it_back() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        verify(!findChild(pane, "archivedCategoriesLabel").visible)
        mouseClick(named(pane, "categoryArchive")[3])
        tryVerify(() => pane.rows.length === 7)
        tryVerify(() => findChild(pane, "archivedCategoriesLabel").visible)
        compare(findChild(pane, "archivedCategoryName").text, "Meals")
        compare(findChild(pane, "archivedCategoryCount").text, "2 docs")
        mouseClick(findChild(pane, "restoreCategory"))
        tryVerify(() => pane.rows.length === 8)
        compare(names(pane)[3], "Meals")
        tryVerify(() => !findChild(pane, "archivedCategoriesLabel").visible)
    }

    function test_the_accountant_sets_codes_only() {
        TestSample.actAs("Nadia")
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        verify(!named(pane, "categoryName")[0].enabled)
        verify(!findChild(pane, "newCategoryForm").visible)
        verify(findChild(pane, "accountantCategoriesNote").visible)

        const code = named(pane, "categoryCode")[0]
        verify(code.enabled)
        code.forceActiveFocus()
        type("6251")
        keyClick(Qt.Key_Return)
        tryVerify(() => pane.rows[0].code === "6251")
        // Cleared, the field shows its dash again.
        code.selectAll()
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Return)
        tryVerify(() => pane.rows[0].code === "")
        compare(named(pane, "categoryCode")[0].text, "")
    }
}

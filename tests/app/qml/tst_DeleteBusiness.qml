import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Business
import Rizozazez.Testing
import Business
import Settings

// The lifecycle rows of the settings and the delete sheet they open, over
// the sample business with a second, empty business added through the model.
FrameTestCase {
    id: testCase
    name: "DeleteBusiness"
    when: windowShown
    visible: true
    width: 760
    height: 760

    BusinessLifecycleRows {
        id: rows
        width: 700
    }

    Component {
        id: formComponent
        NewBusinessForm {
            model: AppModel
        }
    }

    property string sampleName: ""
    property string sampleID: ""

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        sampleName = Sidebar.businessName
        sampleID = Sidebar.businessID
        const form = createTemporaryObject(formComponent, testCase)
        form.name = "Studio Lumen"
        form.country = "FR"
        verify(form.add(), form.problem)
        tryCompare(rows.lifecycle, "activeName", "Studio Lumen")
    }

    function cleanup() {
        rows.deleting = null
        TestSample.close()
    }

    function popup() {
        return findChild(rows, "deleteBusinessPopup")
    }

    function openSheet() {
        mouseClick(findChild(rows, "deleteLink"))
        tryCompare(popup(), "opened", true)
        return findChild(popup().contentItem, "deleteBusinessSheet")
    }

    function type(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_the_typed_name_must_match_before_deleting() {
        verify(findChild(rows, "deleteLink").enabled)
        const sheet = openSheet()
        compare(findChild(sheet, "deleteBusinessTitle").text, "Delete Studio Lumen?")
        const field = findChild(sheet, "confirmNameField")
        const button = findChild(sheet, "deleteBusinessConfirm")
        verify(!button.enabled)
        type(field, "studio lumen")
        verify(!button.enabled)
        type(field, "  Studio Lumen ")
        verify(button.enabled)
        // Return in the field deletes nothing.
        keyClick(Qt.Key_Return)
        verify(popup().opened)
        compare(Sidebar.businessName, "Studio Lumen")

        mouseClick(button)
        tryCompare(popup(), "opened", false)
        compare(rows.deleting, null)
        compare(Sidebar.businessName, testCase.sampleName)
        // One business left: only the closing row.
        tryCompare(rows.lifecycle, "showsArchiveAndDelete", false)
        verify(!findChild(rows, "deleteRow").visible)
    }

    function test_a_business_with_binding_books_cannot_be_deleted() {
        AppModel.switchBusiness(testCase.sampleID)
        tryCompare(rows.lifecycle, "activeName", testCase.sampleName)
        const link = findChild(rows, "deleteLink")
        verify(!link.enabled)
        verify(rows.lifecycle.deleteNote.indexOf(testCase.sampleName) === 0)
        verify(rows.lifecycle.deleteNote.indexOf("Archive it instead") > 0)

        // Opened anyway, the store refuses with the same sentence and the
        // sheet stays open as typed until it is cancelled.
        rows.deleting = { id: testCase.sampleID, name: testCase.sampleName }
        tryCompare(popup(), "opened", true)
        const sheet = findChild(popup().contentItem, "deleteBusinessSheet")
        type(findChild(sheet, "confirmNameField"), testCase.sampleName)
        mouseClick(findChild(sheet, "deleteBusinessConfirm"))
        const problem = findChild(sheet, "deleteBusinessProblem")
        verify(problem.visible)
        compare(problem.text, rows.lifecycle.deleteNote)
        verify(popup().opened)
        compare(findChild(sheet, "confirmNameField").text, testCase.sampleName)
        mouseClick(findChild(sheet, "deleteBusinessCancel"))
        tryCompare(popup(), "opened", false)
        compare(rows.deleting, null)
    }

    function test_archiving_lists_the_business_until_it_is_shown() {
        AppModel.switchBusiness(testCase.sampleID)
        tryCompare(rows.lifecycle, "activeName", testCase.sampleName)
        // Archive Studio Lumen from its own rows: the sample is shown again.
        const lumen = Sidebar.businesses.filter(b => b.name === "Studio Lumen")[0]
        AppModel.switchBusiness(lumen.id)
        tryCompare(rows.lifecycle, "activeName", "Studio Lumen")
        mouseClick(findChild(rows, "archiveLink"))
        tryCompare(rows.lifecycle, "activeName", testCase.sampleName)
        verify(!findChild(rows, "archiveLink").enabled)
        tryVerify(() => findChild(rows, "archived-" + lumen.id) !== null)
        verify(findChild(rows, "archivedHeading").visible)

        mouseClick(findChild(findChild(rows, "archived-" + lumen.id), "showArchived"))
        tryCompare(rows.lifecycle, "activeName", "Studio Lumen")
        compare(findChild(rows, "archiveLink").text, "Unarchive Studio Lumen")
        verify(findChild(rows, "archiveLink").enabled)
        tryVerify(() => !findChild(rows, "archivedHeading").visible)
    }
}

import QtQuick
import QtTest
import RzTest
import Overlays
import Rizozazez
import Rizozazez.Testing

// The e-mail sheet as the main window presents it over the sample business:
// a document's draft with its attachment and size line, the note after the
// subject is typed and its end when a template is chosen, and closing with
// Cancel or Escape, which drops the draft.
FrameTestCase {
    id: testCase
    name: "EmailSheet"
    when: windowShown
    visible: true
    width: 900
    height: 900

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: sheetsComponent
        MainSheets {}
    }

    property var sheets: null

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        sheets = createTemporaryObject(sheetsComponent, testCase)
        verify(sheets)
    }

    function cleanup() {
        for (let i = 0; i < 5 && sheets && sheets.current !== ""; ++i)
            sheets.closeCurrent()
        TestSample.close()
    }

    function openDraft() {
        verify(AppModel.selectedReviewID !== "")
        AppModel.emails.emailDocument(AppModel.selectedReviewID)
        tryCompare(sheets, "current", "emailDraft")
        const sheet = findChild(sheets, "emailSheet")
        verify(sheet)
        waitForRendering(sheet)
        return sheet
    }

    function test_aDocumentsDraftShowsItsAttachmentAndSize() {
        const sheet = openDraft()
        compare(findChild(sheet, "emailKicker").label, "Email this document")
        verify(!findChild(sheet, "noAttachment").visible)
        verify(findChild(sheet, "attachmentsList").visible)
        compare(sheet.form.attachments.length, 1)
        // Only the original to choose from: no picker.
        verify(!findChild(sheet, "copyPicker").visible)
        verify(findChild(sheet, "sizeTotal").text.startsWith("Total "))
        compare(sheet.form.dotRole, "good")
        verify(!sheet.form.sizeActions)
        verify(findChild(sheet, "saveInsteadButton").visible)
        verify(findChild(sheet, "subjectField").text.length > 0)
    }

    function test_theCompressLinkSaysWhatItDoes() {
        const sheet = openDraft()
        compare(findChild(sheet, "compressLink").help,
                "Re-save the PDFs with their images sized for screens. Only the copies for this message change.")
    }

    function test_typingTheSubjectIsNotedUntilATemplateIsChosen() {
        const sheet = openDraft()
        const subject = findChild(sheet, "subjectField")
        verify(!findChild(sheet, "editedNote").visible)
        subject.forceActiveFocus()
        subject.selectAll()
        keyClick(Qt.Key_A)
        compare(sheet.form.subject, "a")
        tryVerify(() => findChild(sheet, "editedNote").visible)
        sheet.form.chooseTemplate(sheet.form.templateOptions[0].value)
        verify(!findChild(sheet, "editedNote").visible)
        verify(sheet.form.subject !== "a")
    }

    function test_closing_data() {
        return [{ tag: "Cancel", key: 0 }, { tag: "Escape", key: Qt.Key_Escape }]
    }

    function test_closing(data) {
        const sheet = openDraft()
        if (data.key === 0)
            mouseClick(findChild(sheet, "cancelButton"))
        else
            keyClick(data.key)
        tryCompare(sheets, "current", "")
    }
}

import QtQuick
import QtTest
import RzTest
import Review
import Rizozazez
import Rizozazez.Review
import Rizozazez.Testing

// The review flow's reject sheet and Quick Look over the main window, and
// the keyboard pickers under their rows, over the sample business.
FrameTestCase {
    id: testCase
    name: "ReviewSheets"
    when: windowShown
    visible: true
    width: 1100
    height: 860

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: overlaysComponent
        ReviewOverlays {}
    }
    Component {
        id: pickersComponent
        Item {
            property alias vat: vatPopup
            property alias category: categoryPopup
            property alias sheets: pickerSheets
            property string documentID
            width: 400
            height: 30
            ReviewSheets {
                id: pickerSheets
                model: AppModel
            }
            VatPickerPopup {
                id: vatPopup
                sheets: pickerSheets
                documentID: parent.documentID
            }
            CategoryPickerPopup {
                id: categoryPopup
                sheets: pickerSheets
                documentID: parent.documentID
            }
        }
    }
    Component {
        id: vatReader
        VatPicker {
            model: AppModel
        }
    }

    property var overlays: null
    property string documentID

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        documentID = TestSample.firstQueuedPdf()
        verify(documentID !== "")
        overlays = createTemporaryObject(overlaysComponent, testCase)
        verify(overlays)
    }

    function cleanup() {
        overlays.sheets.cancelReject()
        overlays.sheets.closeQuickLook()
        overlays.sheets.closePicker()
        TestSample.close()
    }

    function openReject() {
        overlays.sheets.askReject(documentID)
        const field = findChild(overlays, "rejectReason")
        verify(field)
        waitForRendering(field)
        tryVerify(() => field.activeFocus)
        return field
    }

    function test_returnInTheFieldRejectsWithTheTypedReason() {
        openReject()
        keyClick(Qt.Key_N)
        keyClick(Qt.Key_O)
        keyClick(Qt.Key_Return)
        compare(overlays.sheets.rejectingID, "")
        compare(TestSample.status(documentID), "rejected")
    }

    function test_escapeAndCancelRejectNothingAndTheReasonStartsEmpty() {
        openReject()
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_Escape)
        compare(overlays.sheets.rejectingID, "")
        compare(TestSample.status(documentID), "needsReview")

        const field = openReject()
        compare(field.text, "", "a new sheet starts with an empty reason")
        mouseClick(findChild(overlays, "rejectCancel"))
        compare(overlays.sheets.rejectingID, "")
        compare(TestSample.status(documentID), "needsReview")
    }

    function test_notADocumentRejectsWhateverWasTyped() {
        openReject()
        keyClick(Qt.Key_A)
        mouseClick(findChild(overlays, "rejectNotADocument"))
        compare(overlays.sheets.rejectingID, "")
        compare(TestSample.status(documentID), "rejected")
    }

    function test_quickLookClosesWithSpaceOrEscapeButNotWithAModifiedSpace() {
        AppModel.quickLookID = documentID
        const sheet = findChild(overlays, "quickLookSheet")
        verify(sheet)
        waitForRendering(sheet)
        verify(findChild(overlays, "quickLookPreview").visible)
        compare(findChild(overlays, "quickLookHint").text, "Space or Esc to close")
        keyClick(Qt.Key_Space, Qt.ShiftModifier)
        compare(AppModel.quickLookID, documentID)
        keyClick(Qt.Key_Space)
        compare(AppModel.quickLookID, "")

        AppModel.quickLookID = documentID
        tryVerify(() => findChild(overlays, "quickLookSheet") !== null)
        keyClick(Qt.Key_Escape)
        compare(AppModel.quickLookID, "")

        // A document in neither list: the header alone, with no vendor.
        AppModel.quickLookID = "no such document"
        tryVerify(() => findChild(overlays, "quickLookSheet") !== null)
        compare(findChild(overlays, "quickLookVendor").text, "")
        verify(!findChild(overlays, "quickLookPreview").visible)
    }

    function test_theVatPickerChoosesByDigitAndByArrowsAndReturn() {
        const pickers = createTemporaryObject(pickersComponent, testCase, { documentID: documentID })
        const reader = createTemporaryObject(vatReader, testCase, { documentID: documentID })
        pickers.sheets.openPicker("vat", documentID)
        tryVerify(() => pickers.vat.opened)
        waitForRendering(pickers.vat.contentItem)
        keyClick(Qt.Key_3)
        tryVerify(() => !pickers.vat.visible)
        compare(pickers.sheets.picking, "")
        verify(reader.choices[2].current, "exempt chosen")

        pickers.sheets.openPicker("vat", documentID)
        tryVerify(() => pickers.vat.opened)
        compare(pickers.vat.highlighted, 2, "opens on the current treatment")
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(pickers.vat.highlighted, 4, "stops at the last")
        keyClick(Qt.Key_Return)
        tryVerify(() => !pickers.vat.visible)
        verify(reader.choices[4].current, "not decided chosen")

        pickers.sheets.openPicker("vat", documentID)
        tryVerify(() => pickers.vat.opened)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !pickers.vat.visible)
        compare(pickers.sheets.picking, "")
        verify(reader.choices[4].current, "Escape changes nothing")
    }

    function test_theCategoryPickerFiltersAsTypedAndReturnChooses() {
        const pickers = createTemporaryObject(pickersComponent, testCase, { documentID: documentID })
        pickers.sheets.openPicker("category", documentID)
        tryVerify(() => pickers.category.opened)
        const list = findChild(pickers.category.contentItem, "categoryList")
        verify(list.count > 1)
        keyClick(Qt.Key_Down)
        compare(pickers.category.highlighted, Math.min(1, list.count - 1))
        keyClick(Qt.Key_Z)
        keyClick(Qt.Key_Z)
        keyClick(Qt.Key_Z)
        compare(pickers.category.highlighted, 0, "typing starts from the first match")
        compare(list.count, 0)
        verify(findChild(pickers.category.contentItem, "categoryNone").visible)
        keyClick(Qt.Key_Return)
        verify(pickers.category.opened, "Return without a match keeps the picker open")
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        tryVerify(() => list.count > 1)
        const chosen = list.model[0].name
        keyClick(Qt.Key_Return)
        tryVerify(() => !pickers.category.visible)
        compare(pickers.sheets.picking, "")

        // Opening again marks the chosen one and starts on it.
        pickers.sheets.openPicker("category", documentID)
        tryVerify(() => pickers.category.opened)
        compare(pickers.category.highlighted, 0)
        compare(list.model[0].name, chosen)
        verify(list.model[0].current)
    }
}

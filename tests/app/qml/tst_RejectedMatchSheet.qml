import QtQuick
import QtTest
import RzTest
import Overlays
import Rizozazez
import Rizozazez.Testing

// The rejected-match sheet as the main window presents it, over the sample
// business: a rejected or merged document arriving again, and the four ways
// back, each closing the sheet first.
FrameTestCase {
    id: testCase
    name: "RejectedMatchSheet"
    when: windowShown
    visible: true
    width: 900
    height: 760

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

    // The model is shared with the test files after this one: whatever
    // sheet or alert a test left open is closed.
    function cleanup() {
        for (let i = 0; i < 5 && sheets && sheets.current !== ""; ++i)
            sheets.closeCurrent()
        TestSample.close()
    }

    // A queued document rejected, then arriving again; its id.
    function rejectedArrival() {
        const id = TestSample.makePair(false)[1]
        TestSample.reject(id)
        compare(TestSample.status(id), "rejected")
        verify(TestSample.arrivesAgain(id))
        tryCompare(sheets, "current", "rejectedMatch")
        waitForRendering(findChild(sheets, "rejectedMatchSheet"))
        return id
    }

    // A document of a pair merged into the other, then arriving again; the
    // merged one's id.
    function mergedArrival() {
        const merged = TestSample.mergeCopy(TestSample.makePair(false)[0])
        verify(merged !== "")
        verify(TestSample.arrivesAgain(merged))
        tryCompare(sheets, "current", "rejectedMatch")
        waitForRendering(findChild(sheets, "rejectedMatchSheet"))
        return merged
    }

    function sheet() {
        return findChild(sheets, "rejectedMatchSheet")
    }

    function test_keepingItRejected_data() {
        return [{ tag: "button", key: false }, { tag: "Return", key: true }]
    }

    function test_keepingItRejected(data) {
        const id = rejectedArrival()
        const shown = sheet()
        verify(shown.width >= 520 && shown.height >= 480)
        compare(findChild(shown, "rejectedSentence").text,
                "You can leave it rejected, or put it back in Needs review.")
        verify(findChild(shown, "rejectedPreview").visible)
        verify(findChild(shown, "rejectedButton2"))
        verify(!findChild(shown, "rejectedButton1"))
        if (!data.key)
            grabImage(testCase).save(testOutputFolder + "/rejected-match-sheet.png")
        if (data.key)
            keyClick(Qt.Key_Return)
        else
            mouseClick(findChild(shown, "rejectedButton0"))
        tryCompare(sheets, "current", "")
        compare(TestSample.status(id), "rejected")
    }

    function test_reviewingItAgain() {
        const id = rejectedArrival()
        mouseClick(findChild(sheet(), "rejectedButton2"))
        tryCompare(sheets, "current", "")
        compare(TestSample.status(id), "needsReview")
        compare(AppModel.toast, "Back in Needs review")
        compare(AppModel.selectedReviewID, id)
    }

    function test_openingTheDocumentItWasMergedInto() {
        const merged = mergedArrival()
        const shown = sheet()
        verify(findChild(shown, "rejectedSentence").text.startsWith("It was merged into "))
        const open = findChild(shown, "rejectedButton1")
        verify(open.text.startsWith("Open "), open.text)
        grabImage(testCase).save(testOutputFolder + "/rejected-match-sheet-merged.png")
        mouseClick(open)
        tryCompare(sheets, "current", "")
        compare(TestSample.status(merged), "rejected")
        const selected = AppModel.selectedLibraryID !== "" ? AppModel.selectedLibraryID
                                                            : AppModel.selectedReviewID
        verify(selected !== "" && selected !== merged, selected)
        compare(TestSample.status(selected), "needsReview")
    }

    function test_undoingTheMerge() {
        const merged = mergedArrival()
        mouseClick(findChild(sheet(), "rejectedLink2"))
        tryCompare(sheets, "current", "")
        compare(TestSample.status(merged), "needsReview")
        compare(AppModel.toast, "Merge undone")
        compare(AppModel.selectedReviewID, merged)
    }

    function test_escapeLeavesItRejected() {
        const id = rejectedArrival()
        keyClick(Qt.Key_Escape)
        tryCompare(sheets, "current", "")
        compare(TestSample.status(id), "rejected")
    }
}

import QtQuick
import QtTest
import RzTest
import Overlays
import Rizozazez
import Rizozazez.Documents
import Rizozazez.Testing

// The compare sheet as the main window presents it, over the sample
// business's possible duplicates: each way to settle the pair goes through
// the model and closes the sheet; Cancel and Escape settle nothing.
FrameTestCase {
    id: testCase
    name: "CompareSheet"
    when: windowShown
    visible: true
    width: 1100
    height: 900

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: sheetsComponent
        MainSheets {}
    }

    PairCompare {
        id: opener
        model: AppModel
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

    // Opens the sheet on a pair of the sample's documents: two in review, or
    // one in review and one already approved.
    function opened(withApproved) {
        const pair = TestSample.makePair(withApproved === true)
        verify(TestSample.possibleDuplicates().indexOf(pair[0]) >= 0)
        opener.compare(pair[0])
        tryCompare(sheets, "current", "comparing")
        const sheet = findChild(sheets, "compareSheet")
        verify(sheet)
        waitForRendering(sheet)
        return sheet
    }

    function test_opensAtItsSizeOnTheDefaultSurvivor() {
        const sheet = opened()
        verify(sheet.width >= 760 && sheet.width <= 920, sheet.width)
        verify(sheet.height >= 640, sheet.height)
        compare(sheet.survivor, sheet.pair.defaultSurvivor)
        verify(sheet.survivor === sheet.pair.thisID || sheet.survivor === sheet.pair.thatID)
        // Exactly one of the three buttons is the suggested one.
        let prominent = 0
        for (const key of ["1", "2", "3"]) {
            const button = findChild(sheet, "action" + key)
            verify(button.text.startsWith(key + "  "), button.text)
            if (button.kind === "accent")
                ++prominent
        }
        compare(prominent, 1)
        compare(findChild(sheet, "offersRow").visible, sheet.offers.length > 0)
        grabImage(testCase).save(testOutputFolder + "/compare-sheet.png")
    }

    // The two previews scroll together, each to the same part of its own
    // height.
    function test_thePreviewsScrollTogether() {
        const sheet = opened(false)
        const left = findChild(findChild(sheet, "thisSide"), "previewPages")
        const right = findChild(findChild(sheet, "thatSide"), "previewPages")
        verify(left && right, "both originals are PDFs")
        tryVerify(() => left.contentHeight > left.height && right.contentHeight > right.height)
        compare(sheet.sync.count(), 2)
        left.contentY = (left.contentHeight - left.height) / 2
        fuzzyCompare(right.contentY, (right.contentHeight - right.height) / 2, 0.5)
        right.contentY = right.contentHeight - right.height
        fuzzyCompare(left.contentY, left.contentHeight - left.height, 0.5)
    }

    function test_eachWayToSettleThePairClosesTheSheet_data() {
        return [
            { tag: "keep both, key 1", key: Qt.Key_1, button: "", toast: "Kept as two documents" },
            { tag: "keep both, click", key: 0, button: "action1", toast: "Kept as two documents" },
            { tag: "different, key 3", key: Qt.Key_3, button: "", toast: "Kept as two documents" },
            { tag: "different, click", key: 0, button: "action3", toast: "Kept as two documents" },
            { tag: "merge, key 2", key: Qt.Key_2, button: "", toast: "" },
        ]
    }

    function test_eachWayToSettleThePairClosesTheSheet(data) {
        const sheet = opened()
        const thisID = sheet.pair.thisID
        const thatID = sheet.pair.thatID
        if (data.key)
            keyClick(data.key)
        else
            mouseClick(findChild(sheet, data.button))
        tryCompare(sheets, "current", "")
        verify(TestSample.possibleDuplicates().indexOf(thisID) < 0)
        if (data.toast !== "") {
            compare(AppModel.toast, data.toast)
            compare(TestSample.status(thisID), "needsReview")
            compare(TestSample.status(thatID), "needsReview")
        } else {
            verify(AppModel.reviewing.undoMergeID === thisID || AppModel.reviewing.undoMergeID === thatID)
        }
    }

    // The survivor chosen and the values ticked go to the merge: the other
    // document is merged away.
    function test_aMergeKeepsTheChosenSurvivor() {
        const sheet = opened(false)
        verify(!sheet.pair.survivorFixed)
        verify(!findChild(sheet, "fixedNote").visible)
        const survivor = sheet.survivor === sheet.pair.thisID ? sheet.pair.thatID
                                                               : sheet.pair.thisID
        mouseClick(findChild(sheet, "survivor_" + survivor))
        compare(sheet.survivor, survivor)
        const merged = survivor === sheet.pair.thisID ? sheet.pair.thatID : sheet.pair.thisID
        let taken = ""
        if (sheet.offers.length > 0) {
            const field = sheet.offers[0].field
            mouseClick(findChild(sheet, "offer_" + field))
            compare(sheet.useValues, [field])
            mouseClick(findChild(sheet, "offer_" + field))
            compare(sheet.useValues, [])
            mouseClick(findChild(sheet, "offer_" + field))
            taken = field
        }
        mouseClick(findChild(sheet, "action2"))
        tryCompare(sheets, "current", "")
        compare(AppModel.reviewing.undoMergeID, merged)
        compare(TestSample.status(survivor), "needsReview")
        compare(TestSample.status(merged), "rejected")
    }

    // Beside an approved document the survivor is fixed: the choice cannot
    // change and the sheet says why.
    function test_anApprovedDocumentAlwaysSurvives() {
        const sheet = opened(true)
        verify(sheet.pair.survivorFixed)
        compare(sheet.survivor, sheet.pair.thatID)
        verify(findChild(sheet, "fixedNote").visible)
        const thisID = sheet.pair.thisID
        const thatID = sheet.pair.thatID
        mouseClick(findChild(sheet, "survivor_" + thisID))
        compare(sheet.survivor, thatID)
        grabImage(testCase).save(testOutputFolder + "/compare-sheet-fixed.png")
        keyClick(Qt.Key_2)
        tryCompare(sheets, "current", "")
        compare(AppModel.reviewing.undoMergeID, thisID)
        compare(TestSample.status(thatID), "approved")
    }

    function test_cancelAndEscapeSettleNothing_data() {
        return [{ tag: "Cancel", escape: false }, { tag: "Escape", escape: true }]
    }

    function test_cancelAndEscapeSettleNothing(data) {
        const sheet = opened()
        const before = TestSample.possibleDuplicates()
        const toast = AppModel.toast
        if (data.escape)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(findChild(sheet, "cancelButton"))
        tryCompare(sheets, "current", "")
        compare(TestSample.possibleDuplicates(), before)
        compare(AppModel.toast, toast)
        // It opens again, afresh, and a pair asked for while it shows gets a
        // sheet of its own.
        opener.compare(before[0])
        tryCompare(sheets, "current", "comparing")
        const first = findChild(sheets, "compareSheet")
        opener.compare(before[1])
        const second = findChild(sheets, "compareSheet")
        verify(second !== first)
        compare(second.pair.thisID, before[1])
        mouseClick(findChild(second, "cancelButton"))
        tryCompare(sheets, "current", "")
    }
}

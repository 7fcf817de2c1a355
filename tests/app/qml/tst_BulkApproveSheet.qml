import QtQuick
import QtTest
import RzTest
import Overlays
import Rizozazez

// The bulk approve sheet over the sample's queue when the ledger would
// refuse some of it: each left out with what it lacks, a missing rate typed
// in place, an undecided VAT given the business's usual treatment, and
// pictures in English, French and Arabic.
FrameTestCase {
    id: testCase
    name: "BulkApproveSheet"
    when: windowShown
    visible: true
    width: 900
    height: 800

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround
        LayoutMirroring.enabled: Language.rightToLeft
        LayoutMirroring.childrenInherit: true

        MainSheets {
            id: sheets
        }
    }

    property var ids: []

    function init() {
        Theme.chooseSkin("paper")
        Language.chooseLanguage("en")
        TestSample.open()
        ids = TestSample.selectIncompleteQueue()
        AppModel.reviewing.bulkApproving = true
    }

    function cleanup() {
        AppModel.reviewing.bulkApproving = false
        Language.chooseLanguage("en")
        Theme.chooseSkin("glass")
        TestSample.close()
    }

    function sheet() {
        tryVerify(() => findChild(sheets, "bulkApproveSheet") !== null)
        return findChild(sheets, "bulkApproveSheet")
    }

    // The delegate of the left-out list whose fix is `fix` ("rate", "vat",
    // or "" for none).
    function leftOutRow(list, fix) {
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const row = list.contentItem.children[i]
            if (row.modelData !== undefined && row.modelData.fix === fix)
                return row
        }
        return null
    }

    function test_documents_left_out_say_what_they_lack_and_a_rate_is_typed_in_place() {
        const bulk = sheet()
        const list = findChild(bulk, "bulkLeftOut")
        tryCompare(list, "count", 3)
        verify(findChild(bulk, "bulkLeftOutSentence").visible)
        verify(!findChild(bulk, "bulkApprove").enabled)
        waitForRendering(bulk)
        const kindless = leftOutRow(list, "")
        compare(findChild(kindless, "bulkLacks").text, "Choose what kind of document this is first.")
        verify(!findChild(kindless, "bulkRateFix").visible)
        verify(!findChild(kindless, "bulkVatFix").visible)

        const dinars = leftOutRow(list, "rate")
        verify(findChild(dinars, "bulkRateFix").visible)
        const field = findChild(dinars, "bulkRateField")
        field.text = "abc"
        mouseClick(findChild(dinars, "bulkRateSave"))
        verify(findChild(dinars, "bulkRateProblem").visible)
        field.text = "32,5"
        mouseClick(findChild(dinars, "bulkRateSave"))
        tryCompare(list, "count", 2)
        waitForRendering(bulk)
        const undecided = leftOutRow(list, "vat")
        compare(findChild(undecided, "bulkLacks").text, "Choose how its VAT is treated first.")
        mouseClick(findChild(undecided, "bulkVatFix"))
        tryCompare(list, "count", 1)
        compare(findChild(bulk, "bulkApprove").text, "Approve 2")
    }

    function test_pictures_in_three_languages_data() {
        return [{ tag: "en", language: "en" }, { tag: "fr", language: "fr" },
                { tag: "ar", language: "ar" }]
    }

    function test_pictures_in_three_languages(data) {
        Language.chooseLanguage(data.language)
        const bulk = sheet()
        tryCompare(findChild(bulk, "bulkLeftOut"), "count", 3)
        waitForRendering(stage)
        grabImage(stage).save(testOutputFolder + "/bulk-left-out-" + data.tag + ".png")
    }
}

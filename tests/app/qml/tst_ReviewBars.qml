import QtQuick
import QtTest
import RzTest
import Review
import Rizozazez
import Rizozazez.Review
import Rizozazez.Testing

// The suggestion and trust bars over the main window's content, over the
// sample business: their buttons answer through the model, the trust offer
// leaves by itself, the bars stack above the toast, and where no bar shows
// the window behind takes the clicks.
FrameTestCase {
    id: testCase
    name: "ReviewBars"
    when: windowShown
    visible: true
    width: 1100
    height: 700

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    // The window's content under the overlays.
    MouseArea {
        id: content
        property int clicks: 0
        anchors.fill: parent
        onClicked: clicks += 1
    }

    Component {
        id: overlaysComponent
        ReviewOverlays {}
    }
    Component {
        id: narrowComponent
        Item {
            property alias overlays: narrowOverlays
            width: 700
            height: 500
            ReviewOverlays {
                id: narrowOverlays
            }
        }
    }

    property var overlays: null

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        AppModel.toast = ""
        content.clicks = 0
        overlays = createTemporaryObject(overlaysComponent, testCase)
        verify(overlays)
    }

    function cleanup() {
        overlays.bars.closeSuggestion()
        overlays.bars.closeDraft()
        AppModel.toast = ""
        TestSample.close()
    }

    function bar(name) {
        const found = findChild(overlays, name)
        verify(found, name)
        return found
    }

    function test_withoutBarsTheWindowTakesTheClicks() {
        verify(!bar("suggestionBar").visible)
        verify(!bar("trustBar").visible)
        mouseClick(testCase, width / 2, height - 40)
        mouseClick(testCase, width / 2, height / 2)
        compare(content.clicks, 2)

        // A bar takes its own clicks, and only those.
        TestSample.offerTrust(3)
        const trust = bar("trustBar")
        tryVerify(() => trust.visible)
        waitForRendering(trust)
        mouseClick(trust, 2, trust.height / 2)
        mouseClick(testCase, width / 2, height / 2)
        compare(content.clicks, 3)
    }

    function test_rememberStoresTheVendorsDefaultAndLiftsTheTrustBar() {
        TestSample.offerSuggestion(true)
        TestSample.offerTrust(3)
        const suggestion = bar("suggestionBar")
        const trust = bar("trustBar")
        tryVerify(() => suggestion.visible && trust.visible)
        waitForRendering(suggestion)
        compare(bar("suggestionAccept").text, "Remember")
        verify(bar("suggestionNotFor").text.startsWith("Not for "))

        // The suggestion above the trust offer, 10 points apart, above the
        // room of the toast and the vendor offer over the detail's review
        // buttons (132 + 2 × 46 points up), whether those show or not.
        const suggestionBottom = suggestion.mapToItem(testCase, 0, suggestion.height).y
        const trustTop = trust.mapToItem(testCase, 0, 0).y
        const trustBottom = trust.mapToItem(testCase, 0, trust.height).y
        fuzzyCompare(trustTop - suggestionBottom, 10, 0.5)
        fuzzyCompare(height - trustBottom, 224, 0.5)
        fuzzyCompare(suggestion.mapToItem(testCase, suggestion.width / 2, 0).x, width / 2, 1)

        mouseClick(bar("suggestionAccept"))
        verify(!suggestion.visible)
        verify(AppModel.toast.indexOf(" remembers ") > 0, AppModel.toast)
        verify(TestSample.barsVendorField("default_category_id") !== "")
        // The toast comes below without moving the remaining bar.
        tryVerify(() => AppModel.toast !== "")
        fuzzyCompare(height - trust.mapToItem(testCase, 0, trust.height).y, 224, 0.5)
    }

    function test_makeRuleOpensTheRuleEditorUntilItCloses() {
        TestSample.offerSuggestion(false)
        tryVerify(() => bar("suggestionBar").visible)
        waitForRendering(bar("suggestionBar"))
        compare(bar("suggestionAccept").text, "Make rule…")
        mouseClick(bar("suggestionAccept"))
        verify(!bar("suggestionBar").visible)
        verify(overlays.bars.drafting)
        compare(AppModel.toast, "")
        const editor = bar("ruleEditor")
        verify(editor.fromDraft)
        compare(editor.ruleID, "")

        // The sheet holds the window while it shows.
        mouseClick(testCase, 20, 20)
        compare(content.clicks, 0)
        editor.closed()
        verify(!overlays.bars.drafting)
        tryVerify(() => findChild(overlays, "ruleEditor") === null)
        mouseClick(testCase, 20, 20)
        compare(content.clicks, 1)
    }

    function test_theRefusalsPutTheSuggestionAway_data() {
        return [
            { tag: "not for the vendor", control: "suggestionNotFor", toast: "" },
            { tag: "no more suggestions", control: "suggestionStop",
              toast: "No more suggestions. Settings › Rules can turn them back on." },
            { tag: "not now", control: "suggestionClose", toast: "" },
        ]
    }

    function test_theRefusalsPutTheSuggestionAway(data) {
        TestSample.offerSuggestion(true)
        tryVerify(() => bar("suggestionBar").visible)
        waitForRendering(bar("suggestionBar"))
        mouseClick(bar(data.control))
        verify(!bar("suggestionBar").visible)
        compare(AppModel.toast, data.toast)
        compare(TestSample.barsVendorField("default_category_id"), "")
    }

    function test_yesTrustsTheVendorAndNoThanksDeclines() {
        TestSample.offerTrust(3)
        tryVerify(() => bar("trustBar").visible)
        waitForRendering(bar("trustBar"))
        verify(bar("trustQuestion").text.indexOf(" has been right 3 times.") > 0)
        mouseClick(bar("trustYes"))
        verify(!bar("trustBar").visible)
        compare(TestSample.barsVendorField("auto_approve"), "1")
        verify(AppModel.toast.indexOf(" will be approved automatically.") > 0)

        TestSample.offerTrust(4)
        tryVerify(() => bar("trustBar").visible)
        waitForRendering(bar("trustBar"))
        mouseClick(bar("trustNo"))
        verify(!bar("trustBar").visible)
    }

    function test_anUnansweredTrustOfferLeavesByItself() {
        overlays.bars.trustStay = 300
        TestSample.offerTrust(3)
        tryVerify(() => bar("trustBar").visible)
        tryVerify(() => !bar("trustBar").visible)
        // A suggestion has no timeout.
        TestSample.offerSuggestion(true)
        wait(600)
        verify(bar("suggestionBar").visible)
    }

    function test_aLongQuestionStaysWithinTheBarsWidth() {
        const narrow = createTemporaryObject(narrowComponent, testCase).overlays
        TestSample.offerSuggestion(true)
        const suggestion = findChild(narrow, "suggestionBar")
        tryVerify(() => suggestion.visible)
        waitForRendering(suggestion)
        verify(suggestion.width <= 700 - 48 + 0.5, "bar " + suggestion.width)
        const text = findChild(narrow, "suggestionText")
        verify(text.lineCount <= 2)
        verify(text.width < text.implicitWidth, "the question wraps")
        // The controls keep their natural size.
        const accept = findChild(narrow, "suggestionAccept")
        const stop = findChild(narrow, "suggestionStop")
        compare(accept.width, accept.implicitWidth)
        compare(stop.width, stop.implicitWidth)
    }
}

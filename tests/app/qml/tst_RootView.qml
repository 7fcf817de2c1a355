import QtQuick
import QtQuick.Controls
import QtTest
import RzTest
import Root
import Rizozazez
import Rizozazez.Testing

FrameTestCase {
    id: testCase
    name: "RootView"
    when: windowShown
    visible: true
    width: 1100
    height: 720

    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: rootView
        RootView {
            anchors.fill: parent
        }
    }

    // Sections in the model's order.
    readonly property int review: 0
    readonly property int library: 1
    readonly property int ledger: 2
    readonly property int statistics: 3
    readonly property int handOver: 4
    readonly property int sources: 5
    readonly property int invoices: 6
    readonly property int payouts: 7
    readonly property int sign: 8

    function init() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        // The sections' screens show over an open store.
        TestSample.open()
        AppModel.business.openingBundle = ""
        AppModel.storeCare.storeDiskUnencrypted = false
        AppModel.signing.signingDocumentID = ""
        AppModel.go(review)
    }

    function cleanup() {
        TestSample.close()
    }

    function cleanupTestCase() {
        AppModel.signing.signingDocumentID = ""
        AppModel.go(review)
        AppModel.business.openingBundle = ""
        AppModel.storeCare.storeDiskUnencrypted = false
    }

    function made() {
        const view = createTemporaryObject(rootView, stage)
        verify(view)
        waitForRendering(view)
        return view
    }

    function frameTitle(view) {
        const title = findChild(findChild(view, "screen"), "frameTitle")
        return title ? title.text : ""
    }

    function bundleSheet() {
        return findChild(testCase.Overlay.overlay, "openBundleSheet")
    }

    function test_theLockScreenTakesTheWholeWindowWhileLocked() {
        const view = made()
        verify(findChild(view, "titleBar"))
        verify(findChild(view, "sidebar"))
        verify(!findChild(view, "lockScreen"))

        // The view left behind goes once the event loop turns.
        view.locked = true
        verify(findChild(view, "lockScreen"))
        tryVerify(() => !findChild(view, "titleBar"))
        verify(!findChild(view, "sidebar"))
        verify(!findChild(view, "diskWarning"))

        view.locked = false
        tryVerify(() => !findChild(view, "lockScreen"))
        verify(findChild(view, "titleBar"))
    }

    // Without a store (the store is held by another computer and the person
    // chose "Not now") no section's screen shows: the main content says
    // there is no store and offers the commands that open or make one, and
    // the sidebar shows no nameless business.
    function test_withoutAStoreTheContentSaysSoAndHowToOpenOne() {
        TestSample.close()
        const view = made()
        const screen = findChild(view, "screen").item
        compare(screen.objectName, "noStoreView")
        compare(findChild(screen, "noStoreTitle").text, "No store is open")
        verify(findChild(screen, "noStoreLine").text.indexOf("File › Open Store…") >= 0)
        compare(findChild(screen, "noStoreOpen").text, "Open Store…")
        compare(findChild(screen, "noStoreSetUp").text, "Set Up a Business…")
        verify(!findChild(view, "businessCard").visible)
        verify(!findChild(view, "documentsScreen"))

        TestSample.open()
        tryVerify(() => findChild(view, "screen").item.objectName === "documentsScreen")
        verify(findChild(view, "businessCard").visible)
    }

    function test_eachSectionShowsItsScreen_data() {
        return [
            { tag: "review", section: review, title: "" },
            { tag: "library", section: library, title: "" },
            { tag: "ledger", section: ledger, title: "", screen: "ledgerScreen" },
            { tag: "statistics", section: statistics, screen: "statisticsScreen" },
            { tag: "hand-over", section: handOver, screen: "handOverScreen" },
            { tag: "sources", section: sources, screen: "sourcesScreen" },
            { tag: "invoices", section: invoices, screen: "incomeScreen" },
            { tag: "payouts", section: payouts, screen: "incomeScreen" },
            { tag: "sign without a document", section: sign, title: "" },
        ]
    }

    function test_eachSectionShowsItsScreen(data) {
        const view = made()
        AppModel.go(data.section)
        if (data.screen) {
            compare(findChild(view, "screen").item.objectName, data.screen)
            return
        }
        compare(frameTitle(view), data.title)
        // Review, library and signing without a document share the
        // documents screen.
        compare(findChild(view, "screen").item.objectName,
                data.screen || (data.title === "" ? "documentsScreen"
                                                  : findChild(view, "screen").item.objectName))
    }

    function test_aScreenIsBuiltAfreshOnlyForAnotherScreenOrSigningDocument() {
        const view = made()
        const screen = () => findChild(view, "screen").item
        AppModel.go(invoices)
        const income = screen()
        AppModel.go(payouts)
        verify(screen() === income)
        AppModel.go(ledger)
        verify(screen() !== income)

        AppModel.signing.signingDocumentID = "doc-a"
        AppModel.go(sign)
        compare(screen().objectName, "signScreen")
        const signingA = screen()
        AppModel.signing.signingDocumentID = "doc-b"
        compare(screen().objectName, "signScreen")
        verify(screen() !== signingA)
    }

    function test_theGlassSkinHasTheSidebarAndMarginsThePaperSkinARule() {
        const view = made()
        const sidebar = findChild(view, "sidebar")
        const screen = findChild(view, "screen")
        verify(sidebar.visible)
        verify(!findChild(view, "paneRule").visible)
        const inGlass = screen.mapToItem(view, 0, 0)
        compare(inGlass.x, 12 + sidebar.width + 12)
        compare(view.height - (inGlass.y + screen.height), 12)

        Theme.chooseSkin("paper")
        waitForRendering(view)
        verify(!sidebar.visible)
        verify(findChild(view, "paneRule").visible)
        const inPaper = screen.mapToItem(view, 0, 0)
        compare(inPaper.x, 0)
        compare(screen.width, view.width)
        compare(view.height - (inPaper.y + screen.height), 0)
        const file = testOutputFolder + "/root-paper.png"
        grabImage(view).save(file)
        compare(screenPictures.faults(file), "")
    }

    function test_theDiskWarningHidesForThisViewOrForGood() {
        // The banner's own test: no store checks its disk meanwhile.
        TestSample.close()
        AppModel.storeCare.storeDiskUnencrypted = false
        const view = made()
        verify(!findChild(view, "diskWarning").visible)
        AppModel.storeCare.storeDiskUnencrypted = true
        verify(findChild(view, "diskWarning").visible)
        const file = testOutputFolder + "/root-disk-banner.png"
        grabImage(view).save(file)
        compare(screenPictures.faults(file), "")

        mouseClick(findChild(view, "diskWarningHide"))
        verify(!findChild(view, "diskWarning").visible)
        // Building the main content again shows it again.
        view.locked = true
        view.locked = false
        verify(findChild(view, "diskWarning").visible)

        mouseClick(findChild(view, "dontShowAgain"))
        verify(!findChild(view, "diskWarning").visible)
        view.locked = true
        view.locked = false
        verify(!findChild(view, "diskWarning").visible)
        const later = made()
        verify(!findChild(later, "diskWarning").visible)
    }

    function test_aWaitingBundleIsOfferedOverAnyViewAndClosingItForgetsIt_data() {
        return [
            { tag: "main content", locked: false },
            { tag: "lock screen", locked: true },
        ]
    }

    function test_aWaitingBundleIsOfferedOverAnyViewAndClosingItForgetsIt(data) {
        const view = made()
        view.locked = data.locked
        verify(!bundleSheet())

        AppModel.business.openingBundle = "/home/a/March.rzbundle"
        tryVerify(() => bundleSheet() !== null && bundleSheet().visible)
        verify(findChild(view, data.locked ? "lockScreen" : "titleBar"))
        // On an opaque card, though the glass ground is translucent.
        compare(findChild(bundleSheet(), "sheetCard").color.a, 1)

        keyClick(Qt.Key_Escape)
        tryVerify(() => bundleSheet() === null || !bundleSheet().visible)
        compare(AppModel.business.openingBundle, "")
    }

    function test_aBundleWaitingBeforeTheViewIsBuiltIsOfferedAtOnce() {
        AppModel.business.openingBundle = "/home/a/April.rzbundle"
        made()
        tryVerify(() => bundleSheet() !== null && bundleSheet().visible)
        keyClick(Qt.Key_Escape)
        tryCompare(AppModel.business, "openingBundle", "")
    }

    function shortcutsSheet() {
        return findChild(testCase.Overlay.overlay, "rootShortcutsSheet")
    }

    // Help › Keyboard Shortcuts shows its sheet whatever fills the window:
    // the main content among its own sheets, the other views from here.
    function test_theShortcutsSheetShowsOverEveryView_data() {
        return [
            { tag: "main content", locked: false },
            { tag: "lock screen", locked: true },
        ]
    }

    function test_theShortcutsSheetShowsOverEveryView(data) {
        const view = made()
        view.locked = data.locked
        AppModel.showingShortcuts = true
        if (data.locked) {
            tryVerify(() => shortcutsSheet() !== null && shortcutsSheet().visible)
            verify(findChild(view, "lockScreen"))
            compare(shortcutsSheet().width, 640)
        } else {
            tryVerify(() => findChild(view, "showingShortcutsSheet").visible)
            verify(shortcutsSheet() === null || !shortcutsSheet().visible)
        }
        keyClick(Qt.Key_Escape)
        tryCompare(AppModel, "showingShortcuts", false)
        tryVerify(() => shortcutsSheet() === null || !shortcutsSheet().visible)
    }
}

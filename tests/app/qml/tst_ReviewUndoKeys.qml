import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Detail
import Shell
import Rizozazez.Entry

// The whole keyboard road of a review over the sample business: A approves,
// the Edit menu's Undo (Ctrl+Z) sends the document back to review under its
// kept number, Redo (Ctrl+Shift+Z) approves it again; the menu names each
// step as it goes.
FrameTestCase {
    id: testCase
    name: "ReviewUndoKeys"
    when: windowShown
    visible: true
    width: 900
    height: 820

    Component {
        id: paneComponent
        Rectangle {
            id: ground
            property alias detail: pane
            property alias menus: bar
            property string documentID
            width: testCase.width
            height: testCase.height
            color: Theme.palette.panelDetail
            MainMenus {
                id: bar
                width: parent.width
            }
            DocumentDetail {
                id: pane
                anchors.fill: parent
                anchors.topMargin: bar.height
                documentID: ground.documentID
                showPage: false
            }
        }
    }

    property var ground: null

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
    }

    function cleanup() {
        AppModel.toast = ""
        ground = null
        Language.chooseLanguage("system")
        Theme.chooseSkin("glass")
        TestSample.close()
    }

    function editItem(name) {
        return findChild(ground.menus, name)
    }

    function test_approve_undo_and_redo_from_the_keyboard() {
        const shown = TestSample.firstQueuedPdf()
        AppModel.selectedReviewID = shown
        ground = createTemporaryObject(paneComponent, testCase, { documentID: shown })
        verify(ground)
        const bar = findChild(ground.detail, "actionsBar")
        tryVerify(() => bar.actions.found)
        waitForRendering(ground)
        compare(Menus.undoTitle, "Undo")
        verify(!Menus.canUndo)

        keyClick(Qt.Key_A)
        compare(TestSample.status(shown), "approved")
        verify(Menus.undoTitle.startsWith("Undo Approval of "), Menus.undoTitle)

        keySequence(StandardKey.Undo)
        compare(TestSample.status(shown), "needsReview")
        compare(AppModel.selectedReviewID, shown)
        compare(AppModel.toast, "Approval undone. Its number stays reserved for it.")
        compare(Menus.redoTitle, "Redo Approval")

        keySequence(StandardKey.Redo)
        compare(TestSample.status(shown), "approved")
        verify(!Menus.canRedo)
        verify(Menus.canUndo)
    }
}

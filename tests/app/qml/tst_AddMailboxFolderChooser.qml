import QtQuick
import QtTest
import RzTest
import Mailbox
import Rizozazez

FrameTestCase {
    id: testCase
    name: "AddMailboxFolderChooser"
    when: windowShown
    visible: true
    width: 600
    height: 600

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: chooser
        FolderChooser {}
    }

    SignalSpy {
        id: dismissed
        signalName: "dismissed"
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
    }

    // Until the server answers, the sheet says it is asking and nothing can
    // be saved; Return does nothing and Escape closes it without saving.
    function test_while_the_server_is_asked_only_cancel_works() {
        const sheet = createTemporaryObject(chooser, stage, { x: 20, y: 20, sourceID: "no-such-mailbox" })
        verify(sheet)
        dismissed.target = sheet
        sheet.forceActiveFocus()
        waitForRendering(sheet)
        verify(findChild(sheet, "loadingLine").visible)
        verify(!findChild(sheet, "folderList").visible)
        verify(!findChild(sheet, "saveButton").enabled)
        keyClick(Qt.Key_Return)
        compare(dismissed.count, 0)
        keyClick(Qt.Key_Escape)
        compare(dismissed.count, 1)
    }
}

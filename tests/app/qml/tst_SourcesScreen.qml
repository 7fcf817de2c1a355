import QtQuick
import QtTest
import RzTest
import Sources
import Rizozazez
import Rizozazez.Testing

FrameTestCase {
    id: testCase
    name: "SourcesScreen"
    when: windowShown
    visible: true
    width: 1200
    height: 820

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: screenComponent
        SourcesScreen {
            anchors.fill: parent
        }
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
    }

    function cleanup() {
        AppModel.intake.addingMailbox = false
        TestSample.close()
    }

    function rowNamed(screen, text) {
        const rows = findChildren(screen, "sourceRow")
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].row.name === text)
                return rows[i]
        }
        return null
    }

    function findChildren(item, name) {
        let found = []
        if (item.objectName === name)
            found.push(item)
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            found = found.concat(findChildren(children[i], name))
        return found
    }

    function visibleChild(item, name) {
        const all = findChildren(item, name)
        for (let i = 0; i < all.length; ++i) {
            if (all[i].visible)
                return all[i]
        }
        return null
    }

    // Without a mailbox or folder: no mailbox heading, the no-folders line,
    // and the empty detail whose first button opens the add-mailbox sheet.
    function test_empty_business_offers_a_mailbox_and_a_folder() {
        const screen = createTemporaryObject(screenComponent, stage)
        waitForRendering(screen)
        verify(findChild(screen, "noFolders").visible)
        verify(findChild(screen, "noSources").visible)
        verify(!findChild(screen, "sourceDetail").visible)
        compare(findChild(screen, "byHandCard").visible, true)
        mouseClick(findChild(screen, "addMailboxButton"))
        compare(AppModel.intake.addingMailbox, true)
    }

    // The files added by hand are no source to select: their card opens
    // the file chooser of Add document instead of doing nothing.
    function test_the_added_by_hand_card_adds_a_document() {
        const screen = createTemporaryObject(screenComponent, stage)
        waitForRendering(screen)
        const opened = TestSample.choosersOpened()
        mouseClick(findChild(screen, "byHandCard"))
        compare(TestSample.choosersOpened(), opened + 1)
        compare(AppModel.selectedSourceID, "")
    }

    // The first mailbox shows until a row is clicked; the click is the
    // model's selection and the detail follows it.
    function test_clicking_a_row_selects_and_details_it() {
        TestSample.addSources()
        const screen = createTemporaryObject(screenComponent, stage)
        waitForRendering(screen)
        verify(!findChild(screen, "noFolders").visible)
        const detail = findChild(screen, "sourceDetail")
        compare(findChild(detail, "sourceTitle").text, "books · imap.stonebay.ma")
        compare(findChild(detail, "kindLine").label.toLowerCase(),
                "gmail · imap · read-only · credentials in keyring")
        verify(findChild(detail, "signInAgain").visible)
        const folder = rowNamed(screen, screen.presenter.folderRows[0].name)
        verify(folder)
        compare(findChild(folder, "sourceState").text, "● watching")
        mouseClick(folder)
        compare(AppModel.selectedSourceID, "sample-folder")
        tryCompare(findChild(detail, "sourceTitle"), "text",
                   "\u202a" + screen.presenter.folderRows[0].name + "\u202c")
        verify(findChild(detail, "stopWatching").visible)
        verify(!findChild(detail, "removeMailbox").visible)
        verify(!findChild(detail, "mailRules").visible)
        verify(findChild(detail, "nothingYet").visible)
    }

    // Return saves a sender trimmed and in lower case; "+ add" in the other
    // list moves the field there, empty; Escape drops it.
    function test_senders_are_typed_into_one_list_at_a_time() {
        TestSample.addSources()
        const screen = createTemporaryObject(screenComponent, stage)
        waitForRendering(screen)
        const always = findChild(screen, "allowSenders")
        const never = findChild(screen, "denySenders")
        mouseClick(findChild(always, "addSender"))
        const field = findChild(always, "senderField")
        tryCompare(field, "visible", true)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_O)
        verify(!findChild(never, "senderField").visible)

        mouseClick(findChild(never, "addSender"))
        tryCompare(findChild(never, "senderField"), "visible", true)
        verify(!field.visible)
        compare(findChild(never, "senderField").text, "")
        keyClick(Qt.Key_Escape)
        verify(!findChild(never, "senderField").visible)
        verify(findChild(never, "addSender").visible)

        mouseClick(findChild(always, "addSender"))
        tryCompare(field, "activeFocus", true)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_A, Qt.ShiftModifier)
        keyClick(Qt.Key_At, Qt.ShiftModifier)
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_Return)
        verify(!field.visible)
        tryVerify(function() { return findChildren(always, "senderTag").length === 1 })
        compare(findChildren(always, "senderTag")[0].modelData, "a@x")

        // A click on the tag takes the sender out again, once the tags are
        // laid out: until then a new tag lies under "+ add", where the flow
        // placed that button when the list was empty.
        waitForItemPolished(findChild(always, "senderFlow"))
        mouseClick(findChildren(always, "senderTag")[0])
        tryVerify(function() { return findChildren(always, "senderTag").length === 0 })
    }

    // Removing a mailbox asks first; cancelling leaves it listed.
    function test_removal_asks_first() {
        TestSample.addSources()
        const screen = createTemporaryObject(screenComponent, stage)
        waitForRendering(screen)
        const detail = findChild(screen, "sourceDetail")
        mouseClick(findChild(detail, "removeMailbox"))
        verify(detail.confirmingRemove)
        compare(detail.presenter.removeTitle, "Remove books · imap.stonebay.ma?")
        detail.confirmingRemove = false
        wait(50)
        compare(screen.presenter.mailboxRows.length, 1)
    }

    // Arabic runs right to left, with the catalogue's words.
    function test_arabic_mirrors_the_list() {
        TestSample.addSources()
        Language.chooseLanguage("ar")
        stage.LayoutMirroring.enabled = true
        stage.LayoutMirroring.childrenInherit = true
        const screen = createTemporaryObject(screenComponent, stage)
        waitForRendering(screen)
        const row = findChildren(screen, "sourceRow")[0]
        const name = findChild(row, "sourceName")
        const state = findChild(row, "sourceState")
        verify(state.mapToItem(screen, 0, 0).x < name.mapToItem(screen, 0, 0).x,
               "the state stands left of the name")
        verify(state.text.indexOf("watching") < 0 && state.text.indexOf("synced") < 0)
        stage.LayoutMirroring.enabled = false
        Language.chooseLanguage("en")
    }
}

import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Business

// The notes section under a document of the sample business: a note added
// by Return and by "Add", a blank draft that stores nothing, and a note
// marked resolved and opened again.
FrameTestCase {
    id: testCase
    name: "NotesSection"
    when: windowShown
    visible: true
    width: 520
    height: 600

    Component {
        id: sectionComponent
        NotesSection {
            width: testCase.width
        }
    }

    property var section: null

    function init() {
        Theme.chooseSkin("paper")
        Language.chooseLanguage("en")
        TestSample.open()
        section = createTemporaryObject(sectionComponent, testCase,
                                        { documentID: TestSample.firstQueuedPdf() })
        verify(section)
        waitForRendering(section)
    }

    function cleanup() {
        section = null
        Theme.chooseSkin("glass")
        Language.chooseLanguage("system")
        TestSample.close()
    }

    function field() { return findChild(section, "noteField") }
    function addLink() { return findChild(section, "addNote") }
    function noteWith(text) {
        return section.list.notes.find(note => note.text === text)
    }
    // The resolved box of the row that shows `text`.
    function boxOf(text) {
        let found = null
        const walk = (item) => {
            if (item.objectName === "noteRow") {
                const shown = findChild(item, "noteText")
                if (shown && shown.text === text)
                    found = findChild(item, "noteResolved")
            }
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(section)
        return found
    }

    function test_adding_by_return_and_by_the_link() {
        const before = section.list.notes.length
        verify(!addLink().enabled, "nothing typed, nothing to add")
        field().forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(field().text, "", "a blank draft is emptied")
        wait(50)
        compare(section.list.notes.length, before, "and stores nothing")

        section.draft = "  Missing VAT number  "
        verify(addLink().enabled)
        field().forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(field().text, "")
        tryCompare(section.list.notes, "length", before + 1)
        verify(noteWith("Missing VAT number"), "stored without its blanks")
        compare(findChild(section, "notesHeading").label, "Notes · " + (before + 1))

        section.draft = "Which project?"
        mouseClick(addLink())
        tryCompare(section.list.notes, "length", before + 2)
        verify(noteWith("Which project?"))
    }

    function test_a_note_is_resolved_and_opened_again() {
        const text = "Is this the train?"
        section.draft = text
        field().forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(() => noteWith(text) !== undefined)
        waitForRendering(section)
        const id = noteWith(text).id
        verify(!noteWith(text).resolved)
        mouseClick(boxOf(text))
        tryVerify(() => noteWith(text).resolved === true)
        compare(noteWith(text).help, "Resolved")
        waitForRendering(section)
        mouseClick(boxOf(text))
        tryVerify(() => noteWith(text).resolved === false)
        compare(noteWith(text).id, id)
    }
}

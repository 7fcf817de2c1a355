import QtQuick
import QtQuick.Layouts
import QtTest
import RzTest
import Rizozazez
import Kit
import Settings

FrameTestCase {
    id: testCase
    name: "SettingRows"
    when: windowShown
    visible: true
    width: 700
    height: 500

    Column {
        id: stage
        width: 640

        SettingsHeader {
            id: header
            width: parent.width
            title: "Storage"
            text: "Where the store lives and how it is backed up."
        }
        SettingRow {
            id: plain
            width: parent.width
            label: "Location"

            PaperButton { text: "Show" }
        }
        SettingRow {
            id: withNote
            width: parent.width
            label: "A label long enough to need a second line inside its column"
            note: "Backups run every day."

            PaperButton { text: "Back up now" }
        }
        // Panes lay their rows out in a column layout.
        ColumnLayout {
            width: parent.width

            SettingRow {
                id: longNote
                Layout.fillWidth: true
                label: "Verify store"
                note: "Opens every original and checks it against the checksum it had when it arrived, the database, the ledger numbering and the bundles handed over."

                Text {
                    width: parent.width
                    text: "Your store is in your system's backups if this disk is backed up."
                    wrapMode: Text.Wrap
                }
            }
        }
        InlineProblem {
            id: problem
            width: parent.width
        }
    }

    function cleanup() {
        SettingsHighlight.label = ""
        SettingsHighlight.search("")
        problem.shown = Qt.binding(() => problem.text !== "")
        problem.text = ""
    }

    function test_a_row_without_a_note_leaves_no_gap_under_its_control() {
        const note = findChild(plain, "settingRowNote")
        verify(!note.visible)
        const button = plain.control[0]
        // 10 above and below the control, nothing more.
        compare(plain.height, Math.round(button.height) + 20)
        verify(findChild(withNote, "settingRowNote").visible)
        verify(withNote.height > Math.round(withNote.control[0].height) + 20 + 4)
    }

    function test_a_note_of_several_lines_stays_inside_its_row() {
        const note = findChild(longNote, "settingRowNote")
        verify(note.lineCount > 1)
        const bottom = note.mapToItem(longNote, 0, 0).y + note.implicitHeight
        verify(longNote.height >= bottom + 10, longNote.height + " < " + bottom + " + 10")
    }

    function test_a_long_label_wraps_and_the_control_column_starts_after_170_and_14() {
        const label = findChild(withNote, "settingRowLabel")
        verify(label.lineCount > 1)
        compare(label.width, 170)
        const button = withNote.control[0]
        compare(button.mapToItem(withNote, 0, 0).x, 184)
    }

    function test_the_picked_row_flashes_and_rows_of_equal_labels_flash_together() {
        verify(!findChild(plain, "settingRowFlash").visible)
        SettingsHighlight.label = "Location"
        verify(findChild(plain, "settingRowFlash").visible)
        verify(!findChild(withNote, "settingRowFlash").visible)
    }

    function test_search_terms_mark_header_and_row_texts_and_no_terms_leave_them_plain() {
        const title = findChild(header, "settingsHeaderTitle")
        verify(title.text.indexOf("<span") < 0)
        SettingsHighlight.search("  STOR  ")
        compare(SettingsHighlight.terms, ["stor"])
        verify(title.text.indexOf("<span") >= 0)
        verify(findChild(withNote, "settingRowNote").text.indexOf("<span") < 0)
        SettingsHighlight.search("backups")
        verify(findChild(withNote, "settingRowNote").text.indexOf("<span") >= 0)
    }

    function test_a_problem_takes_space_only_when_there_is_one() {
        compare(problem.height, 0)
        verify(!problem.visible)
        problem.text = "The backup folder can't be reached."
        verify(problem.visible)
        verify(problem.height > 10)
        // An empty sentence that is a problem still takes its line.
        problem.text = ""
        problem.shown = true
        verify(problem.height >= 10)
    }
}

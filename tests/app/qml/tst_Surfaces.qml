import QtQuick
import QtQuick.Layouts
import QtTest
import RzTest
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "Surfaces"
    when: windowShown
    visible: true
    width: 400
    height: 400

    Column {
        width: 300
        ListRowChrome {
            id: row
            width: parent.width
            selected: true
            Rectangle { implicitWidth: 40; implicitHeight: 20; color: "transparent" }
        }
        ListRowChrome {
            id: compactRow
            width: parent.width
            compact: true
            rule: "none"
            Rectangle { implicitWidth: 40; implicitHeight: 20; color: "transparent" }
        }
        Rule {
            id: rule
            width: parent.width
        }
        Rule {
            id: colouredRule
            width: parent.width
            color: "red"
        }
        WarningNote {
            id: note
            width: parent.width
            text: "<b>Acme</b> has no address. Add one in the business settings."
        }
        Row {
            height: 40
            Rectangle { width: 20; height: 40 }
            PaneGap { id: gap; height: 40 }
            Rectangle { width: 20; height: 40 }
        }
    }

    WindowBackground {
        id: ground
        z: -1
    }
    TrafficLightsClearance {
        id: clearance
    }

    function init() {
        Theme.chooseSkin("glass")
    }

    function cleanup() {
        Language.chooseLanguage("system")
    }

    function test_every_window_is_opaque_in_the_solid_ground() {
        for (const skin of ["glass", "paper"]) {
            Theme.chooseSkin(skin)
            verify(!ground.look.translucent)
            compare(ground.color, Theme.palette.solidGround)
            compare(ground.Window.window.color, Theme.palette.solidGround)
        }
    }

    function test_content_keeps_clear_of_the_window_buttons_only_against_the_layout() {
        compare(clearance.width, 0)
        Language.chooseLanguage("ar")
        compare(clearance.width, 80)
        compare(clearance.height, 1)
    }

    function test_the_raised_highlight_shows_only_where_the_palette_has_one() {
        const button = createTemporaryObject(buttonComponent, testCase)
        verify(button.background.children[2].visible)
        Theme.chooseSkin("paper")
        verify(!button.background.children[2].visible)
    }

    Component {
        id: buttonComponent
        PaperButton {
            kind: "primary"
            text: "Approve"
        }
    }

    function test_a_selected_glass_row_has_an_inset_plate_and_no_line() {
        compare(row.height, 20 + 21)
        compare(compactRow.height, 20 + 15)
        const plate = row.children[1]
        verify(plate.visible)
        compare(plate.x, 8)
        compare(plate.y, 1.5)
        compare(plate.radius, 12)
        verify(!row.children[3].visible)
    }

    function test_a_selected_paper_row_is_filled_and_still_ruled() {
        Theme.chooseSkin("paper")
        compare(row.height, 20 + 24)
        compare(compactRow.height, 20 + 18)
        compare(row.children[0].color, Theme.palette.selection)
        verify(!row.children[1].visible)
        verify(row.children[3].visible)
        compare(row.children[3].height, 1)
        compare(row.children[3].look.color, Theme.palette.rule)
        verify(!compactRow.children[3].visible)
        compare(row.contentItem.mapToItem(row, 0, 0).x, 22)
        compare(row.contentItem.width, row.width - 44)
    }

    function test_rules_take_the_skins_line_unless_coloured() {
        compare(rule.height, 0.5)
        compare(rule.look.color, Theme.palette.rule)
        compare(colouredRule.height, 1)
        compare(colouredRule.look.color, Qt.color("red"))
        Theme.chooseSkin("paper")
        compare(rule.height, 1)
        compare(rule.look.color, Theme.palette.paneRule)
    }

    function test_a_warning_emphasises_its_first_sentence_and_keeps_names_plain() {
        compare(note.look.head, "<b>Acme</b> has no address. ")
        compare(note.look.tail, "Add one in the business settings.")
        verify(note.look.styledText.indexOf("&lt;b&gt;Acme&lt;/b&gt;") >= 0)
        verify(note.look.styledText.indexOf("<b>") < 0)
        compare(note.color, Theme.palette.checkBanner)
        compare(note.radius, 12)
        Theme.chooseSkin("paper")
        compare(note.radius, 3)
    }

    // Notes placed the two ways the screens place them: given a width, and
    // given a preferred width by a layout.
    Component {
        id: sizedNote
        Item {
            property alias note: placed
            width: 420
            height: 400
            WarningNote {
                id: placed
                width: 420
            }
        }
    }
    Component {
        id: laidOutNote
        Item {
            property alias note: placed
            width: 520
            height: 400
            ColumnLayout {
                anchors.fill: parent
                Item { Layout.fillHeight: true }
                WarningNote {
                    id: placed
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 420
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
    Component {
        id: noteWithControl
        Item {
            property alias note: placed
            property alias control: choose
            width: 420
            height: 400
            WarningNote {
                id: placed
                width: 420
                PaperButton {
                    id: choose
                    buttonHeight: 26
                    text: "Choose Folder…"
                }
            }
        }
    }
    FontMetrics {
        id: metrics
    }

    // A note is as tall as its sentence at its width, not as the sentence
    // broken at every word.
    function test_a_warning_is_as_tall_as_its_lines() {
        const oneLineText = "The backup disk is full."
        const longText = Array(10).fill(oneLineText).join(" ")
        for (const component of [sizedNote, laidOutNote, noteWithControl]) {
            for (const skin of ["paper", "glass"]) {
                Theme.chooseSkin(skin)
                const holder = createTemporaryObject(component, testCase)
                const note = holder.note
                note.text = oneLineText
                waitForRendering(holder)
                metrics.font = note.look.tailFont
                const line = metrics.height + note.look.lineSpacing
                // The control and the gap above it.
                const below = holder.control ? holder.control.height + 6 : 0
                const padding = 2 * note.look.paddingV + below
                verify(note.height <= padding + 1.5 * line, skin + ": one line, " + note.height)
                const oneLine = note.height
                note.text = longText
                waitForRendering(holder)
                verify(note.height > oneLine + 0.5 * line, skin + ": a longer text wraps")
                // Ten short sentences take three or four lines at this
                // width; broken at every word they would take fifty.
                verify(note.height <= padding + 6 * line,
                       skin + ": a few lines, " + note.height)
            }
        }
    }

    function test_panes_float_apart_on_glass_and_share_a_rule_on_paper() {
        compare(gap.width, 12)
        verify(!gap.children[0].visible)
        Theme.chooseSkin("paper")
        compare(gap.width, 1)
        verify(gap.children[0].visible)
    }
}

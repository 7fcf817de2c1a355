import QtQuick
import QtTest
import RzTest
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "Labels"
    when: windowShown
    visible: true
    width: 400
    height: 300

    Column {
        spacing: 8
        SectionLabel {
            id: section
            label: "Needs review"
        }
        Kicker {
            id: kicker
            label: "Période"
            size: 9
            tracking: 1.5
        }
        Chip {
            id: chip
            label: "Receipt"
            tone: "amber"
        }
        Chip {
            id: longChip
            width: 60
            label: "A very long status that cannot fit"
        }
        Chip {
            id: markupChip
            label: "<b>Acme</b>"
        }
        Kbd {
            id: onGround
            key: "⌘K"
        }
        Kbd {
            id: onAccent
            key: "Ctrl+Enter"
            onAccent: true
        }
    }
    Text {
        id: plainBrackets
        text: "<b>Acme</b>"
        font: markupChip.look.font
        textFormat: Text.PlainText
    }

    function init() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
    }

    function test_paper_sets_captions_in_spaced_capitals_and_glass_keeps_their_case() {
        compare(section.text, "Needs review")
        compare(section.font.letterSpacing, 0)
        compare(kicker.text, "Période")
        Theme.chooseSkin("paper")
        compare(section.text, "NEEDS REVIEW")
        fuzzyCompare(section.font.letterSpacing, 1.2, 0.02)
        compare(section.font.family, Theme.fonts.monoFamily)
        compare(kicker.text, "PÉRIODE")
        fuzzyCompare(kicker.font.letterSpacing, 1.5, 0.02)
        compare(section.color, Theme.palette.textSecondary)
    }

    function test_arabic_captions_keep_their_letters_joined_and_stand_at_the_leading_edge() {
        Theme.chooseSkin("paper")
        kicker.label = "بحاجة إلى مراجعة"
        section.label = "التنقل"
        for (const label of [kicker, section]) {
            compare(label.text, label.label)
            compare(label.font.letterSpacing, 0)
            compare(label.font.family, Theme.fonts.sansFamily)
        }
        section.width = 300
        compare(section.effectiveHorizontalAlignment, Text.AlignLeft)
        section.LayoutMirroring.enabled = true
        compare(section.effectiveHorizontalAlignment, Text.AlignRight)
        compare(kicker.horizontalAlignment, Text.AlignLeft)

        section.LayoutMirroring.enabled = false
        section.width = Qt.binding(() => section.implicitWidth)
        kicker.label = "Période"
        section.label = "Needs review"
    }

    function test_a_section_label_is_announced_as_a_heading() {
        compare(section.Accessible.role, Accessible.Heading)
        compare(section.Accessible.name, "Needs review")
    }

    function test_chips_take_their_tone_and_the_skins_corners() {
        compare(chip.color, Theme.palette.checkGround)
        compare(chip.children[0].color, Theme.palette.check)
        compare(chip.radius, chip.height / 2)
        Theme.chooseSkin("paper")
        compare(chip.radius, 2)
        Theme.chooseAppearance("dark")
        compare(chip.color, Theme.palette.checkGround)
    }

    function test_a_long_chip_text_is_cut_on_one_line() {
        const text = longChip.children[0]
        verify(text.truncated)
        compare(text.lineCount, 1)
        compare(longChip.height, chip.height)
    }

    function test_a_chip_shows_markup_in_a_name_as_brackets() {
        compare(markupChip.children[0].textFormat, Text.PlainText)
        compare(markupChip.children[0].implicitWidth, plainBrackets.implicitWidth)
    }

    function test_key_hints_use_this_desktops_names_and_stay_silent() {
        compare(onGround.text, "Ctrl+K")
        compare(onGround.color, Theme.palette.textSecondary)
        compare(onGround.opacity, 1)
        compare(onAccent.color, Theme.palette.onPrimary)
        compare(onAccent.opacity, 0.7)
        verify(onGround.Accessible.ignored)
    }
}

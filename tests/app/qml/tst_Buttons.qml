import QtQuick
import QtTest
import RzTest
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "Buttons"
    when: windowShown
    visible: true
    width: 400
    height: 300

    PaperButton {
        id: primary
        x: 20
        y: 20
        kind: "primary"
        text: "Approve"
    }
    PaperButton {
        id: secondary
        x: 20
        y: 70
        text: "Skip"
    }
    UnderlineLink {
        id: link
        x: 200
        y: 20
        text: "Show all"
    }
    BarButton {
        id: bar
        x: 200
        y: 70
        text: "Import"
    }
    Hoverable {
        id: hoverable
        x: 200
        y: 150
        inset: 6
        cornerRadius: 3
        Text { text: "Hover me" }
    }
    Text {
        id: plainBrackets
        text: "<b>Acme</b>"
        font: primary.contentItem.font
        textFormat: Text.PlainText
    }
    SignalSpy {
        id: clicks
        target: primary
        signalName: "clicked"
    }

    function init() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        primary.enabled = true
        hoverable.enabled = true
        primary.text = "Approve"
        clicks.clear()
        mouseMove(testCase, 390, 290)
    }

    function test_corners_follow_the_skin_up_to_half_the_height() {
        compare(primary.background.look.radius, 14)
        Theme.chooseSkin("paper")
        compare(primary.background.look.radius, 3)
        compare(primary.height, 28)
    }

    function test_hovering_changes_the_face_and_shows_the_pointing_hand() {
        compare(primary.look.fill, Theme.palette.primary)
        verify(primary.look.gradient)
        mouseMove(primary, primary.width / 2, primary.height / 2)
        tryVerify(() => primary.hovered)
        compare(primary.look.fill, Theme.palette.primaryHover)
        verify(!primary.look.gradient)
        verify(primary.look.pointingHand)

        Theme.chooseSkin("paper")
        mouseMove(secondary, secondary.width / 2, secondary.height / 2)
        tryVerify(() => secondary.hovered)
        compare(secondary.look.fill, Theme.palette.selection)
        compare(secondary.look.border, Theme.palette.edgeStrong)
    }

    function test_a_disabled_button_fades_and_ignores_the_pointer() {
        primary.enabled = false
        mouseMove(primary, primary.width / 2, primary.height / 2)
        compare(primary.opacity, 0.35)
        compare(primary.look.fill, Theme.palette.primary)
        verify(!primary.look.pointingHand)
        mouseClick(primary)
        compare(clicks.count, 0)
    }

    function test_pressing_fades_buttons_and_text_controls() {
        mousePress(primary, 5, 5)
        compare(primary.opacity, 0.75)
        mouseRelease(primary, 5, 5)
        compare(primary.opacity, 1)
        compare(clicks.count, 1)

        mousePress(link, 2, 2)
        compare(link.opacity, 0.7)
        mouseRelease(link, 2, 2)
        compare(link.opacity, 1)
    }

    function test_the_keyboard_focuses_and_presses_a_button() {
        primary.forceActiveFocus(Qt.TabFocusReason)
        verify(primary.visualFocus)
        keyClick(Qt.Key_Space)
        compare(clicks.count, 1)
    }

    function test_links_are_underlined_only_on_paper() {
        compare(link.look.color, Theme.palette.link)
        verify(!link.look.underline)
        Theme.chooseSkin("paper")
        compare(link.look.color, Theme.palette.text)
        verify(link.look.underline)
        link.active = false
        compare(link.look.color, Theme.palette.textSecondary)
        verify(!link.look.underline)
        link.active = true
    }

    function test_a_paper_secondary_bar_button_is_text_and_a_glass_one_a_capsule() {
        verify(!bar.look.plainText)
        compare(bar.height, 30)
        compare(bar.face.radius, 15)
        compare(bar.face.fill, Theme.palette.field)
        Theme.chooseSkin("paper")
        verify(bar.look.plainText)
        mouseMove(bar, bar.width / 2, bar.height / 2)
        tryVerify(() => bar.hovered)
        verify(bar.look.plate.visible)
    }

    function test_the_hover_plate_shows_only_on_enabled_content() {
        mouseMove(hoverable, 5, 5)
        tryVerify(() => hoverable.hovered)
        verify(hoverable.look.visible)
        compare(hoverable.look.radius, 8)
        hoverable.enabled = false
        verify(!hoverable.look.visible)
    }

    function test_a_name_with_markup_shows_its_brackets() {
        primary.text = "<b>Acme</b>"
        compare(primary.contentItem.textFormat, Text.PlainText)
        compare(primary.contentItem.implicitWidth, plainBrackets.implicitWidth)
    }
}

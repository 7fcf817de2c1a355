import QtQuick
import QtTest
import RzTest
import Rizozazez
import TitleBar

// The main window's title bar over a model without a store: which controls
// each section shows, the search field's keys and reactions, the paper back
// control, the add-source menu, and pictures of the bar in both skins.
FrameTestCase {
    id: testCase
    name: "TitleBar"
    when: windowShown
    visible: true
    width: 1280
    height: 120

    Rectangle {
        id: frame
        width: 1280
        height: bar.implicitHeight
        color: Theme.palette.solidGround
        LayoutMirroring.enabled: Language.rightToLeft
        LayoutMirroring.childrenInherit: true

        TitleBar {
            id: bar
            anchors.fill: parent
        }
    }

    // A wordmark on its own, over a stand-in for the presenter.
    QtObject {
        id: accountantBar
        property string wordmarkLine: ""
    }
    Wordmark {
        id: accountantWordmark
        y: 200
        presenter: accountantBar
    }

    readonly property int review: 0
    readonly property int library: 1
    readonly property int ledger: 2
    readonly property int statistics: 3
    readonly property int handOver: 4
    readonly property int sources: 5

    function init() {
        AppModel.go(review)
        AppModel.documents.search = ""
        frame.forceActiveFocus()
        waitForRendering(frame)
    }

    function cleanup() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("system")
        AppModel.intake.addingMailbox = false
        AppModel.documents.search = ""
        AppModel.go(review)
    }

    function part(name) {
        return findChild(bar, name)
    }

    function input() {
        const slot = part("searchSlot")
        return slot && slot.item ? slot.item.input : null
    }

    function test_review_shows_the_search_field_add_document_and_hand_over() {
        verify(part("searchSlot").active)
        verify(part("addDocument").visible)
        verify(part("addDocument").enabled)
        verify(part("handOver").visible)
        verify(!part("sync").visible)
        compare(findChild(bar, "placeTitle").text, "Needs review")

        mouseClick(part("handOver"))
        compare(bar.presenter.placeTitle, "Hand to accountant")
        verify(!part("searchSlot").active)
        verify(part("sentLine").visible)
        compare(part("sentLine").text, "No bundles sent yet")
    }

    function test_typing_writes_the_search_and_return_runs_it() {
        const field = input()
        mouseClick(field)
        verify(field.activeFocus)
        verify(AppModel.searchFocused)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        compare(AppModel.documents.search, "ab")
        keyClick(Qt.Key_Return)
        // A search shows the library under the title "Search".
        tryCompare(bar.presenter, "placeTitle", "Search")
        // The field stays, with the text.
        compare(input().text, "ab")
    }

    function test_ctrl_k_focuses_the_field_only_while_it_shows() {
        AppModel.documents.search = "rent"
        const field = input()
        field.cursorPosition = 1
        verify(!field.activeFocus)
        keySequence("Ctrl+K")
        tryVerify(() => field.activeFocus)
        // Only focus: the caret stays where it was.
        compare(field.cursorPosition, 1)

        testCase.forceActiveFocus()
        AppModel.go(ledger)
        verify(!part("searchSlot").active)
        keySequence("Ctrl+K")
        verify(!AppModel.searchFocused)
    }

    function test_a_focus_request_puts_the_caret_after_the_text() {
        AppModel.documents.search = "stone bay"
        const field = input()
        field.cursorPosition = 0
        AppModel.documents.focusSearchRequest = AppModel.documents.focusSearchRequest + 1
        tryVerify(() => field.activeFocus)
        tryCompare(field, "cursorPosition", 9)
    }

    function test_the_filter_button_and_ctrl_alt_f_ask_for_the_filter_menu() {
        const before = AppModel.documents.addFilterRequest
        mouseClick(findChild(bar, "addFilter"))
        compare(AppModel.documents.addFilterRequest, before + 1)
        keySequence("Ctrl+Alt+F")
        compare(AppModel.documents.addFilterRequest, before + 2)
    }

    function test_paper_back_control_returns_to_review_keeping_the_search() {
        Theme.chooseSkin("paper")
        AppModel.go(statistics)
        AppModel.documents.search = "atlas"
        waitForRendering(frame)
        verify(part("back").visible)
        verify(!part("spanControl").visible)
        verify(findChild(bar, "wordmark").visible)
        verify(!findChild(bar, "glassTitle").visible)
        mouseClick(part("back"))
        compare(bar.presenter.placeTitle, "Needs review")
        compare(AppModel.documents.search, "atlas")
    }

    // Where the ink of a drawn chevron's middle row lies: below 0.5 for one
    // whose point is on its left, above for one pointing right.
    function pointOf(icon) {
        waitForRendering(frame)
        const picture = grabImage(frame)
        const origin = icon.mapToItem(frame, 0, 0)
        const y = Math.round(origin.y + icon.height / 2)
        const ground = frame.color
        let sum = 0
        let count = 0
        for (let x = Math.floor(origin.x); x < Math.ceil(origin.x + icon.width); ++x) {
            const c = picture.pixel(x, y)
            if (Math.abs(c.r - ground.r) + Math.abs(c.g - ground.g) + Math.abs(c.b - ground.b) > 0.3) {
                sum += x - origin.x
                ++count
            }
        }
        verify(count > 0, "the chevron has ink on its middle row")
        return sum / count / icon.width
    }

    function test_the_paper_back_chevron_points_back_in_the_reading_direction_data() {
        return [{tag: "english", language: "en", pointsLeft: true},
                {tag: "arabic", language: "ar", pointsLeft: false}]
    }

    function test_the_paper_back_chevron_points_back_in_the_reading_direction(data) {
        Theme.chooseSkin("paper")
        Language.chooseLanguage(data.language)
        AppModel.go(statistics)
        const point = pointOf(findChild(part("back"), "backChevron"))
        compare(point < 0.5, data.pointsLeft, "ink centre at " + point)
    }

    function test_sources_offer_the_mailbox_sheet_the_folder_chooser_and_sync() {
        AppModel.go(sources)
        waitForRendering(frame)
        verify(part("sync").visible)
        verify(part("sync").enabled)
        compare(part("sync").text, "Sync now")
        const add = part("addSource")
        verify(add.visible)
        mouseClick(add)
        const menu = findChild(add, "addSourceMenu")
        tryCompare(menu, "opened", true)
        verify(findChild(add, "addFolder").enabled)
        mouseClick(findChild(add, "addMailbox"))
        verify(AppModel.intake.addingMailbox)
    }

    function test_the_search_placeholder_shows_whole_in_every_language_and_skin_data() {
        const rows = []
        for (const skin of ["glass", "paper"]) {
            for (const language of ["en", "fr", "ar"]) {
                // The window's default and minimum widths.
                for (const width of [1280, 1180]) {
                    rows.push({ tag: skin + "-" + language + "-" + width, skin: skin,
                                language: language, width: width })
                }
            }
        }
        return rows
    }

    function test_the_search_placeholder_shows_whole_in_every_language_and_skin(data) {
        Theme.chooseSkin(data.skin)
        Language.chooseLanguage(data.language)
        frame.width = data.width
        waitForRendering(frame)
        const placeholder = findChild(bar, "searchPlaceholder")
        verify(placeholder.visible)
        verify(!placeholder.truncated, placeholder.text)
        // Never narrower than the skin's own width.
        verify(part("searchSlot").width >= (data.skin === "glass" ? 380 : 300))
        frame.width = 1280
    }

    function test_the_paper_wordmark_starts_at_the_bars_margin_data() {
        return [{ tag: "english", language: "en" }, { tag: "arabic", language: "ar" }]
    }

    function test_the_paper_wordmark_starts_at_the_bars_margin(data) {
        Theme.chooseSkin("paper")
        Language.chooseLanguage(data.language)
        waitForRendering(frame)
        const wordmark = findChild(bar, "wordmark")
        const leftEdge = wordmark.mapToItem(frame, 0, 0).x
        // Nothing is kept free for window buttons: the desktop draws them.
        if (Language.rightToLeft) {
            compare(leftEdge + wordmark.width, frame.width - bar.frame.margin)
        } else {
            compare(leftEdge, bar.frame.margin)
        }
    }

    function test_the_accountant_line_is_spaced_out_only_in_latin_data() {
        return [
            { tag: "latin", line: "ACCOUNTANT · SALMA", spaced: true },
            { tag: "arabic", line: "المحاسب · سلمى", spaced: false }
        ]
    }

    function test_the_accountant_line_is_spaced_out_only_in_latin(data) {
        Theme.chooseSkin("paper")
        accountantBar.wordmarkLine = data.line
        const line = findChild(accountantWordmark, "wordmarkLine")
        compare(line.text, data.line)
        if (data.spaced) {
            fuzzyCompare(line.font.letterSpacing, 0.8, 0.02)
            compare(line.font.family, Theme.fonts.monoFamily)
        } else {
            compare(line.font.letterSpacing, 0)
            compare(line.font.family, Theme.fonts.sansFamily)
        }
        accountantBar.wordmarkLine = ""
    }

    function test_every_text_of_the_bar_is_plain() {
        const seen = []
        function walk(item) {
            if (item instanceof Text) {
                seen.push(item)
                compare(item.textFormat, Text.PlainText, "text: " + item.text)
            }
            for (let i = 0; i < item.children.length; ++i) {
                walk(item.children[i])
            }
        }
        for (const section of [review, ledger, handOver, sources]) {
            AppModel.go(section)
            walk(bar)
        }
        verify(seen.length > 0)
    }

    function test_pictures_in_each_skin_data() {
        const rows = []
        for (const skin of ["glass", "paper"]) {
            for (const place of [["review", review], ["ledger", ledger],
                                 ["statistics", statistics], ["handover", handOver],
                                 ["sources", sources], ["payouts", 7], ["sign", 8]]) {
                rows.push({ tag: skin + "-" + place[0], skin: skin, section: place[1],
                            appearance: "light", language: "en" })
            }
            rows.push({ tag: skin + "-review-dark", skin: skin, section: review,
                        appearance: "dark", language: "en" })
        }
        rows.push({ tag: "glass-review-arabic", skin: "glass", section: review,
                    appearance: "light", language: "ar" })
        return rows
    }

    function test_pictures_in_each_skin(data) {
        Theme.chooseSkin(data.skin)
        Theme.chooseAppearance(data.appearance)
        Language.chooseLanguage(data.language)
        AppModel.go(data.section)
        compare(bar.height, data.skin === "glass" ? 54 : 56)
        waitForRendering(frame)
        const image = grabImage(frame)
        compare(image.width, frame.width)
        const file = testOutputFolder + "/titlebar-" + data.tag + ".png"
        image.save(file)
        compare(screenPictures.faults(file), "")
    }
}

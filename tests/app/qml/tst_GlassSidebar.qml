import QtQuick
import QtTest
import RzTest
import Rizozazez
import Kit

// The main sidebar over a model without a store: its places, the business
// card's menu and the Settings row, and pictures of it in both skins, light
// and dark, and right to left in Arabic.
FrameTestCase {
    id: testCase
    name: "GlassSidebar"
    when: windowShown
    visible: true
    width: 260
    height: 560

    Rectangle {
        id: frame
        width: sidebar.implicitWidth + 24
        height: 540
        color: Theme.palette.solidGround
        LayoutMirroring.enabled: Language.rightToLeft
        LayoutMirroring.childrenInherit: true

        GlassSidebar {
            id: sidebar
            x: 12
            y: 12
            height: parent.height - 24
            width: implicitWidth
        }
    }

    SignalSpy {
        id: settingsSpy
        target: sidebar
        signalName: "settingsRequested"
    }

    function cleanup() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("system")
        Sidebar.choose(0)
    }

    function placeRow(section) {
        return findChild(sidebar, "place" + section)
    }

    function test_places_keep_their_order_and_follow_the_chosen_section() {
        const titles = Sidebar.places.map(place => place.title)
        compare(titles, ["Needs review", "All documents", "Ledger", "Statistics", "Sources",
                         "Hand to accountant"])
        // Without a store: no review count, a zero document count, empty
        // period counts.
        compare(Sidebar.places.map(place => place.count), ["", "0", "", "", "", ""])

        const statistics = placeRow(3)
        verify(statistics)
        mouseClick(statistics)
        // The rows are made anew from the presenter's places.
        tryVerify(() => placeRow(3) && placeRow(3).selected)
        verify(!placeRow(0).selected)
        compare(Sidebar.places[3].selected, true)
    }

    function test_the_card_menu_offers_a_new_business_without_any_business() {
        const card = findChild(sidebar, "businessCard")
        compare(findChild(card, "initials").text, "")
        compare(card.Accessible.name, "Switch business, ")
        mouseClick(card)
        const menu = findChild(card, "businessMenu")
        tryCompare(menu, "opened", true)
        compare(menu.count, 2) // the divider and New business…
        const item = findChild(card, "newBusiness")
        mouseClick(item)
        verify(sidebar.addingBusiness)
    }

    function test_the_settings_row_asks_for_the_settings() {
        settingsSpy.clear()
        mouseClick(findChild(sidebar, "settingsRow"))
        compare(settingsSpy.count, 1)
    }

    function test_the_filter_groups_scroll_within_their_room_with_a_mark_showing_it() {
        const scroll = findChild(sidebar, "filters")
        const view = scroll.contentItem
        const mark = findChild(sidebar, "filtersScrollMark")
        verify(scroll.clip)
        tryVerify(() => view.contentHeight > 0)
        // Room enough: no mark.
        sidebar.height += view.contentHeight - scroll.height + 20
        tryVerify(() => view.contentHeight <= view.height)
        verify(!mark.contentItem.visible)

        // Half the room the groups need, as in a window at its minimum size.
        sidebar.height -= scroll.height - view.contentHeight / 2
        tryVerify(() => view.contentHeight > view.height + 10)
        verify(mark.contentItem.visible)
        compare(view.contentY, 0)
        mouseWheel(scroll, scroll.width / 2, scroll.height / 2, 0, -2400)
        // The last group comes into sight at the bottom of the room.
        tryVerify(() => Math.abs(view.contentY - (view.contentHeight - view.height)) < 1)
        verify(mark.contentItem.y > 0)

        sidebar.height = Qt.binding(() => frame.height - 24)
        view.contentY = 0
    }

    function test_pictures_in_each_skin_appearance_and_direction_data() {
        return [
            { tag: "glass-light", skin: "glass", appearance: "light", language: "en" },
            { tag: "glass-dark", skin: "glass", appearance: "dark", language: "en" },
            { tag: "paper-light", skin: "paper", appearance: "light", language: "en" },
            { tag: "paper-dark", skin: "paper", appearance: "dark", language: "en" },
            { tag: "glass-light-arabic", skin: "glass", appearance: "light", language: "ar" },
            { tag: "paper-dark-arabic", skin: "paper", appearance: "dark", language: "ar" },
            { tag: "glass-light-french", skin: "glass", appearance: "light", language: "fr" },
            { tag: "paper-dark-french", skin: "paper", appearance: "dark", language: "fr" }
        ]
    }

    function test_pictures_in_each_skin_appearance_and_direction(data) {
        Theme.chooseSkin(data.skin)
        Theme.chooseAppearance(data.appearance)
        Language.chooseLanguage(data.language)
        compare(Language.rightToLeft, data.language === "ar")
        waitForRendering(frame)
        const image = grabImage(frame)
        compare(image.width, frame.width)
        const file = testOutputFolder + "/sidebar-" + data.tag + ".png"
        image.save(file)
        compare(screenPictures.faults(file), "")
    }
}

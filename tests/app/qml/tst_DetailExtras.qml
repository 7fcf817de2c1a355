import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Detail

// The detail header's checks chip over a document of the sample business in
// review: the count, the list under it, a check that opens its field for
// editing, one that only marks its field, and one that names no field.
FrameTestCase {
    id: testCase
    name: "DetailExtras"
    when: windowShown
    visible: true
    width: 760
    height: 820

    Component {
        id: paneComponent
        Rectangle {
            id: ground
            property alias detail: pane
            property string documentID
            width: testCase.width
            height: testCase.height
            color: Theme.palette.panelDetail
            LayoutMirroring.enabled: Language.rightToLeft
            LayoutMirroring.childrenInherit: true
            DocumentDetail {
                id: pane
                anchors.fill: parent
                documentID: ground.documentID
                showPage: false
            }
        }
    }

    readonly property string reasons: JSON.stringify([
        { code: "SUM_MISMATCH", text: "Net and VAT don't add up to the total", field: "total" },
        { code: "VENDOR_NEW", text: "First document from this vendor", field: "vendor" },
        { code: "NO_DUE_DATE", text: "No due date found" },
        { code: "POSSIBLE_DUPLICATE", text: "Looks like a copy of another document" }
    ])

    property var ground: null
    property var detail: null
    property var chip: null
    property string documentID

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        documentID = TestSample.firstQueuedPdf()
        TestSample.setReasons(documentID, reasons)
        ground = createTemporaryObject(paneComponent, testCase, { documentID: documentID })
        verify(ground)
        detail = ground.detail
        chip = findChild(detail, "checksChip")
        verify(chip, "the header places the chip")
        waitForRendering(ground)
    }

    function cleanup() {
        AppModel.editing = false
        ground = null
        detail = null
        chip = null
        Theme.chooseSkin("glass")
        Language.chooseLanguage("system")
        TestSample.close()
    }

    function popover() {
        return findChild(chip, "checksPopover")
    }

    function check(index) {
        return findChild(popover().contentItem, "check_" + index)
    }

    function openList() {
        mouseClick(chip)
        verify(detail.showingChecks)
        tryVerify(() => popover().opened, patience, "the list opens under the chip")
        waitForRendering(ground)
    }

    // The duplicate is a notice of its own: the chip counts the other three,
    // and the list shows them in order.
    function test_the_chip_counts_what_the_notices_leave() {
        verify(chip.visible)
        compare(findChild(chip, "checksCount").text, "3 to check")
        openList()
        compare(check(0).Accessible.name, "Net and VAT don't add up to the total")
        compare(check(1).Accessible.name, "First document from this vendor")
        compare(check(2).Accessible.name, "No due date found")
        verify(!check(3))
        mouseClick(chip)
        verify(!detail.showingChecks)
        tryVerify(() => !popover().visible)
    }

    // A check on the total closes the list, marks the total, starts the
    // editing mode and puts the cursor in the total's editor.
    function test_a_field_check_opens_its_editor() {
        openList()
        mouseClick(check(0))
        verify(!detail.showingChecks)
        tryVerify(() => !popover().visible)
        compare(detail.hoveredField, "total")
        verify(AppModel.editing)
        compare(detail.focusedField, "total")
        tryVerify(() => findChild(detail, "editor_total").activeFocus, patience,
                  "the total's editor has the keyboard")
    }

    // A check on the vendor only marks it; one without a field cannot be
    // clicked and leaves the list open.
    function test_other_checks_mark_or_do_nothing() {
        openList()
        verify(!check(2).enabled)
        mouseClick(check(2))
        verify(detail.showingChecks)
        verify(popover().opened)

        mouseClick(check(1))
        verify(!detail.showingChecks)
        compare(detail.hoveredField, "vendor")
        verify(!AppModel.editing)
        compare(detail.focusedField, undefined)
    }

    // When the reasons are settled the chip and its open list go.
    function test_the_chip_goes_with_the_last_check() {
        openList()
        TestSample.setReasons(documentID, JSON.stringify([
            { code: "POSSIBLE_DUPLICATE", text: "Looks like a copy of another document" }]))
        tryVerify(() => !chip.visible)
        tryVerify(() => !popover().visible)
        tryVerify(() => !detail.showingChecks)
    }
}

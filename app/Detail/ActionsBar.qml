import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Detail
import Kit

// The foot of the fields column: the review decisions (Approve, Edit, a
// Reject menu), the document links row and a keyboard hint, on one, two or
// three rows as the width allows; behind it the pane's single keys. The bar
// keeps no state: what shows and which keys answer follow the document and
// the model.
Item {
    id: bar

    required property var fields
    required property Item detail
    // The fields column: its editing mode starts and saves there.
    property Item column: null
    readonly property alias actions: presenter

    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property real buttonsWidth: buttons.naturalWidth
    // One row spaces the links by 10, the lower rows by 14: try one row with
    // the narrower links first. Neither try reads the spacing it decides.
    readonly property int arrangement: {
        const single = presenter.arrangement(width, buttonsWidth, linksWidthAt(10), hintWidth)
        return single === 1 ? 1 : presenter.arrangement(width, buttonsWidth, linksWidthAt(14),
                                                        hintWidth)
    }
    // The hint's width on one line, measured apart from the hint itself,
    // whose wrapping follows the width it is given.
    readonly property real hintWidth: Math.ceil(hintMetrics.advanceWidth) + 1
    readonly property real linksWidth: linksWidthAt(arrangement === 1 ? 10 : 14)

    function linksWidthAt(gap) {
        return links.visible ? links.widthAt(gap) : 0
    }
    readonly property real buttonsHeight: buttonsWidth > 0 ? buttons.implicitHeight : 0
    readonly property real linksHeight: linksWidth > 0 ? links.implicitHeight : 0
    readonly property real firstRow: arrangement === 1
                                     ? Math.max(buttonsHeight, linksHeight, hint.implicitHeight)
                                     : buttonsHeight
    readonly property real secondRow: arrangement === 2 ? Math.max(linksHeight, hint.implicitHeight)
                                                        : linksHeight
    readonly property real linksTop: arrangement === 1 ? 4 + (firstRow - linksHeight) / 2
                                                       : 4 + firstRow + (firstRow > 0 ? 8 : 0)
                                                         + (arrangement === 2 ? (secondRow - linksHeight) / 2 : 0)

    implicitHeight: {
        if (arrangement === 1)
            return 4 + firstRow
        if (arrangement === 2)
            return 4 + firstRow + (firstRow > 0 ? 8 : 0) + secondRow
        return 4 + firstRow + (firstRow > 0 ? 8 : 0) + (linksHeight > 0 ? linksHeight + 8 : 0)
                + hint.implicitHeight
    }
    visible: presenter.found

    // Left-to-right x of a part, turned round in a mirrored layout.
    function placed(x, w) {
        return mirrored ? width - x - w : x
    }

    DetailActions {
        id: presenter
        model: AppModel
        documentID: bar.detail.documentID
        onEditPressed: bar.toggleEditing()
        onPagePressed: bar.detail.togglePage()
    }

    function toggleEditing() {
        if (!bar.column)
            return
        if (presenter.editing)
            bar.column.saveAll()
        else
            bar.column.startEditing()
    }

    // On one line while the column is wide enough for them, else the last
    // go on a second line rather than under the page beside.
    Flow {
        id: buttons
        objectName: "reviewButtons"
        readonly property real naturalWidth: {
            let sum = 0
            let shown = 0
            for (const button of [approve, editButton, rejectButton]) {
                if (button.visible) {
                    sum += button.implicitWidth
                    ++shown
                }
            }
            return sum + Math.max(0, shown - 1) * spacing
        }
        spacing: 10
        width: Math.min(naturalWidth, bar.width)
        x: bar.placed(0, width)
        y: 4 + (bar.firstRow - bar.buttonsHeight) / 2

        ReviewButton {
            id: approve
            objectName: "approveButton"
            // The first-review tutorial points here.
            readonly property string coachAnchor: "approve"
            visible: presenter.showsApprove
            kind: "primary"
            text: Texts.l("Approve")
            key: "A"
            onClicked: presenter.approve()
        }
        ReviewButton {
            id: editButton
            objectName: "editButton"
            visible: presenter.showsEdit
            text: presenter.editing ? Texts.l("Done") : Texts.l("Edit")
            key: presenter.editing ? "↩" : "E"
            onClicked: bar.toggleEditing()
        }
        ReviewButton {
            id: rejectButton
            objectName: "rejectButton"
            visible: presenter.showsReject
            text: Texts.l("Reject")
            key: "R"
            chevron: true
            Accessible.role: Accessible.ButtonMenu
            onClicked: rejectMenu.openUnder(rejectButton)

            ThemedMenu {
                id: rejectMenu
                objectName: "rejectMenu"

                ThemedMenuItem {
                    objectName: "rejectWithReason"
                    text: Texts.l("Reject…")
                    onTriggered: presenter.reject()
                }
                ThemedMenuItem {
                    objectName: "notADocument"
                    text: Texts.l("Not a document")
                    onTriggered: presenter.notADocument()
                }
            }
        }
    }

    LinksRow {
        id: links
        objectName: "linksRow"
        fields: bar.fields
        detail: bar.detail
        spacing: bar.arrangement === 1 ? 10 : 14
        readonly property real offset: bar.arrangement === 1
                                     ? bar.buttonsWidth + (bar.buttonsWidth > 0 ? 10 : 0) + 4 : 0
        // A line of its own when the pane is too narrow for the links and
        // the hint; wrapped when too narrow for the links alone.
        width: Math.min(naturalWidth, bar.width - offset)
        x: bar.placed(offset, width)
        y: bar.linksTop
    }

    Text {
        id: hint
        objectName: "keyHint"
        text: presenter.hint
        font: Theme.fonts.mono(10)
        color: Theme.palette.textSecondary
        textFormat: Text.PlainText
        // On a row of its own, a hint longer than the row goes on over a
        // second line (between two hints) rather than losing its end.
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        width: Math.min(bar.hintWidth, bar.width)
        // Key letters read left to right in every language.
        LayoutMirroring.enabled: false
        Accessible.ignored: true
        x: bar.arrangement === 3 ? bar.placed(0, width) : bar.placed(bar.width - width, width)
        y: {
            if (bar.arrangement === 1)
                return 4 + (bar.firstRow - implicitHeight) / 2
            const second = 4 + bar.firstRow + (bar.firstRow > 0 ? 8 : 0)
            if (bar.arrangement === 2)
                return second + (bar.secondRow - implicitHeight) / 2
            return second + (bar.linksHeight > 0 ? bar.linksHeight + 8 : 0)
        }
    }

    TextMetrics {
        id: hintMetrics
        font: hint.font
        text: hint.text
    }

    // The single keys: live only while no field is edited and no search,
    // picker, reject sheet or Quick Look has the keyboard.
    Repeater {
        model: presenter.keys
        delegate: Item {
            required property var modelData
            Shortcut {
                sequences: modelData.sequences
                onActivated: presenter.press(modelData.key)
            }
        }
    }
}

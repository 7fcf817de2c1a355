import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Documents
import Rizozazez.Detail
import Kit
import Detail

// Settles a possible duplicate: both originals side by side (scrolling
// together) with their origins, the compared fields marked same or
// different, which original survives a merge and which of the other's values
// to take over, and the three ways to settle the pair (keys 1, 2, 3). The
// sheet keeps the comparison it opened on; settling goes through the model,
// which closes the sheet on success. Cancel and Escape close it without
// settling anything.
FocusScope {
    id: sheet

    objectName: "compareSheet"

    // The chosen survivor's id (empty until the sheet shows) and the fields
    // of the other document's values to take over.
    property string survivor: ""
    property var useValues: []

    // The sheet closed without settling: the window takes it away.
    signal dismissed()

    readonly property CompareSheetPresenter pair: CompareSheetPresenter {
        model: AppModel
    }
    readonly property ScrollSync sync: ScrollSync {}
    // Read afresh whenever the survivor or the books change.
    readonly property var offers: (AppModel.revision, sheet.pair.offers(sheet.survivor))

    function settle(action) {
        pair.settle(action, survivor, useValues)
    }
    function toggle(field) {
        const values = useValues.slice()
        const at = values.indexOf(field)
        if (at >= 0)
            values.splice(at, 1)
        else
            values.push(field)
        useValues = values
    }

    implicitWidth: 920
    implicitHeight: Math.max(780, column.implicitHeight + 40)
    Component.onCompleted: survivor = pair.defaultSurvivor

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onPressed: event => {
        const index = [Qt.Key_1, Qt.Key_2, Qt.Key_3].indexOf(event.key)
        if (index < 0 || event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        event.accepted = true
        sheet.settle(sheet.pair.actions[index].action)
    }

    PopupCard {
        anchors.fill: parent
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        // Scrolls only when even the sides at their least leave too little
        // room (the column counts them at their preferred 300).
        contentHeight: Math.max(height, column.implicitHeight - (300 - 180) + 40)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 20
            y: 20
            width: scroller.width - 40
            height: scroller.contentHeight - 40
            spacing: 14

            // The header: title, strength and note, the reason.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                RowLayout {
                    spacing: 8

                    Text {
                        objectName: "compareTitle"
                        text: Texts.l("Possible duplicate")
                        textFormat: Text.PlainText
                        font: Theme.fonts.serifText(26)
                        color: Theme.palette.text
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    // Chips in a row, not a layout: they come and go with the pair shown.
                    Row {
                        spacing: 8
                        visible: chips.count > 0

                        Repeater {
                            id: chips
                            model: (Language.code, sheet.pair.chips)

                            Chip {
                                required property var modelData

                                objectName: "compareChip"
                                width: Math.ceil(implicitWidth)
                                height: Math.ceil(implicitHeight)
                                label: modelData.text
                                tone: modelData.tone
                            }
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: sheet.pair.reasonText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.textSecondary
                }
            }

            // The two sides take the height the rest leaves: at least 300
            // where the window has room, less in a short window so that the
            // choices and buttons stay in view.
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 180
                Layout.preferredHeight: 300
                spacing: 14

                CompareSide {
                    objectName: "thisSide"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    title: Texts.l("This one")
                    documentID: sheet.pair.thisID
                    origins: sheet.pair.thisOrigins
                    sync: sheet.sync
                }
                CompareSide {
                    objectName: "thatSide"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    title: Texts.l("Already in your library")
                    documentID: sheet.pair.thatID
                    origins: sheet.pair.thatOrigins
                    sync: sheet.sync
                }
            }

            // The compared fields.
            CompareTable {
                Layout.fillWidth: true
                rows: (Language.code, sheet.pair.rows)
            }

            Rule {
                Layout.fillWidth: true
            }

            // Which original survives a merge, and what it takes over.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8

                RowLayout {
                    spacing: 10

                    Text {
                        text: Texts.l("Best original")
                        textFormat: Text.PlainText
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.textSecondary
                    }
                    // Choices in a row, not a layout: they come and go with the pair shown.
                    Row {
                        spacing: 10
                        visible: survivorChoices.count > 0

                        Repeater {
                            id: survivorChoices
                            model: (Language.code, sheet.pair.survivorOptions)

                            RadioChoice {
                                required property var modelData

                                objectName: "survivor_" + modelData.documentID
                                width: Math.ceil(implicitWidth)
                                height: Math.ceil(implicitHeight)
                                text: modelData.text
                                checked: sheet.survivor === modelData.documentID
                                enabled: !sheet.pair.survivorFixed
                                onChosen: sheet.survivor = modelData.documentID
                            }
                        }
                    }
                }
                Text {
                    objectName: "fixedNote"
                    Layout.fillWidth: true
                    visible: sheet.pair.survivorFixed
                    text: (Language.code, sheet.pair.fixedNote)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.textSecondary
                }
                RowLayout {
                    objectName: "offersRow"
                    visible: sheet.survivor !== "" && sheet.offers.length > 0
                    spacing: 6

                    Text {
                        text: Texts.l("Also use:")
                        textFormat: Text.PlainText
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.textSecondary
                    }
                    // Buttons in a row, not a layout: they come and go with the pair shown.
                    Row {
                        spacing: 6
                        visible: offerButtons.count > 0

                        Repeater {
                            id: offerButtons
                            model: sheet.offers

                            Hoverable {
                                id: offer

                                required property var modelData

                                inset: 2
                                cornerRadius: 3
                                implicitWidth: toggleButton.implicitWidth
                                implicitHeight: toggleButton.implicitHeight
                                width: Math.ceil(implicitWidth)
                                height: Math.ceil(implicitHeight)

                                PaperButton {
                                    id: toggleButton

                                    objectName: "offer_" + offer.modelData.field
                                    kind: checked ? "accent" : "secondary"
                                    buttonHeight: 26
                                    checkable: true
                                    checked: sheet.useValues.indexOf(offer.modelData.field) >= 0
                                    text: offer.modelData.title
                                    onToggled: sheet.toggle(offer.modelData.field)
                                    ToolTip.visible: hovered
                                    ToolTip.delay: 800
                                    ToolTip.text: offer.modelData.help
                                }
                            }
                        }
                    }
                }
            }

            // The three ways to settle the pair, then Cancel.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                // Buttons in a row, not a layout: they come and go with the pair shown.
                Row {
                    spacing: 10
                    visible: actionButtons.count > 0

                    Repeater {
                        id: actionButtons
                        model: (Language.code, sheet.pair.actions)

                        PaperButton {
                            required property var modelData

                            objectName: "action" + modelData.key
                            width: Math.ceil(implicitWidth)
                            height: Math.ceil(implicitHeight)
                            kind: modelData.prominent ? "accent" : "secondary"
                            buttonHeight: 30
                            text: modelData.title
                            onClicked: sheet.settle(modelData.action)
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                PaperButton {
                    objectName: "cancelButton"
                    kind: "secondary"
                    buttonHeight: 30
                    text: Texts.l("Cancel")
                    onClicked: sheet.dismissed()
                }
            }
        }
    }
}

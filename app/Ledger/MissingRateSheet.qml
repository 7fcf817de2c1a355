import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Ledger
import Kit

// Asks for the one exchange rate no published rate covers: it opens filled
// with the nearest rate the store knows, links to the bank that publishes
// the base currency's rates, and saves in the rate book or, when asked, on
// the document alone. A failed save keeps the sheet open with the model's
// sentence; Escape and Cancel store nothing.
FocusScope {
    id: sheet

    objectName: "missingRateSheet"

    // The sheet was cancelled or saved: the window takes it away.
    signal dismissed()

    readonly property RateSheetPresenter rate: RateSheetPresenter {
        model: AppModel
    }
    // The sentence of the last failed save; typing leaves it.
    property string problem

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 56

    Keys.onEscapePressed: sheet.cancel()
    Keys.onReturnPressed: if (saveButton.enabled) sheet.save()
    Keys.onEnterPressed: if (saveButton.enabled) sheet.save()

    function save() {
        problem = rate.save(field.text, only.checked)
        if (problem === "")
            sheet.dismissed()
    }
    function cancel() {
        rate.cancel()
        sheet.dismissed()
    }

    readonly property OfferedText offered: OfferedText {
        input: field
        offered: sheet.rate.startValue
    }

    // The field opens with the nearest known rate, ready to confirm.
    Component.onCompleted: {
        if (field.text === "" && rate.startValue !== "")
            offered.start()
        field.forceActiveFocus()
    }

    // The sheet's card is opaque in both skins: on glass the window's own
    // ground is translucent and would let the table print through.
    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 16

        Kicker {
            objectName: "rateKicker"
            Layout.fillWidth: true
            label: (Language.code, sheet.rate.kicker)
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "rateTitle"
            Layout.fillWidth: true
            text: (Language.code, sheet.rate.title)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "rateExplanation"
            Layout.fillWidth: true
            text: (Language.code, sheet.rate.explanation)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.2
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "rateLastFailure"
            Layout.fillWidth: true
            visible: text !== ""
            text: (Language.code, sheet.rate.lastFailure)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        RowLayout {
            spacing: 10
            // A rate reads left to right in every language.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            Text {
                text: sheet.rate.valueLead
                textFormat: Text.PlainText
                font: Theme.fonts.mono(13)
                color: Theme.palette.text
            }
            PaperField {
                id: field
                objectName: "rateField"
                Layout.preferredWidth: 150
                tracksFocus: true
                compact: false
                font: Theme.fonts.mono(13)
                placeholderText: sheet.rate.placeholder
                horizontalAlignment: TextInput.AlignLeft
                // The field opens with the nearest rate: typing replaces it
                // rather than adding to it.
                onActiveFocusChanged: if (activeFocus) selectAll()
                onAccepted: sheet.save()
            }
            Text {
                text: sheet.rate.baseCode
                textFormat: Text.PlainText
                font: Theme.fonts.mono(13)
                color: Theme.palette.text
            }
        }
        Text {
            objectName: "rateNearest"
            Layout.fillWidth: true
            visible: text !== ""
            text: (Language.code, sheet.rate.nearestLine)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        UnderlineLink {
            objectName: "rateLink"
            text: (Language.code, sheet.rate.linkText)
            onClicked: sheet.rate.openLink()
        }
        Hoverable {
            objectName: "rateOnlyThis"
            visible: sheet.rate.hasDocument
            Layout.fillWidth: true
            inset: 4
            cornerRadius: 3
            implicitHeight: only.implicitHeight

            T.CheckBox {
                id: only
                objectName: "rateOnlyThisBox"
                width: parent.width
                spacing: 8
                text: (Language.code, Texts.l("Only for this document: the rate printed on it, or the one your bank charged"))
                implicitHeight: Math.max(onlyLabel.implicitHeight, box.height)
                indicator: Rectangle {
                    id: box
                    x: only.mirrored ? only.width - width : 0
                    y: (only.height - height) / 2
                    width: 14
                    height: 14
                    radius: 3
                    color: only.checked ? Theme.palette.controlTint : "transparent"
                    border.width: 1
                    border.color: only.checked ? Theme.palette.controlTint : Theme.palette.textSecondary
                    Icon {
                        anchors.centerIn: parent
                        visible: only.checked
                        name: "checkmark"
                        size: 10
                        color: Theme.palette.onCurrent
                    }
                }
                contentItem: Text {
                    id: onlyLabel
                    leftPadding: only.mirrored ? 0 : box.width + only.spacing
                    rightPadding: only.mirrored ? box.width + only.spacing : 0
                    text: only.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
            }
        }
        Text {
            objectName: "rateProblem"
            Layout.fillWidth: true
            visible: sheet.problem !== ""
            text: sheet.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.check
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "rateCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.cancel()
            }
            PaperButton {
                id: saveButton
                objectName: "rateSave"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, sheet.rate.saveTitle)
                enabled: field.text.replace(/^[ \t]+|[ \t]+$/g, "") !== ""
                onClicked: sheet.save()
            }
        }
    }
}

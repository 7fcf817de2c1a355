import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Business
import Kit

// The sheet that adds a business to the store and makes it the active one.
// Made anew each time it opens, so it starts at Morocco, its dirham, VAT
// registered and an empty name; a refusal stays shown above the buttons
// with everything as typed.
FocusScope {
    id: sheet

    objectName: "newBusinessSheet"

    signal dismissed()

    readonly property NewBusinessForm form: NewBusinessForm {
        model: AppModel
    }

    function addNow() {
        if (form.canAdd && form.add())
            sheet.dismissed()
    }

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.addNow()
    Keys.onEnterPressed: sheet.addNow()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 14

        Kicker {
            label: (Language.code, Texts.l("New business · same store"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "newBusinessTitle"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Another business"))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Its own currency, categories, sources and ledger, in the same store: one backup, one recovery key. Switch between them at the top of the sidebar."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize > 0 ? font.pixelSize + 6 : 18
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        PaperField {
            objectName: "businessNameField"
            Layout.fillWidth: true
            focus: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(14)
            placeholderText: (Language.code, Texts.l("Business name, e.g. Stone Bay Labs"))
            text: sheet.form.name
            onTextEdited: sheet.form.name = text
            onAccepted: sheet.addNow()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            PaperPicker {
                objectName: "countryPicker"
                title: (Language.code, Texts.l("Country"))
                options: sheet.form.countries
                selection: sheet.form.country
                onActivated: value => {
                    sheet.form.country = value
                    selection = Qt.binding(() => sheet.form.country)
                }
            }
            PaperPicker {
                objectName: "currencyPicker"
                title: (Language.code, Texts.l("Currency"))
                mono: true
                options: sheet.form.currencies
                selection: sheet.form.currency
                onActivated: value => {
                    sheet.form.currency = value
                    selection = Qt.binding(() => sheet.form.currency)
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
        BusinessCheckBox {
            objectName: "vatRegistered"
            text: (Language.code, Texts.l("VAT registered"))
            checked: sheet.form.vat
            onToggled: on => sheet.form.vat = on
        }
        PaperField {
            objectName: "vatNumberField"
            visible: sheet.form.vat
            Layout.fillWidth: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(14)
            placeholderText: (Language.code, sheet.form.numberPlaceholder)
            text: sheet.form.vatNumber
            onTextEdited: sheet.form.vatNumber = text
            onAccepted: sheet.addNow()
        }
        Text {
            objectName: "newBusinessProblem"
            visible: sheet.form.problem !== ""
            Layout.fillWidth: true
            text: sheet.form.problem
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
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
                objectName: "newBusinessCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "addBusiness"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.form.canAdd
                text: (Language.code, Texts.l("Add business"))
                onClicked: sheet.addNow()
            }
        }
    }
}

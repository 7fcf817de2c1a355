import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit
import Business as BusinessViews

// The business step: whose paperwork this is, and the store made for it.
// "Create the store" makes the encrypted store, attaches it and moves on to
// the recovery key; a failure stays under the form until the next attempt.
ColumnLayout {
    id: step

    property QtObject frame

    objectName: "businessStep"
    spacing: 0

    readonly property BusinessStepForm form: BusinessStepForm {
        model: AppModel
        frame: step.frame
    }

    function createNow() {
        if (form.canCreate)
            form.create()
    }

    StepHeader {
        kicker: (Language.code, Texts.l("Step 1 · Your business"))
        title: (Language.code, Texts.l("Whose paperwork is this?"))
        text: (Language.code, Texts.l("The name goes on the cover sheet your accountant receives. Amounts in other currencies are converted to your base currency."))
    }
    FieldRow {
        label: (Language.code, Texts.l("Business name"))

        PaperField {
            objectName: "businessNameField"
            focus: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: (Language.code, Texts.l("e.g. Stone Bay"))
            text: step.form.name
            onTextEdited: step.form.name = text
        }
    }
    FieldRow {
        label: (Language.code, Texts.l("Country"))

        PaperPicker {
            objectName: "countryPicker"
            title: (Language.code, Texts.l("Country"))
            options: (Language.code, step.form.countries)
            selection: step.form.country
            onActivated: value => {
                step.form.country = value
                selection = Qt.binding(() => step.form.country)
            }
        }
    }
    FieldRow {
        label: (Language.code, Texts.l("Base currency"))

        PaperPicker {
            objectName: "currencyPicker"
            title: (Language.code, Texts.l("Base currency"))
            mono: true
            options: step.form.currencies
            selection: step.form.currency
            onActivated: value => {
                step.form.currency = value
                selection = Qt.binding(() => step.form.currency)
            }
        }
    }
    FieldRow {
        label: (Language.code, Texts.l("VAT registered"))

        BusinessViews.BusinessCheckBox {
            objectName: "vatRegistered"
            text: step.form.vat ? (Language.code, Texts.l("Yes — the country's VAT rates are used"))
                                : (Language.code, Texts.l("No"))
            checked: step.form.vat
            onToggled: on => step.form.vat = on
        }
    }
    FieldRow {
        objectName: "vatNumberRow"
        visible: step.form.vat
        label: (Language.code, step.form.numberLabel)

        PaperField {
            objectName: "vatNumberField"
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: (Language.code, step.form.numberPlaceholder)
            text: step.form.vatNumber
            onTextEdited: step.form.vatNumber = text
        }
    }
    UnderlineLink {
        objectName: "moreOptionsLink"
        Layout.topMargin: 14
        active: false
        text: step.form.more ? (Language.code, Texts.l("Fewer options"))
                             : (Language.code, Texts.l("More options"))
        onClicked: step.form.more = !step.form.more
    }
    FieldRow {
        objectName: "legalNameRow"
        visible: step.form.more
        label: (Language.code, Texts.l("Legal name"))

        PaperField {
            objectName: "legalNameField"
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: (Language.code, Texts.l("e.g. Stone Bay SARL"))
            text: step.form.legalName
            onTextEdited: step.form.legalName = text
        }
    }
    FieldRow {
        objectName: "fiscalStartRow"
        visible: step.form.more
        label: (Language.code, Texts.l("Fiscal year starts"))

        PaperPicker {
            objectName: "fiscalStartPicker"
            title: (Language.code, Texts.l("Fiscal year starts"))
            options: (Language.code, step.form.months)
            selection: step.form.fiscalStart
            onActivated: value => {
                step.form.fiscalStart = value
                selection = Qt.binding(() => step.form.fiscalStart)
            }
        }
    }
    FieldRow {
        objectName: "storeParentRow"
        visible: step.form.more
        label: (Language.code, Texts.l("Keep the store in"))

        RowLayout {
            spacing: 10

            Text {
                objectName: "storeParentText"
                Layout.fillWidth: true
                text: step.form.parentText
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.mono(11)
                color: Theme.palette.text
            }
            UnderlineLink {
                objectName: "chooseParentLink"
                active: true
                text: (Language.code, Texts.l("Change…"))
                onClicked: step.form.choose()
            }
        }
    }
    WarningNote {
        objectName: "businessStepError"
        visible: step.form.error !== ""
        Layout.fillWidth: true
        Layout.topMargin: 16
        text: step.form.error
    }
    Footer {
        showsBack: true
        primaryText: (Language.code, Texts.l("Create the store"))
        primaryEnabled: step.form.canCreate
        onBack: step.frame.back()
        onPrimary: step.createNow()
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Business
import Kit
import Business
import Email

// The settings window's business pane: what goes on the cover sheet and who
// the accountant is, kept here until "Save changes"; how income is booked
// and the accountant's language and mail, written as soon as they are
// chosen; then the businesses' lifecycle.
Item {
    id: pane

    objectName: "businessPane"

    readonly property BusinessSettings form: BusinessSettings {
        model: AppModel
    }
    property bool addingBusiness: false

    // Runs whenever the pane comes into view; a pane made anew reads on
    // being handed the model.
    onVisibleChanged: if (visible) form.load()

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 32
            y: 28
            width: scroller.width - 64
            spacing: 0

            SettingsHeader {
                Layout.fillWidth: true
                title: (Language.code, Texts.l("Business"))
                text: (Language.code, Texts.l("What goes on the cover sheet your accountant receives. Changes are kept in the history."))
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Business name"))

                BusinessFormField {
                    form: pane.form
                    objectName: "businessNameField"
                    field: "name"
                    placeholderText: (Language.code, Texts.l("e.g. Stone Bay"))
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Legal name"))
                note: (Language.code, Texts.l("Printed on cover sheets."))

                BusinessFormField {
                    form: pane.form
                    objectName: "legalNameField"
                    field: "legalName"
                    placeholderText: (Language.code, Texts.l("e.g. Stone Bay SARL"))
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Country"))
                note: form.countryNote

                PaperPicker {
                    objectName: "businessCountryPicker"
                    title: (Language.code, Texts.l("Country"))
                    options: pane.form.countryOptions
                    selection: pane.form.country
                    onActivated: value => {
                        pane.form.country = value
                        selection = Qt.binding(() => pane.form.country)
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Base currency"))
                note: form.baseCurrencyNote

                Text {
                    objectName: "baseCurrency"
                    text: form.baseCurrency === "" ? "—" : form.baseCurrency
                    textFormat: Text.PlainText
                    font: Theme.fonts.mono(12)
                    color: Theme.palette.text
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("VAT registered"))

                BusinessCheckBox {
                    objectName: "vatRegisteredBox"
                    width: Math.min(implicitWidth, parent.width)
                    text: form.vatToggleLabel
                    checked: form.vatRegistered
                    onToggled: on => form.vatRegistered = on
                }
            }
            SettingRow {
                objectName: "vatNumberRow"
                visible: form.vatRegistered
                Layout.fillWidth: true
                label: form.numberLabel

                BusinessFormField {
                    form: pane.form
                    objectName: "vatNumberField"
                    field: "vatNumber"
                    placeholderText: (Language.code, Texts.l("optional"))
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Fiscal year starts"))

                PaperPicker {
                    objectName: "fiscalYearPicker"
                    title: (Language.code, Texts.l("Fiscal year starts"))
                    options: pane.form.monthOptions
                    selection: pane.form.fiscalYearStartMonth
                    onActivated: value => {
                        pane.form.fiscalYearStartMonth = value
                        selection = Qt.binding(() => pane.form.fiscalYearStartMonth)
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Income is booked"))
                note: form.incomeNote

                PaperPicker {
                    objectName: "incomeBasisPicker"
                    title: (Language.code, Texts.l("Income is booked"))
                    options: pane.form.incomeOptions
                    selection: pane.form.incomeBasis
                    onActivated: value => {
                        pane.form.setIncomeBasis(value)
                        selection = Qt.binding(() => pane.form.incomeBasis)
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Another business"))
                note: (Language.code, Texts.l("Its own currency, categories, sources and ledger in this store; switch at the top of the sidebar."))

                UnderlineLink {
                    objectName: "addBusinessLink"
                    text: (Language.code, Texts.l("Add a business…"))
                    onClicked: pane.addingBusiness = true
                }
            }
            BusinessLifecycleRows {
                Layout.fillWidth: true
            }
            SectionLabel {
                Layout.fillWidth: true
                Layout.topMargin: 26
                Layout.bottomMargin: 4
                label: (Language.code, Texts.l("Accountant"))
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Name"))
                note: (Language.code, Texts.l("Leave empty to hand over without one."))

                BusinessFormField {
                    form: pane.form
                    objectName: "accountantNameField"
                    field: "accountantName"
                    placeholderText: (Language.code, Texts.l("e.g. Nadia Berrada"))
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Email"))
                note: (Language.code, Texts.l("Bundles open in your mail program addressed to them."))

                BusinessFormField {
                    form: pane.form
                    objectName: "accountantEmailField"
                    field: "accountantEmail"
                    placeholderText: (Language.code, Texts.l("e.g. nadia@example.com"))
                }
            }
            SettingRow {
                objectName: "writesInRow"
                visible: form.hasAccountant
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Writes in"))
                note: (Language.code, Texts.l("The mail that goes with each bundle is written in this language."))

                ContactLanguagePicker {
                    objectName: "accountantLanguagePicker"
                    language: pane.form.accountantLanguage
                    onChosen: language => pane.form.setAccountantLanguage(language)
                }
            }
            SettingRow {
                objectName: "bundleMailRow"
                visible: form.hasAccountant
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Bundle mail"))
                note: (Language.code, Texts.l("The template the mail with each bundle starts from; edit them in Email templates."))

                ContactTemplatePicker {
                    contactID: pane.form.accountantID
                    templateID: pane.form.accountantTemplateID
                    key: "bundle"
                }
            }
            InlineProblem {
                Layout.fillWidth: true
                text: form.problem
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 18
                spacing: 10

                Item {
                    Layout.fillWidth: true
                }
                PaperButton {
                    objectName: "undoBusinessChanges"
                    kind: "secondary"
                    buttonHeight: 34
                    enabled: form.changed
                    text: (Language.code, Texts.l("Undo changes"))
                    onClicked: form.load()
                }
                PaperButton {
                    objectName: "saveBusinessChanges"
                    kind: "primary"
                    buttonHeight: 34
                    enabled: form.changed
                    text: (Language.code, Texts.l("Save changes"))
                    onClicked: form.save()
                }
            }
        }
    }

    NewBusinessPopup {
        wanted: pane.addingBusiness
        onClosed: pane.addingBusiness = false
    }
}

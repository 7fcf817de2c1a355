import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit
import Review
import Rizozazez.Review

// The document's bookkeeping fields, one row each and always all eight:
// vendor, number, dates, net, VAT, total with its currency, VAT treatment and
// category. Typed values are drafts until saved; the currency, treatment and
// category pickers write at once through the model.
ColumnLayout {
    id: grid

    required property var fields
    required property Item detail
    required property Item column

    readonly property bool editing: fields.editMode
    readonly property var rows: fields.rows
    // The narrowest a typed field still shows a whole date or amount in.
    readonly property real fieldRoom: 120

    // A line of parts joined by " · " ("، " with Arabic-Indic digits: two
    // dates, a rate and an amount): each part keeps its words together, so
    // that a narrow column breaks the line between the parts rather than
    // inside a date or an amount.
    function unbrokenParts(line) {
        return line.split(/( \u00b7 |\u060c )/)
                   .map(part => /^( \u00b7 |\u060c )$/.test(part) ? part : part.replace(/ /g, "\u00a0"))
                   .join("")
    }

    spacing: 0

    // The keyboard pickers of the treatment and category rows open when the
    // model asks for them.
    ReviewSheets {
        id: reviewSheets
        model: AppModel
    }

    FieldRow {
        id: vendorRow
        objectName: "row_vendor"
        fields: grid.fields
        detail: grid.detail
        row: grid.rows[0]

        VendorField {
            width: parent.width
            font: vendorRow.valueFont
            fields: grid.fields
            detail: grid.detail
        }
    }

    FieldRow {
        id: numberRow
        objectName: "row_doc_number"
        fields: grid.fields
        detail: grid.detail
        row: grid.rows[1]

        FieldEditor {
            width: parent.width
            fields: grid.fields
            detail: grid.detail
            column: grid.column
            key: "doc_number"
            shown: grid.fields.numberText
            shownMarked: grid.fields.numberMarked
            font: numberRow.valueFont
        }
    }

    FieldRow {
        id: datesRow
        objectName: "row_doc_date"
        fields: grid.fields
        detail: grid.detail
        row: grid.rows[2]

        Text {
            objectName: "datesText"
            visible: !grid.editing
            width: parent.width
            height: !grid.editing ? implicitHeight : 0
            readonly property string marked: grid.fields.datesMarked
            text: marked !== "" ? marked : grid.unbrokenParts(grid.fields.datesText)
            textFormat: marked !== "" ? Text.RichText : Text.PlainText
            font: datesRow.valueFont
            color: Theme.palette.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        // Side by side while both dates fit whole, else one under the other.
        GridLayout {
            id: dateFields
            visible: grid.editing
            width: parent.width
            height: grid.editing ? implicitHeight : 0
            columns: width >= 2 * grid.fieldRoom + 18 ? 3 : 1
            columnSpacing: 6
            rowSpacing: 6

            FieldEditor {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                fields: grid.fields
                detail: grid.detail
                column: grid.column
                key: "doc_date"
                shown: grid.fields.docDateText
                shownMarked: grid.fields.docDateMarked
                font: datesRow.valueFont
            }
            Text {
                visible: dateFields.columns === 3
                text: "·"
                textFormat: Text.PlainText
                font: datesRow.valueFont
                color: Theme.palette.textSecondary
            }
            FieldEditor {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                fields: grid.fields
                detail: grid.detail
                column: grid.column
                key: "due_date"
                shown: grid.fields.dueDateText
                shownMarked: grid.fields.dueDateMarked
                font: datesRow.valueFont
            }
        }
    }

    FieldRow {
        id: netRow
        objectName: "row_net"
        fields: grid.fields
        detail: grid.detail
        row: grid.rows[3]

        FieldEditor {
            width: parent.width
            fields: grid.fields
            detail: grid.detail
            column: grid.column
            key: "net"
            shown: grid.fields.netText
            shownMarked: grid.fields.netMarked
            font: netRow.valueFont
        }
    }

    FieldRow {
        id: vatRow
        objectName: "row_vat"
        fields: grid.fields
        detail: grid.detail
        row: grid.rows[4]

        Text {
            objectName: "vatLine"
            visible: !grid.editing
            width: parent.width
            height: !grid.editing ? implicitHeight : 0
            readonly property string marked: grid.fields.vatLineMarked
            text: marked !== "" ? marked : grid.unbrokenParts(grid.fields.vatLine)
            textFormat: marked !== "" ? Text.RichText : Text.PlainText
            font: vatRow.valueFont
            color: Theme.palette.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        FieldEditor {
            visible: grid.editing
            width: parent.width
            height: grid.editing ? implicitHeight : 0
            fields: grid.fields
            detail: grid.detail
            column: grid.column
            key: "vat"
            shown: grid.fields.vatAmount
            shownMarked: grid.fields.vatAmountMarked
            font: vatRow.valueFont
        }
    }

    FieldRow {
        id: totalRow
        objectName: "row_total"
        fields: grid.fields
        detail: grid.detail
        row: grid.rows[5]

        Column {
            width: parent.width
            spacing: 2

            // The currency goes under the amount where both do not fit whole.
            GridLayout {
                width: parent.width
                columns: !grid.editing
                         || width >= grid.fieldRoom + 8 + currencyPicker.implicitWidth ? 2 : 1
                columnSpacing: 8
                rowSpacing: 6

                FieldEditor {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    fields: grid.fields
                    detail: grid.detail
                    column: grid.column
                    key: "total"
                    shown: grid.fields.totalText
                    shownMarked: grid.fields.totalMarked
                    font: totalRow.valueFont
                }
                PaperPicker {
                    id: currencyPicker
                    objectName: "currencyPicker"
                    visible: grid.editing
                    title: Texts.l("Currency")
                    options: grid.fields.currencyOptions
                    selection: grid.fields.currencySelection
                    mono: true
                    onActivated: value => {
                        grid.fields.setCurrency(value)
                        selection = Qt.binding(() => grid.fields.currencySelection)
                    }
                }
            }
            // The receipt's own rounding, shown apart so that the three
            // amounts above are read as printed.
            Text {
                objectName: "roundingLine"
                visible: text !== ""
                width: parent.width
                text: grid.fields.roundingLine
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    FieldRow {
        id: treatmentRow
        objectName: "row_treatment"
        fields: grid.fields
        detail: grid.detail
        row: grid.rows[6]

        PaperPicker {
            objectName: "treatmentPicker"
            title: Texts.l("VAT treatment")
            options: grid.fields.treatmentOptions
            selection: grid.fields.treatmentSelection
            maxLabelWidth: 108
            enabled: !grid.fields.frozen
            onActivated: value => {
                grid.fields.setTreatment(value)
                selection = Qt.binding(() => grid.fields.treatmentSelection)
            }
        }
        // The keyboard pickers are made while the model asks for them: a
        // picker made with the pane lays its list out again at every change
        // of the document or the model.
        Loader {
            active: reviewSheets.picking === "vat"
                    && reviewSheets.pickingID === grid.detail.documentID
            sourceComponent: VatPickerPopup {
                parent: treatmentRow
                sheets: reviewSheets
                documentID: grid.detail.documentID
            }
        }
    }

    FieldRow {
        id: categoryRow
        objectName: "row_category"
        fields: grid.fields
        detail: grid.detail
        row: grid.rows[7]

        PaperPicker {
            objectName: "categoryPicker"
            title: Texts.l("Category")
            options: grid.fields.categoryOptions
            selection: grid.fields.categorySelection
            maxLabelWidth: 108
            enabled: !grid.fields.frozen
            onActivated: value => {
                grid.fields.setCategory(value)
                selection = Qt.binding(() => grid.fields.categorySelection)
            }
        }
        Loader {
            active: reviewSheets.picking === "category"
                    && reviewSheets.pickingID === grid.detail.documentID
            sourceComponent: CategoryPickerPopup {
                parent: categoryRow
                sheets: reviewSheets
                documentID: grid.detail.documentID
            }
        }
    }
}

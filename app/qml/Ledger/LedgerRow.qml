import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One entry of the ledger in eight columns. Income is drawn in the good
// colour; a void entry keeps its line, struck through and faded. A row
// neither selects nor reacts to the pointer.
Item {
    id: row

    required property string documentID
    required property string number
    required property string date
    required property string vendor
    required property string detail
    required property string original
    required property string base
    required property string vat
    required property string treatment
    required property string rate
    required property bool income
    required property bool isVoid
    required property bool hasAmount
    required property bool vatShown
    required property bool notRecoverable
    required property bool rateShown
    required property bool last

    readonly property color ink: income ? Theme.palette.good : Theme.palette.text
    readonly property color muted: Theme.palette.textSecondary

    objectName: "ledgerRow_" + number
    implicitHeight: cells.implicitHeight + 10
    opacity: isVoid ? 0.55 : 1

    RowLayout {
        id: cells
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        LedgerCell {
            struck: row.isVoid
            objectName: "cellNumber"
            Layout.preferredWidth: 82
            Layout.alignment: Qt.AlignBaseline
            value: row.number
            mono: true
            color: row.ink
        }
        LedgerCell {
            struck: row.isVoid
            objectName: "cellDate"
            Layout.preferredWidth: 52
            Layout.alignment: Qt.AlignBaseline
            value: row.date
            color: row.muted
        }
        Text {
            objectName: "cellVendor"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
            textFormat: Text.StyledText
            maximumLineCount: 1
            elide: Text.ElideRight
            readonly property font face: Theme.fonts.sans(12)
            font.family: face.family
            font.pixelSize: face.pixelSize
            font.strikeout: row.isVoid
            color: row.ink
            // Both parts come from outside the program: escaped before styling.
            text: row.escaped(row.vendor) + "<font color=\"" + row.muted + "\"> · "
                  + row.escaped(row.detail) + "</font>"
            Accessible.name: row.vendor + " · " + row.detail
        }
        LedgerCell {
            struck: row.isVoid
            objectName: "cellOriginal"
            Layout.preferredWidth: 118
            Layout.alignment: Qt.AlignBaseline
            value: row.original
            mono: row.hasAmount
            trailing: true
            color: row.hasAmount ? row.ink : row.muted
        }
        LedgerCell {
            struck: row.isVoid
            objectName: "cellBase"
            Layout.preferredWidth: 96
            Layout.alignment: Qt.AlignBaseline
            value: row.base
            mono: row.hasAmount
            trailing: true
            color: row.hasAmount ? row.ink : row.muted
        }
        LedgerCell {
            struck: row.isVoid
            objectName: "cellVat"
            Layout.preferredWidth: 92
            Layout.alignment: Qt.AlignBaseline
            value: row.vat
            mono: row.hasAmount
            trailing: true
            color: row.vatShown ? row.ink : row.muted
        }
        LedgerCell {
            struck: row.isVoid
            objectName: "cellTreatment"
            Layout.preferredWidth: 70
            Layout.alignment: Qt.AlignBaseline
            value: row.treatment
            color: row.notRecoverable ? Theme.palette.check : row.muted
        }
        LedgerCell {
            struck: row.isVoid
            objectName: "cellRate"
            Layout.preferredWidth: 96
            Layout.alignment: Qt.AlignBaseline
            value: row.rate
            mono: row.rateShown
            trailing: true
            color: row.muted
        }
    }

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: row.last ? Theme.palette.paneRule : Theme.palette.hairline
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}

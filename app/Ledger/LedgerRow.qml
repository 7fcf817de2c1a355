import QtQuick
import Rizozazez
import Kit

// One entry of the ledger in eight columns. Income is drawn in the good
// colour; a void entry keeps its line, struck through and faded. A click
// makes it the table's current row, a double click opens its document.
Item {
    id: row

    // Clicked: the table makes the row its current one.
    signal chosen()
    // Double-clicked: the table opens the entry's document.
    signal opened()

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
    required property int index

    // The faces of the cells, asked of the theme once for the whole table
    // rather than by every cell of every row.
    required property font monoFace
    required property font sansFace

    readonly property color ink: income ? Theme.palette.good : Theme.palette.text
    readonly property color muted: Theme.palette.textSecondary

    objectName: "ledgerRow_" + number
    opacity: isVoid ? 0.55 : 1

    // The cells are made in the background, a few rows a frame, so a long
    // month's first screenful (or the rows a jump to its end brings) never
    // holds the window while they are all made at once; a reused row keeps
    // its cells and only draws them anew. Cells made in the background come
    // last made, first done: the table's top rows, where the eye goes first,
    // would be drawn last of the screenful. The first few are made with their
    // row instead, which costs the frame a few rows' cells, not a screenful's.
    Loader {
        objectName: "ledgerRowCells"
        anchors.fill: parent
        asynchronous: row.index >= 4
        sourceComponent: Component {
            Item {
                // The cells sit on the column heads' widths by their margins, which
                // mirror with the layout in a right-to-left language: a row lays out
                // nothing of its own, so the many rows of a long month stay cheap.
                LedgerCell {
                    id: numberCell
                    monoFace: row.monoFace
                    sansFace: row.sansFace
                    struck: row.isVoid
                    objectName: "cellNumber"
                    anchors.left: parent.left
                    anchors.leftMargin: 26
                    anchors.verticalCenter: parent.verticalCenter
                    width: 82
                    value: row.number
                    mono: true
                    color: row.ink
                }
                LedgerCell {
                    monoFace: row.monoFace
                    sansFace: row.sansFace
                    struck: row.isVoid
                    objectName: "cellDate"
                    anchors.left: parent.left
                    anchors.leftMargin: 118
                    anchors.baseline: numberCell.baseline
                    width: 52
                    value: row.date
                    color: row.muted
                }
                Text {
                    objectName: "cellVendor"
                    anchors.left: parent.left
                    anchors.leftMargin: 180
                    anchors.right: parent.right
                    anchors.rightMargin: 548
                    anchors.baseline: numberCell.baseline
                    textFormat: Text.StyledText
                    // From the column's leading edge, as its head, whatever
                    // script the vendor is written in.
                    horizontalAlignment: Text.AlignLeft
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.family: row.sansFace.family
                    font.pixelSize: row.sansFace.pixelSize
                    font.strikeout: row.isVoid
                    color: row.ink
                    // Both parts come from outside the program: escaped before styling.
                    // Interface::separator(): the Arabic comma beside Arabic-Indic digits.
                    readonly property string separator: Language.rightToLeft && Language.arabicIndicDigits
                                                        ? "\u060c " : " \u00b7 "
                    text: row.escaped(row.vendor) + "<font color=\"" + row.muted + "\">" + separator
                          + row.escaped(row.detail) + "</font>"
                    Accessible.name: row.vendor + separator + row.detail
                }
                LedgerCell {
                    monoFace: row.monoFace
                    sansFace: row.sansFace
                    struck: row.isVoid
                    objectName: "cellOriginal"
                    anchors.right: parent.right
                    anchors.rightMargin: 420
                    anchors.baseline: numberCell.baseline
                    width: 118
                    value: row.original
                    mono: row.hasAmount
                    trailing: true
                    color: row.hasAmount ? row.ink : row.muted
                }
                LedgerCell {
                    monoFace: row.monoFace
                    sansFace: row.sansFace
                    struck: row.isVoid
                    objectName: "cellBase"
                    anchors.right: parent.right
                    anchors.rightMargin: 314
                    anchors.baseline: numberCell.baseline
                    width: 96
                    value: row.base
                    mono: row.hasAmount
                    trailing: true
                    color: row.hasAmount ? row.ink : row.muted
                }
                LedgerCell {
                    monoFace: row.monoFace
                    sansFace: row.sansFace
                    struck: row.isVoid
                    objectName: "cellVat"
                    anchors.right: parent.right
                    anchors.rightMargin: 212
                    anchors.baseline: numberCell.baseline
                    width: 92
                    value: row.vat
                    mono: row.hasAmount
                    trailing: true
                    color: row.vatShown ? row.ink : row.muted
                }
                LedgerCell {
                    monoFace: row.monoFace
                    sansFace: row.sansFace
                    struck: row.isVoid
                    objectName: "cellTreatment"
                    anchors.right: parent.right
                    anchors.rightMargin: 132
                    anchors.baseline: numberCell.baseline
                    width: 70
                    value: row.treatment
                    color: row.notRecoverable ? Theme.palette.check : row.muted
                }
                LedgerCell {
                    monoFace: row.monoFace
                    sansFace: row.sansFace
                    struck: row.isVoid
                    objectName: "cellRate"
                    anchors.right: parent.right
                    anchors.rightMargin: 26
                    anchors.baseline: numberCell.baseline
                    width: 96
                    value: row.rate
                    mono: row.rateShown
                    trailing: true
                    color: row.muted
                }
            }
        }
    }

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: row.last ? Theme.palette.paneRule : Theme.palette.hairline
    }

    MouseArea {
        objectName: "ledgerRowClick"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: row.chosen()
        onDoubleClicked: row.opened()
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}

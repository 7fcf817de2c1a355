import QtQuick
import Rizozazez

// One cell of a ledger row: a text on one line, elided, in the sans or the
// figures face. The row hands its faces down, asked of the theme once for
// the whole table rather than by every cell of every row.
Text {
    property bool mono: false
    // A voided entry's cells are struck through.
    property bool struck: false
    property bool trailing: false
    property string value
    property font monoFace
    property font sansFace
    // Numbers and amounts read left to right in every language.
    text: mono ? "\u200E" + value : value
    textFormat: Text.PlainText
    maximumLineCount: 1
    elide: Text.ElideRight
    readonly property font face: mono ? monoFace : sansFace
    font.family: face.family
    font.pixelSize: face.pixelSize
    font.weight: face.weight
    font.strikeout: struck
    horizontalAlignment: trailing ? Text.AlignRight : Text.AlignLeft
}

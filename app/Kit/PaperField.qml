import QtQuick
import QtQuick.Templates as T
import Rizozazez

// The program's text field: a plain field in the shared field box. One that
// tracks focus shows the strong, wider border only while it has focus; one
// that does not always shows the strong border.
T.TextField {
    id: field

    property bool tracksFocus: true
    property bool compact: false

    readonly property var look: Looks.field(Theme.skin, Theme.palette, tracksFocus, compact,
                                            tracksFocus && activeFocus)

    leftPadding: look.paddingH
    rightPadding: look.paddingH
    topPadding: look.paddingV
    bottomPadding: look.paddingV
    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding, 120)
    implicitHeight: contentHeight + topPadding + bottomPadding
    color: Theme.palette.text
    selectionColor: Theme.palette.selection
    selectedTextColor: Theme.palette.text
    placeholderTextColor: Theme.palette.textTertiary
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    Accessible.name: placeholderText

    background: Rectangle {
        radius: field.look.radius
        color: field.look.fill
        border.color: field.look.border
        border.width: field.look.borderWidth
    }

    Text {
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        visible: field.length === 0 && field.preeditText.length === 0
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: field.effectiveHorizontalAlignment
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}

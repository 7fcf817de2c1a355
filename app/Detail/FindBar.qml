import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Detail
import Kit

// The find bar at the top of the page column: the field, the count of hits
// and the current one, previous and next (round the ends), "Done", and
// under them the current hit's page and the text around it. The pane keeps
// the find state; every keystroke searches the document's stored text anew.
Rectangle {
    id: bar

    required property Item detail
    required property DocumentFind finder

    readonly property bool hasHits: detail.findHits.length > 0
    readonly property string hitLine: (Language.code, finder.hitLine(detail.findHits, detail.findIndex))

    function focusField() {
        field.forceActiveFocus()
    }

    implicitHeight: rows.implicitHeight + 12

    TextMetrics {
        id: longestCount
        font: Theme.fonts.mono(10.5)
        text: (Language.code, bar.finder.counter("x", 499, 500))
    }
    TextMetrics {
        id: noMatch
        font: Theme.fonts.mono(10.5)
        text: (Language.code, bar.finder.counter("x", 0, 0))
    }
    radius: 4
    color: "transparent"
    border.width: 1
    border.color: Theme.palette.edgeStrong

    ColumnLayout {
        id: rows

        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Icon {
                name: "magnifyingglass"
                size: 12
                color: Theme.palette.textSecondary
            }
            T.TextField {
                id: field

                objectName: "findField"
                Layout.fillWidth: true
                Layout.preferredWidth: 80
                Layout.minimumWidth: 40
                implicitHeight: Math.max(20, contentHeight)
                text: bar.detail.findText
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.text
                selectionColor: Theme.palette.selection
                selectedTextColor: Theme.palette.text
                verticalAlignment: TextInput.AlignVCenter
                selectByMouse: true
                placeholderText: Texts.l("Find in this document")
                Accessible.name: placeholderText

                onTextEdited: bar.detail.findText = text
                onAccepted: bar.detail.step(1)
                onActiveFocusChanged: bar.detail.findFocused = activeFocus
                Keys.onEscapePressed: bar.detail.closeFind()

                Text {
                    anchors.fill: parent
                    visible: field.length === 0 && field.preeditText.length === 0
                    text: field.placeholderText
                    font: field.font
                    color: Theme.palette.textTertiary
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: field.effectiveHorizontalAlignment
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
            Text {
                objectName: "findCounter"
                // As wide as its longest text from the start, so that it is
                // never shortened and the row does not shift while typing.
                Layout.minimumWidth: Math.ceil(Math.max(longestCount.advanceWidth,
                                                        noMatch.advanceWidth))
                Layout.preferredWidth: Layout.minimumWidth
                horizontalAlignment: Text.AlignRight
                text: (Language.code, bar.finder.counter(bar.detail.findText, bar.detail.findIndex,
                                                         bar.detail.findHits.length))
                textFormat: Text.PlainText
                font: Theme.fonts.mono(10.5)
                color: Theme.palette.textSecondary
            }
            PlainTextButton {
                objectName: "findPrevious"
                inset: 3
                implicitWidth: 18
                implicitHeight: 18
                enabled: bar.hasHits
                focusPolicy: Qt.NoFocus
                Accessible.name: Texts.l("Previous (Ctrl+Shift+G)")
                ToolTip.text: Texts.l("Previous (Ctrl+Shift+G)")
                ToolTip.visible: hovered
                onClicked: bar.detail.step(-1)

                Icon {
                    anchors.centerIn: parent
                    name: "chevron-up"
                    size: 12
                    color: Theme.palette.textSecondary
                }
            }
            PlainTextButton {
                objectName: "findNext"
                inset: 3
                implicitWidth: 18
                implicitHeight: 18
                enabled: bar.hasHits
                focusPolicy: Qt.NoFocus
                Accessible.name: Texts.l("Next (Ctrl+G)")
                ToolTip.text: Texts.l("Next (Ctrl+G)")
                ToolTip.visible: hovered
                onClicked: bar.detail.step(1)

                Icon {
                    anchors.centerIn: parent
                    name: "chevron-down"
                    size: 12
                    color: Theme.palette.textSecondary
                }
            }
            UnderlineLink {
                objectName: "findDone"
                text: Texts.l("Done")
                linkColor: Theme.palette.textSecondary
                focusPolicy: Qt.NoFocus
                onClicked: bar.detail.closeFind()
            }
        }
        Text {
            objectName: "findHitLine"
            Layout.fillWidth: true
            visible: bar.hitLine.length > 0
            text: bar.hitLine
            textFormat: Text.PlainText
            font: Theme.fonts.sans(11)
            color: Theme.palette.textSecondary
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignLeft
        }
    }
}

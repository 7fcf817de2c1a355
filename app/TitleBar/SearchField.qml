import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.TitleBar
import Kit

// The title bar's search field over the model's search text. Ctrl+K focuses
// it and Ctrl+Alt+F asks for the add-filter menu; both act only while the
// field is on screen. A focus request from elsewhere also puts the caret
// after the text.
Item {
    id: searchField

    property QtObject model: AppModel
    readonly property bool glass: Theme.skin === "glass"
    readonly property alias input: field

    // The width at which the placeholder shows whole: the row's own pieces
    // and paddings, and the placeholder's text.
    readonly property real fittingWidth: row.anchors.leftMargin + row.anchors.rightMargin
                                         + row.implicitWidth - field.implicitWidth
                                         + placeholder.implicitWidth + 2
    // The skin's width, or wider when the placeholder needs it (every
    // translation of it is longer than the skin's width allows).
    implicitWidth: Math.max(glass ? 380 : 440, fittingWidth)
    implicitHeight: glass ? 30 : Math.max(34, row.implicitHeight)

    TitleSearch {
        id: search
        model: searchField.model
        onFocusRequested: {
            field.forceActiveFocus(Qt.OtherFocusReason)
            Qt.callLater(() => field.cursorPosition = field.length)
        }
    }

    // The add-filter menu opens at the field when the model's request
    // counter moves; that menu belongs to the ledger's filters and is not
    // built yet, so the counter is only moved here.
    Shortcut {
        sequence: "Ctrl+K"
        onActivated: field.forceActiveFocus(Qt.ShortcutFocusReason)
    }
    Shortcut {
        sequence: "Ctrl+Alt+F"
        onActivated: search.requestAddFilter()
    }

    // The chrome: a raised capsule on glass, a bottom rule on paper.
    Rectangle {
        visible: searchField.glass
        anchors.fill: capsule
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: height / 2
        color: Theme.palette.shadow
        opacity: 0.6
    }
    Rectangle {
        id: capsule
        visible: searchField.glass
        anchors.fill: parent
        radius: height / 2
        color: Theme.palette.panel
        border.color: Theme.palette.edge
        border.width: 1
    }
    RaisedHighlight {
        visible: searchField.glass
        anchors.fill: parent
        radius: height / 2
    }
    Rule {
        visible: !searchField.glass
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        Icon {
            name: "magnifyingglass"
            size: 12
            color: Theme.palette.textSecondary
        }
        T.TextField {
            id: field
            objectName: "searchInput"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: search.text
            font: Theme.fonts.sans(13)
            color: Theme.palette.text
            selectionColor: Theme.palette.selection
            selectedTextColor: Theme.palette.text
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            placeholderText: Texts.l("Search vendors, amounts, dates, numbers, text inside pages")
            Accessible.name: placeholderText

            onTextEdited: search.text = text
            onAccepted: search.submit()
            onActiveFocusChanged: search.setFocused(activeFocus)

            Text {
                id: placeholder
                objectName: "searchPlaceholder"
                anchors.fill: parent
                visible: field.length === 0 && field.preeditText.length === 0
                text: field.placeholderText
                font: field.font
                // Where the bar cannot give the field its fitting width (a
                // small window), the text gets smaller before it is elided.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                color: Theme.palette.textTertiary
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: field.effectiveHorizontalAlignment
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
        T.AbstractButton {
            id: filterButton
            objectName: "addFilter"
            implicitWidth: 13
            implicitHeight: 13
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            Accessible.name: Texts.l("Add filter")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: Texts.l("Add filter (%@)", ["Ctrl+Alt+F"])
            onClicked: search.requestAddFilter()

            contentItem: Hoverable {
                inset: 4
                cornerRadius: 3
                Icon {
                    name: "filter-circle"
                    size: 13
                    color: Theme.palette.textSecondary
                }
            }
        }
        Text {
            id: hint
            text: "Ctrl+K"
            textFormat: Text.PlainText
            font: searchField.glass ? Theme.fonts.sans(11) : Theme.fonts.mono(11)
            color: searchField.glass ? Theme.palette.textTertiary : Theme.palette.textSecondary
            Accessible.ignored: true
        }
    }
}

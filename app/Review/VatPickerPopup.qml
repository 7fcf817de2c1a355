import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Review
import Kit

// The five VAT treatments in a strip under the treatment row, numbered 1 to
// 5: a digit chooses at once, the arrows move the highlight, Return or Space
// chooses it, Escape or a click elsewhere closes without a change. Shown
// while the model asks for this document's VAT picker.
Popup {
    id: popup

    objectName: "vatPickerPopup"

    required property ReviewSheets sheets
    required property string documentID

    readonly property bool wanted: sheets.picking === "vat" && sheets.pickingID === documentID
    property int highlighted: 0

    // Under the row, from its leading edge.
    x: parent && Language.rightToLeft ? parent.width - width : 0
    y: parent ? parent.height + 4 : 0
    padding: 12
    focus: true
    closePolicy: Popup.CloseOnPressOutside
    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()
    onAboutToShow: {
        highlighted = picker.startHighlight
        strip.forceActiveFocus()
    }
    // However it closes, the model's request ends with it.
    onClosed: if (wanted) sheets.closePicker()

    VatPicker {
        id: picker
        model: AppModel
        documentID: popup.documentID
    }

    background: PopupCard {}

    contentItem: ColumnLayout {
        spacing: 8
        // A popup is drawn above the window, outside the mirrored items.
        LayoutMirroring.enabled: Language.rightToLeft
        LayoutMirroring.childrenInherit: true

        Kicker {
            label: (Language.code, picker.kicker)
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Rectangle {
            id: strip
            objectName: "vatPickerStrip"

            implicitWidth: choices.implicitWidth
            implicitHeight: choices.implicitHeight
            color: "transparent"
            radius: Theme.skin === "glass" ? 8 : 3
            border.width: 1
            border.color: Theme.palette.edge
            focus: true
            activeFocusOnTab: true

            Keys.onPressed: event => {
                const outcome = picker.key(event.key, event.text, event.modifiers, popup.highlighted)
                event.accepted = outcome.handled
                if (outcome.handled)
                    popup.highlighted = outcome.highlighted
            }

            Row {
                id: choices

                Repeater {
                    model: picker.choices

                    Row {
                        required property var modelData
                        required property int index

                        Rectangle {
                            objectName: "vatChoice" + (parent.index + 1)
                            readonly property bool current: parent.modelData.current
                            width: label.implicitWidth + 20
                            height: label.implicitHeight + 12
                            // Only the treatment in force is filled; the
                            // keys' place is a ring, so a document whose
                            // treatment is not decided shows none chosen.
                            readonly property bool keyed: parent.index === popup.highlighted
                            color: current ? Theme.palette.current : "transparent"
                            border.width: keyed && !current ? 1.5 : 0
                            border.color: Theme.palette.edgeStrong
                            radius: 3
                            Accessible.role: Accessible.Button
                            Accessible.name: parent.modelData.title
                            Accessible.onPressAction: picker.choose(parent.index)

                            Column {
                                id: label
                                anchors.centerIn: parent
                                spacing: 2

                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    font: Theme.fonts.sans(12.5, modelData.current ? Font.Medium : Font.Normal)
                                    color: modelData.current ? Theme.palette.onCurrent : Theme.palette.text
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: modelData.key
                                    textFormat: Text.PlainText
                                    font: Theme.fonts.mono(9.5)
                                    opacity: 0.6
                                    color: modelData.current ? Theme.palette.onCurrent : Theme.palette.text
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: picker.choose(index)
                            }
                        }
                        Rule {
                            visible: index < 4
                            vertical: true
                            height: parent.height
                            color: Theme.palette.rule
                        }
                    }
                }
            }
        }
    }
}

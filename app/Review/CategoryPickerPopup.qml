import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Review
import Kit

// Files a document under a category from the keyboard: type part of a name
// or the start of an accountant code, move with the arrows, Return chooses,
// Escape or a click elsewhere closes without a change. Shown under the
// category row while the model asks for this document's category picker.
Popup {
    id: popup

    objectName: "categoryPickerPopup"

    required property ReviewSheets sheets
    required property string documentID

    readonly property bool wanted: sheets.picking === "category" && sheets.pickingID === documentID
    property int highlighted: 0

    // Under the row, from its leading edge.
    x: parent && Language.rightToLeft ? parent.width - width : 0
    y: parent ? parent.height + 4 : 0
    width: 300
    padding: 12
    focus: true
    closePolicy: Popup.CloseOnPressOutside
    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()
    onAboutToShow: {
        picker.begin()
        query.text = ""
        highlighted = picker.startHighlight
        query.forceActiveFocus()
        list.positionViewAtIndex(highlighted, ListView.Contain)
    }
    onClosed: if (wanted) sheets.closePicker()
    onHighlightedChanged: if (highlighted >= 0 && highlighted < list.count) list.positionViewAtIndex(highlighted, ListView.Contain)

    CategoryPicker {
        id: picker
        model: AppModel
        documentID: popup.documentID
        query: query.text
    }

    background: PopupCard {}

    contentItem: ColumnLayout {
        spacing: 8
        // A popup is drawn above the window, outside the mirrored items.
        LayoutMirroring.enabled: Language.rightToLeft
        LayoutMirroring.childrenInherit: true

        PaperField {
            id: query
            objectName: "categoryQuery"
            Layout.fillWidth: true
            tracksFocus: true
            compact: true
            font: Theme.fonts.sans(13)
            placeholderText: (Language.code, Texts.l("Find a category"))
            onTextChanged: popup.highlighted = 0
            Keys.onDownPressed: popup.highlighted = picker.step(popup.highlighted, 1)
            Keys.onUpPressed: popup.highlighted = picker.step(popup.highlighted, -1)
            Keys.onReturnPressed: picker.chooseAt(popup.highlighted)
            Keys.onEnterPressed: picker.chooseAt(popup.highlighted)
            Keys.onEscapePressed: popup.sheets.closePicker()
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: picker.listHeight

            ListView {
                id: list
                objectName: "categoryList"
                anchors.fill: parent
                clip: true
                model: picker.matches
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    width: list.width
                    height: 27

                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.skin === "glass" ? 8 : 3
                        color: row.index === popup.highlighted ? Theme.palette.selection : "transparent"
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        spacing: 8

                        Text {
                            Layout.fillWidth: true
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            // From the leading edge, whatever script the
                            // name is written in.
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            font: Theme.fonts.sans(13)
                            color: Theme.palette.text
                        }
                        Text {
                            visible: row.modelData.code !== ""
                            text: row.modelData.code
                            textFormat: Text.PlainText
                            font: Theme.fonts.mono(11)
                            color: Theme.palette.textSecondary
                        }
                        Icon {
                            visible: row.modelData.current
                            name: "checkmark"
                            size: 10
                            color: Theme.palette.text
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: picker.choose(row.modelData.id)
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: row.modelData.name
                    Accessible.onPressAction: picker.choose(row.modelData.id)
                }
            }
            Text {
                objectName: "categoryNone"
                visible: list.count === 0
                x: 8
                y: 8
                text: (Language.code, Texts.l("No category by that name."))
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Annotate
import Kit

// The annotate sheet's tool bar: the tools, the colour swatches (the
// highlighter keeps its own colour), the line widths for the pen, arrow
// and rectangle, the text size for text boxes, and the tool's hint.
RowLayout {
    id: bar

    required property AnnotatePresenter presenter

    readonly property bool glass: Theme.skin === "glass"

    objectName: "annotateToolBar"
    spacing: 14

    Row {
        objectName: "annotateTools"
        spacing: 2

        Repeater {
            model: (Language.code, bar.presenter.tools)

            PlainTextButton {
                id: toolButton

                required property var modelData

                objectName: "annotateTool_" + modelData.icon
                inset: 0
                checkable: false
                Accessible.name: modelData.name
                Accessible.role: Accessible.Button
                Accessible.selected: modelData.current
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: modelData.name

                Rectangle {
                    width: 30
                    height: 26
                    radius: bar.glass ? 7 : 3
                    color: toolButton.modelData.current ? Theme.palette.selection : "transparent"

                    Icon {
                        anchors.centerIn: parent
                        name: toolButton.modelData.icon
                        size: 15
                        color: Theme.palette.text
                    }
                }
                onClicked: bar.presenter.tool = modelData.value
            }
        }
    }

    AnnotateBarDivider {}

    Row {
        objectName: "annotateColours"
        spacing: 6

        Repeater {
            model: (Language.code, bar.presenter.colours)

            PlainTextButton {
                id: swatch

                required property var modelData

                objectName: "annotateColour_" + modelData.value
                inset: 1
                Accessible.name: modelData.name
                Accessible.role: Accessible.Button
                Accessible.selected: modelData.current
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: modelData.name

                // The swatch, 2 points of room, then the ring of the chosen one.
                Rectangle {
                    width: 23
                    height: 23
                    radius: width / 2
                    color: "transparent"
                    border.width: 1.5
                    border.color: swatch.modelData.current ? Theme.palette.text : "transparent"

                    Rectangle {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        radius: 8
                        color: swatch.modelData.color
                        // An outline that shows on any ground: the black
                        // swatch on a dark sheet, the white one on a light.
                        border.width: 1
                        border.color: Theme.palette.textTertiary
                    }
                }
                onClicked: bar.presenter.colour = modelData.value
            }
        }
    }

    AnnotateBarDivider {
        visible: bar.presenter.offersWidths
    }

    Row {
        objectName: "annotateWidths"
        visible: bar.presenter.offersWidths
        spacing: 2

        Repeater {
            model: (Language.code, bar.presenter.widths)

            PlainTextButton {
                id: widthButton

                required property var modelData
                required property int index

                objectName: "annotateWidth_" + index
                inset: 0
                Accessible.name: modelData.name
                Accessible.role: Accessible.Button
                Accessible.selected: modelData.current
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: modelData.name

                Rectangle {
                    width: 30
                    height: 26
                    radius: bar.glass ? 7 : 3
                    color: widthButton.modelData.current ? Theme.palette.selection : "transparent"

                    Rectangle {
                        anchors.centerIn: parent
                        width: 18
                        height: Math.max(0.9 * widthButton.modelData.value, 1)
                        radius: height / 2
                        color: Theme.palette.text
                    }
                }
                onClicked: bar.presenter.width = modelData.value
            }
        }
    }

    AnnotateBarDivider {
        visible: bar.presenter.offersTextSizes
    }

    PaperPicker {
        objectName: "annotateTextSize"
        visible: bar.presenter.offersTextSizes
        title: (Language.code, Texts.l("Text size"))
        selection: bar.presenter.textSize
        options: (Language.code, bar.presenter.textSizes)
        Accessible.name: title
        onActivated: value => bar.presenter.textSize = value
    }

    Item {
        Layout.fillWidth: true
    }

    Text {
        objectName: "annotateHint"
        Layout.maximumWidth: 260
        text: (Language.code, bar.presenter.hint)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font: Theme.fonts.sans(11.5)
        color: Theme.palette.textSecondary
    }
}

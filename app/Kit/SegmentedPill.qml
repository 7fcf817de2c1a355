import QtQuick
import QtQuick.Templates as T
import Rizozazez

// Chooses one value out of a few: a pill of segments on glass, a row of text
// links on paper. `options` is [{value, label}] in display order, values
// unique; `enabledValues` lists the values that may be chosen (undefined:
// all). Choosing an enabled option writes its value into `selection` and
// sends `activated(value)`.
Item {
    id: pill

    property var selection
    property var options: []
    property var enabledValues: undefined

    signal activated(var value)

    function isEnabled(value) {
        return enabledValues === undefined || enabledValues === null
                || enabledValues.indexOf(value) >= 0
    }
    function isSelected(value) {
        return value === selection
    }
    function choose(value) {
        if (!isEnabled(value)) {
            return
        }
        selection = value
        activated(value)
    }

    implicitWidth: Theme.skin === "glass" ? track.implicitWidth : links.implicitWidth
    implicitHeight: Theme.skin === "glass" ? track.implicitHeight : links.implicitHeight

    Rectangle {
        id: track
        visible: Theme.skin === "glass"
        implicitWidth: segments.implicitWidth + 6
        implicitHeight: segments.implicitHeight + 6
        radius: height / 2
        color: Theme.palette.plate

        RaisedHighlight {
            anchors.fill: parent
            radius: track.radius
        }
        Row {
            id: segments
            x: 3
            y: 3
            spacing: 2
            Repeater {
                model: track.visible ? pill.options : []
                delegate: T.AbstractButton {
                    id: segment
                    required property var modelData
                    objectName: "segment:" + String(modelData.value)
                    readonly property bool chosen: pill.isSelected(modelData.value)
                    enabled: pill.isEnabled(modelData.value)
                    text: modelData.label
                    leftPadding: 12
                    rightPadding: 12
                    implicitWidth: leftPadding + rightPadding + segmentLabel.implicitWidth
                    implicitHeight: 24
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: chosen
                    onClicked: pill.choose(modelData.value)

                    contentItem: Text {
                        id: segmentLabel
                        text: segment.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Theme.fonts.sans(12.5, segment.chosen ? Font.DemiBold
                                                                    : Font.Normal)
                        color: segment.enabled ? Theme.palette.text : Theme.palette.textTertiary
                        Accessible.ignored: true
                    }
                    background: Item {
                        SelectedPlate {
                            visible: segment.chosen
                            radius: 12
                        }
                        FocusRing {
                            visible: segment.visualFocus
                            cornerRadius: 12
                        }
                    }
                    HoverHandler {
                        enabled: segment.enabled
                        cursorShape: Qt.PointingHandCursor
                    }
                }
            }
        }
    }
    Row {
        id: links
        visible: Theme.skin !== "glass"
        spacing: 16
        Repeater {
            model: links.visible ? pill.options : []
            delegate: UnderlineLink {
                required property var modelData
                objectName: "link:" + String(modelData.value)
                text: modelData.label
                active: pill.isSelected(modelData.value)
                enabled: pill.isEnabled(modelData.value)
                onClicked: pill.choose(modelData.value)
            }
        }
    }
}

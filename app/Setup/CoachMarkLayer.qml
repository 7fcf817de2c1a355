import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Rizozazez
import Rizozazez.Setup
import Kit

// The first-review tutorial laid over the documents screen: a dim veil with
// a clear hole around what the current step is about, a ring around the
// hole, and a card with the step's instruction and its buttons. Only the
// card takes the pointer: the screen beneath stays usable through the veil.
Item {
    id: layer

    // The items whose `coachAnchor` names the rectangles to point at are
    // looked for under this one.
    property Item host

    // The anchor the current step points at while its document is shown.
    readonly property string targetID: marks.target
    // The target in this layer's coordinates, while there is one.
    property bool hasTarget: false
    property rect target: Qt.rect(0, 0, 0, 0)

    readonly property point cardCentre: marks.place(hasTarget ? target : undefined, width, height,
                                                    card.height)

    visible: opacity > 0
    opacity: marks.active ? 1 : 0
    Behavior on opacity {
        NumberAnimation { duration: 180 }
    }

    CoachMarks {
        id: marks
        model: AppModel
        onChanged: layer.locate()
    }

    // Looks for the target again: the anchors move with every layout of
    // the screen and nothing tells when.
    function locate() {
        const found = marks.active && marks.shown && layer.host
                ? marks.anchorIn(layer.host, marks.target, layer) : undefined
        if (found === undefined) {
            layer.hasTarget = false
            return
        }
        const t = layer.target
        if (found.x !== t.x || found.y !== t.y || found.width !== t.width
                || found.height !== t.height)
            layer.target = found
        layer.hasTarget = true
    }

    onWidthChanged: locate()
    onHeightChanged: locate()
    Component.onCompleted: locate()

    Connections {
        target: layer.Window.window
        enabled: marks.active
        function onAfterAnimating() { layer.locate() }
    }
    // Picks up a target that moves while nothing else draws.
    Timer {
        interval: 250
        repeat: true
        running: marks.active
        onTriggered: layer.locate()
    }

    Shape {
        id: scrim
        objectName: "coachScrim"
        anchors.fill: parent
        enabled: false

        readonly property rect hole: Qt.rect(layer.target.x - 6, layer.target.y - 6,
                                             layer.target.width + 12, layer.target.height + 12)

        ShapePath {
            fillColor: Theme.palette.scrim
            fillRule: ShapePath.OddEvenFill
            strokeWidth: -1
            strokeColor: "transparent"
            PathSvg {
                path: {
                    const w = layer.width
                    const h = layer.height
                    let d = "M 0 0 L " + w + " 0 L " + w + " " + h + " L 0 " + h + " Z"
                    if (layer.hasTarget) {
                        const r = 6
                        const x = scrim.hole.x
                        const y = scrim.hole.y
                        const right = x + scrim.hole.width
                        const bottom = y + scrim.hole.height
                        d += " M " + (x + r) + " " + y
                           + " L " + (right - r) + " " + y
                           + " A " + r + " " + r + " 0 0 1 " + right + " " + (y + r)
                           + " L " + right + " " + (bottom - r)
                           + " A " + r + " " + r + " 0 0 1 " + (right - r) + " " + bottom
                           + " L " + (x + r) + " " + bottom
                           + " A " + r + " " + r + " 0 0 1 " + x + " " + (bottom - r)
                           + " L " + x + " " + (y + r)
                           + " A " + r + " " + r + " 0 0 1 " + (x + r) + " " + y + " Z"
                    }
                    return d
                }
            }
        }
    }

    Rectangle {
        objectName: "coachRing"
        visible: layer.hasTarget
        enabled: false
        x: scrim.hole.x
        y: scrim.hole.y
        width: scrim.hole.width
        height: scrim.hole.height
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Theme.palette.accent
    }

    Item {
        id: card
        objectName: "coachCard"
        width: 330
        height: content.implicitHeight + 32
        x: layer.cardCentre.x - width / 2
        y: layer.cardCentre.y - height / 2

        Accessible.role: Accessible.Grouping
        Accessible.name: (Language.code, Texts.l("Tutorial"))

        // The software renderer draws no shader effects: there the shadow
        // is a plain band below the card.
        DeferredShadow {
            anchors.fill: face
            caster: face
            down: 4
            blur: 10
            shade: Theme.palette.shadow
        }
        Rectangle {
            visible: GraphicsInfo.api === GraphicsInfo.Software
            anchors.fill: face
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: 6
            color: Theme.palette.shadow
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: 6
            // Opaque in both skins: the glass ground would let the screen
            // beneath print through the instruction.
            color: Looks.popup(Theme.skin, Theme.palette).fill
            border.width: 1
            border.color: Theme.palette.edgeStrong
        }
        // Clicks on the card stay on it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                // Takes the room the link leaves and wraps in it: a layout
                // keeps an item that does not fill at its whole width, and a
                // long kicker would push the link past the card.
                Kicker {
                    objectName: "coachKicker"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBaseline
                    wrapMode: Text.WordWrap
                    label: marks.kicker
                    size: 11
                    tracking: 0
                    color: Theme.palette.textSecondary
                }
                UnderlineLink {
                    objectName: "coachSkip"
                    Layout.alignment: Qt.AlignBaseline
                    text: (Language.code, Texts.l("Skip tutorial"))
                    linkColor: Theme.palette.textSecondary
                    onClicked: marks.skip()
                }
            }
            Text {
                objectName: "coachText"
                Layout.fillWidth: true
                text: marks.instruction
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                lineHeight: 1.15
                font: Theme.fonts.sans(13.5)
                color: Theme.palette.text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                UnderlineLink {
                    objectName: "coachBack"
                    visible: !marks.shown
                    text: (Language.code, Texts.l("Back to it"))
                    onClicked: marks.backToIt()
                }
                Item {
                    Layout.fillWidth: true
                }
                PaperButton {
                    objectName: "coachNext"
                    kind: "secondary"
                    buttonHeight: 28
                    text: marks.nextText
                    onClicked: marks.next()
                }
            }
        }
    }
}

import QtQuick
import Rizozazez

// A miniature window drawn in one skin and appearance, for the theme tiles:
// glass as three floating translucent panes over a coloured desktop, paper as
// one flat sheet divided by ink rules under a title-bar rule. It ignores
// increased contrast and is hidden from assistive technologies.
Item {
    id: preview

    property string skin: "glass"
    property string appearance: "light"

    readonly property bool glass: skin === "glass"
    readonly property var palette: Theme.previewPalette(skin, appearance)

    implicitWidth: 148
    implicitHeight: 92
    Accessible.ignored: true

    clip: true

    // Fixed colours standing for a desktop picture behind the glass window,
    // running from the top-leading to the bottom-trailing corner.
    Rectangle {
        readonly property real diagonal: Math.sqrt(preview.width * preview.width
                                                   + preview.height * preview.height)
        visible: preview.glass
        width: diagonal
        height: diagonal
        anchors.centerIn: parent
        rotation: Math.atan2(preview.height, preview.width) * 180 / Math.PI
                  * (preview.LayoutMirroring.enabled ? -1 : 1)
        scale: preview.LayoutMirroring.enabled ? -1 : 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#2E8CFF" }
            GradientStop { position: 0.5; color: "#7A5CFF" }
            GradientStop { position: 1.0; color: "#FF8A5B" }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: preview.glass && preview.appearance === "dark"
        color: preview.palette.solidGround
        opacity: 0.7
    }
    Rectangle {
        anchors.fill: parent
        color: preview.palette.ground
    }

    Row {
        id: content
        anchors.fill: parent
        anchors.topMargin: preview.glass ? 10 : 8
        anchors.leftMargin: preview.glass ? 4 : 0
        anchors.rightMargin: preview.glass ? 4 : 0
        anchors.bottomMargin: preview.glass ? 4 : 0
        spacing: preview.glass ? 4 : 0

        // The sidebar.
        Item {
            width: 34
            height: content.height
            Column {
                x: 5
                y: 5
                spacing: 4
                Rectangle {
                    width: 24
                    height: 7
                    radius: preview.glass ? 3 : 0
                    color: preview.glass ? preview.palette.selection : preview.palette.inverse
                }
                Repeater {
                    model: 3
                    Rectangle {
                        width: 22
                        height: 3
                        radius: 1.5
                        color: preview.palette.textSecondary
                        opacity: 0.35
                    }
                }
            }
        }
        Rectangle {
            visible: !preview.glass
            width: 0.5
            height: content.height
            color: preview.palette.paneRule
        }

        // The list.
        Rectangle {
            width: 44
            height: content.height
            radius: 6
            color: preview.glass ? preview.palette.panel : "transparent"
            Column {
                x: 4
                y: 4
                width: parent.width - 8
                spacing: 5
                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        width: parent.width
                        height: 9
                        radius: preview.glass ? 3 : 0
                        color: index === 1 ? preview.palette.selection : "transparent"
                        Rectangle {
                            x: 3
                            anchors.verticalCenter: parent.verticalCenter
                            width: 26
                            height: 3
                            radius: 1.5
                            color: preview.palette.text
                            opacity: 0.55
                        }
                    }
                }
            }
        }
        Rectangle {
            visible: !preview.glass
            width: 0.5
            height: content.height
            color: preview.palette.paneRule
        }

        // The detail.
        Rectangle {
            // What the sidebar, the list and the rules or gaps leave.
            width: content.width - 34 - 44 - (preview.glass ? 2 * content.spacing : 1)
            height: content.height
            radius: 6
            color: preview.glass ? preview.palette.panelDetail : "transparent"
            Column {
                x: 5
                y: 5
                spacing: 5
                Text {
                    text: "Aa"
                    color: preview.palette.text
                    font: preview.glass ? Theme.fontsOf("glass").sans(13, Font.Bold)
                                        : Theme.fontsOf("paper").serif(14)
                    textFormat: Text.PlainText
                }
                Rectangle {
                    width: 34
                    height: 3
                    radius: 1.5
                    color: preview.palette.textSecondary
                    opacity: 0.35
                }
            }
            Rectangle {
                x: 5
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 5
                width: 30
                height: 10
                radius: preview.glass ? 5 : 1
                gradient: Gradient {
                    GradientStop { position: 0.0; color: preview.palette.primaryTop }
                    GradientStop { position: 1.0; color: preview.palette.primary }
                }
            }
        }
    }

    // Paper's title-bar rule.
    Rectangle {
        visible: !preview.glass
        y: 8
        width: parent.width
        height: 0.5
        color: preview.palette.paneRule
    }
}

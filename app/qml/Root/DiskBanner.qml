import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Kit

// The banner under the title bar while the store's disk is not encrypted.
// "Don't show again" switches it off on this computer; the close button hides
// it until the main content is built again.
Rectangle {
    id: banner

    // "Don't show again" was clicked.
    signal switchedOff()
    // The close button was clicked.
    signal hidden()

    implicitHeight: row.implicitHeight + 2 * 8
    color: Theme.palette.panel

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 14

        Text {
            objectName: "diskBannerText"
            Layout.fillWidth: true
            Layout.rightMargin: 8
            text: Texts.l(
                      "This disk isn't encrypted. Your store is encrypted anyway; turning on disk encryption protects everything else too.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.text
        }
        UnderlineLink {
            objectName: "dontShowAgain"
            text: Texts.l("Don't show again")
            linkColor: Theme.palette.textSecondary
            onClicked: banner.switchedOff()
        }
        PlainTextButton {
            objectName: "hideBanner"
            inset: 4
            Accessible.name: Texts.l("Hide")
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: Texts.l("Hide until Rizozazez Zudur opens again")
            onClicked: banner.hidden()

            Text {
                text: "\u2715"
                font: Theme.fonts.sans(10, Font.DemiBold)
                color: Theme.palette.textSecondary
            }
        }
    }

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}

import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The foot of a setup step: Back when the step has one, the step's link when
// it has one, and the primary button, which Return presses.
RowLayout {
    id: footer

    property bool showsBack: false
    property string secondaryText
    property string primaryText
    property bool primaryEnabled: true

    signal back()
    signal secondary()
    signal primary()

    Layout.fillWidth: true
    Layout.topMargin: 30
    spacing: 12

    PaperButton {
        objectName: "footerBack"
        visible: footer.showsBack
        kind: "secondary"
        buttonHeight: 34
        text: (Language.code, Texts.l("Back"))
        onClicked: footer.back()
    }
    Item {
        Layout.fillWidth: true
    }
    UnderlineLink {
        objectName: "footerSecondary"
        visible: footer.secondaryText.length > 0
        active: false
        text: footer.secondaryText
        onClicked: footer.secondary()
    }
    PaperButton {
        id: primaryButton

        objectName: "footerPrimary"
        kind: "primary"
        buttonHeight: 34
        text: footer.primaryText
        enabled: footer.primaryEnabled
        onClicked: footer.primary()
    }

    // The window's default button: Return and Enter press it wherever the
    // focus is in the step.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: footer.visible && primaryButton.enabled
        onActivated: footer.primary()
    }
}

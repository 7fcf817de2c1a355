import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sign
import Kit
import Rules

// The signing panel: the document and the task, then the visible
// signature, the initials and the certificate signature in a scrolling
// column, and the footer with the sign buttons pinned under them.
Item {
    id: panel

    required property SignScreenPresenter presenter
    signal settingsRequested()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 26
        anchors.bottomMargin: 20
        spacing: 22

        // Header.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            Kicker {
                objectName: "signHeaderLine"
                Layout.fillWidth: true
                label: (Language.code, panel.presenter.headerLine)
                size: 11
                tracking: 0
                color: Theme.palette.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "signTitle"
                Layout.fillWidth: true
                text: (Language.code, panel.presenter.title)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.serifText(30)
                color: Theme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                implicitHeight: 14
            }
            Rule {
                Layout.fillWidth: true
            }
        }

        Flickable {
            id: scroller
            objectName: "signPanelScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            contentWidth: width
            contentHeight: sections.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: sections
                width: scroller.width
                spacing: 22

                SignVisibleSection {
                    Layout.fillWidth: true
                    presenter: panel.presenter
                }
                SignInitialsSection {
                    Layout.fillWidth: true
                    presenter: panel.presenter
                    visible: !panel.presenter.signingOver && panel.presenter.pageCount >= 2
                }
                SignCertificateSection {
                    Layout.fillWidth: true
                    presenter: panel.presenter
                    onSettingsRequested: panel.settingsRequested()
                }
            }
        }

        // Footer.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12

            Text {
                objectName: "signFooterSentence"
                Layout.fillWidth: true
                text: (Language.code, panel.presenter.footerSentence)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 17
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            Flow {
                Layout.fillWidth: true
                spacing: 10

                PaperButton {
                    objectName: "signAndSave"
                    kind: "primary"
                    buttonHeight: 34
                    enabled: panel.presenter.canSign
                    text: (Language.code, Texts.l("Sign and save copy"))
                    onClicked: panel.presenter.sign(false)
                }
                PaperButton {
                    objectName: "signAndEmail"
                    kind: "secondary"
                    buttonHeight: 34
                    enabled: panel.presenter.canSign
                    text: (Language.code, Texts.l("Sign and email…"))
                    onClicked: panel.presenter.sign(true)
                }
                PaperButton {
                    objectName: "signCancel"
                    kind: "secondary"
                    buttonHeight: 34
                    text: (Language.code, Texts.l("Cancel"))
                    onClicked: panel.presenter.cancel()
                }
            }
            Text {
                objectName: "signFooterHint"
                Layout.fillWidth: true
                visible: text !== ""
                text: (Language.code, panel.presenter.footerHint)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12)
                color: Theme.palette.check
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SettingsPanes
import Kit
import Sign

// The settings window's signing pane: the store's certificates with their
// actions, making one for the business or importing one from a provider,
// then how signatures are made. A certificate shows its label, who it is
// for, its expiry and its fingerprint; never its key, and the password of
// an imported file lives only inside the import sheet while it is open.
Item {
    id: pane

    objectName: "signingPane"

    readonly property SigningSettings signing: SigningSettings {
        model: AppModel
    }
    // While true, the import sheet is open.
    property bool importing: false

    onImportingChanged: importing ? importPopup.open() : importPopup.close()

    Connections {
        target: pane.signing
        function onDeletingChanged() {
            if (pane.signing.deletingID !== "")
                deletion.open()
            else
                deletion.close()
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 32
            y: 28
            width: scroller.width - 64
            spacing: 0

            SettingsHeader {
                Layout.fillWidth: true
                title: (Language.code, Texts.l("Signing"))
                text: (Language.code, Texts.l("The certificate that signs your copies and your accountant's cover sheets. A signature made with it lets anyone check the file hasn't changed since."))
            }

            RowsColumn {
                spacing: 0
                visible: certificateLines.count > 0

                Repeater {
                    id: certificateLines
                    model: (Language.code, pane.signing.certificates)

                    Item {
                        id: line

                        required property var modelData

                        objectName: "certificateLine"
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        implicitHeight: lineRow.implicitHeight + 20

                        RowLayout {
                            id: lineRow

                            y: 10
                            width: parent.width
                            spacing: 14

                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 3

                                Item {
                                    id: labelRow

                                    Layout.fillWidth: true
                                    implicitHeight: Math.max(labelText.implicitHeight,
                                                             defaultChip.visible ? defaultChip.implicitHeight : 0)

                                    Text {
                                        id: labelText

                                        objectName: "certificateLabel"
                                        anchors.left: parent.left
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, labelRow.width
                                                        - (defaultChip.visible ? defaultChip.implicitWidth + 8 : 0))
                                        text: line.modelData.label
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignLeft
                                        elide: Text.ElideRight
                                        font: Theme.fonts.sans(13, Font.Medium)
                                        color: Theme.palette.text
                                    }
                                    Chip {
                                        id: defaultChip

                                        objectName: "defaultChip"
                                        anchors.left: labelText.right
                                        anchors.leftMargin: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: line.modelData.isDefault
                                        label: (Language.code, Texts.l("Default"))
                                        tone: "green"
                                        kicker: true
                                    }
                                }
                                Text {
                                    objectName: "certificateNote"
                                    Layout.fillWidth: true
                                    text: line.modelData.note
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    wrapMode: Text.Wrap
                                    font: Theme.fonts.sans(12)
                                    color: Theme.palette.textSecondary
                                }
                                // Elided in the middle while read; a click gives
                                // the whole fingerprint to select and copy.
                                Item {
                                    Layout.fillWidth: true
                                    implicitHeight: fingerprintShown.implicitHeight

                                    Text {
                                        id: fingerprintShown

                                        objectName: "certificateFingerprint"
                                        width: parent.width
                                        visible: !fingerprintInput.activeFocus
                                        text: line.modelData.fingerprint
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignLeft
                                        elide: Text.ElideMiddle
                                        font: Theme.fonts.mono(9.5)
                                        color: Theme.palette.textSecondary
                                    }
                                    TextInput {
                                        id: fingerprintInput

                                        objectName: "certificateFingerprintInput"
                                        anchors.fill: parent
                                        opacity: activeFocus ? 1 : 0
                                        readOnly: true
                                        selectByMouse: true
                                        clip: true
                                        text: line.modelData.fingerprint
                                        horizontalAlignment: Text.AlignLeft
                                        font: Theme.fonts.mono(9.5)
                                        color: Theme.palette.textSecondary
                                        selectionColor: Theme.palette.current
                                        selectedTextColor: Theme.palette.text
                                        onActiveFocusChanged: if (activeFocus) selectAll()
                                    }
                                }
                            }
                            ColumnLayout {
                                Layout.alignment: Qt.AlignTop
                                spacing: 6

                                UnderlineLink {
                                    objectName: "makeDefaultLink"
                                    Layout.alignment: Qt.AlignRight
                                    visible: !line.modelData.isDefault
                                    active: true
                                    text: (Language.code, Texts.l("Make default"))
                                    onClicked: pane.signing.makeDefault(line.modelData.id)
                                }
                                UnderlineLink {
                                    objectName: "exportCertificateLink"
                                    Layout.alignment: Qt.AlignRight
                                    active: true
                                    text: (Language.code, Texts.l("Export public certificate…"))
                                    onClicked: pane.signing.exportCertificate(line.modelData.id)
                                }
                                UnderlineLink {
                                    objectName: "deleteCertificateLink"
                                    Layout.alignment: Qt.AlignRight
                                    active: true
                                    linkColor: Theme.palette.danger
                                    text: (Language.code, Texts.l("Delete…"))
                                    onClicked: pane.signing.askDelete(line.modelData.id)
                                }
                            }
                        }
                        Rule {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            color: Theme.palette.rule
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 14
                spacing: 12

                PaperButton {
                    objectName: "makeCertificateButton"
                    Layout.alignment: Qt.AlignVCenter
                    kind: pane.signing.hasCertificates ? "secondary" : "primary"
                    buttonHeight: 30
                    text: (Language.code, pane.signing.makeTitle)
                    onClicked: pane.signing.makeCertificate()
                }
                UnderlineLink {
                    objectName: "importCertificateLink"
                    Layout.alignment: Qt.AlignVCenter
                    active: true
                    text: (Language.code, Texts.l("Import from a provider (.p12)…"))
                    onClicked: pane.importing = true
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            InlineProblem {
                objectName: "signingProblem"
                Layout.fillWidth: true
                text: pane.signing.problem
            }

            SectionLabel {
                Layout.fillWidth: true
                Layout.topMargin: 26
                Layout.bottomMargin: 4
                label: (Language.code, Texts.l("How signatures are made"))
            }
            SettingRow {
                objectName: "timestampRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Timestamp"))
                note: (Language.code, Texts.l("A timestamp authority confirms when you signed (PAdES-B-T). Only a hash and a number are sent. If it can't be reached, the signature is made anyway, without one."))

                PaperPicker {
                    id: timestampPicker

                    objectName: "timestampPicker"
                    title: (Language.code, Texts.l("Timestamp"))
                    options: (Language.code, pane.signing.timestampOptions)
                    selection: pane.signing.timestampAuthority
                    onActivated: value => {
                        pane.signing.setTimestampAuthority(value)
                        selection = Qt.binding(() => pane.signing.timestampAuthority)
                    }
                }
            }
            SettingRow {
                objectName: "lockRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Lock offered first"))

                PaperPicker {
                    id: lockPicker

                    objectName: "lockPicker"
                    title: (Language.code, Texts.l("Lock"))
                    options: (Language.code, pane.signing.lockOptions)
                    selection: pane.signing.defaultLock
                    maxLabelWidth: 320
                    onActivated: value => {
                        pane.signing.setDefaultLock(value)
                        selection = Qt.binding(() => pane.signing.defaultLock)
                    }
                }
            }
            SettingRow {
                objectName: "coverSheetsRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Cover sheets"))
                note: (Language.code, Texts.l("Every bundle's cover sheet is signed with the default certificate and locked, so your accountant can check it."))

                Text {
                    objectName: "coverSheetLine"
                    width: parent ? parent.width : implicitWidth
                    text: (Language.code, pane.signing.coverSheetLine)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
            }
        }
    }

    // The provider's certificate file and its password. The sheet is made
    // anew each time, so a password typed before is gone.
    Popup {
        id: importPopup

        objectName: "importCertificatePopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        padding: 0
        onClosed: pane.importing = false

        Overlay.modal: Rectangle {
            color: Theme.palette.sheetScrim
        }
        background: null
        contentItem: FittedSheet {
            objectName: "importCertificateLoader"
            room: importPopup.parent
            LayoutMirroring.enabled: Language.rightToLeft
            LayoutMirroring.childrenInherit: true
            active: pane.importing
            focus: true
            sourceComponent: ImportCertificateSheet {
                onDismissed: pane.importing = false
            }
        }
    }

    // The question before a certificate goes.
    Popup {
        id: deletion

        objectName: "deleteCertificateConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 0
        onClosed: pane.signing.cancelDelete()

        Overlay.modal: Rectangle {
            color: Theme.palette.sheetScrim
        }
        background: null
        contentItem: Item {
            LayoutMirroring.enabled: Language.rightToLeft
            LayoutMirroring.childrenInherit: true
            implicitWidth: 420
            implicitHeight: deleteColumn.implicitHeight + 48

            PopupCard {
                anchors.fill: parent
            }
            ColumnLayout {
                id: deleteColumn

                x: 24
                y: 24
                width: parent.width - 48
                spacing: 12

                Text {
                    objectName: "deleteCertificateTitle"
                    Layout.fillWidth: true
                    text: (Language.code, pane.signing.deleteTitle)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(15, Font.DemiBold)
                    color: Theme.palette.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "deleteCertificateMessage"
                    Layout.fillWidth: true
                    text: (Language.code, pane.signing.deleteMessage)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spacing: 10

                    Item {
                        Layout.fillWidth: true
                    }
                    PaperButton {
                        objectName: "deleteCertificateCancel"
                        kind: "secondary"
                        buttonHeight: 30
                        text: (Language.code, Texts.l("Cancel"))
                        onClicked: deletion.close()
                    }
                    PaperButton {
                        objectName: "deleteCertificateConfirm"
                        kind: "primary"
                        buttonHeight: 30
                        text: (Language.code, Texts.l("Delete"))
                        onClicked: pane.signing.confirmDelete()
                    }
                }
            }
        }
    }
}

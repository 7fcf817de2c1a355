import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SettingsPanes
import Kit
import Business

// The settings window's network pane: every server the program may contact,
// what for, whether it is on and when it was last reached; then the
// switches of the network gate's purposes. A switch is stored at once and
// the gate obeys it from the next connection on.
Item {
    id: pane

    objectName: "networkPane"

    NetworkSettings {
        id: network

        model: AppModel
    }

    UpdateCheckSwitch {
        id: updates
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
                title: (Language.code, Texts.l("Network"))
                text: (Language.code, Texts.l("Every server Rizozazez Zudur talks to, and why. Your documents are read on this computer; nothing is sent to a cloud service, and mailboxes are only ever read."))
            }
            RowLayout {
                objectName: "networkTableHead"
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                spacing: 14

                Kicker {
                    Layout.fillWidth: true
                    label: (Language.code, Texts.l("Purpose"))
                    color: Theme.palette.textSecondary
                }
                Kicker {
                    Layout.preferredWidth: 190
                    label: (Language.code, Texts.l("Server"))
                    color: Theme.palette.textSecondary
                }
                Kicker {
                    Layout.preferredWidth: 150
                    label: (Language.code, Texts.l("Last contact"))
                    color: Theme.palette.textSecondary
                }
            }
            RowsColumn {
                spacing: 0
                visible: hostRows.count > 0

                Repeater {
                    id: hostRows
                    objectName: "networkHosts"
                    model: (Language.code, network.hosts)

                    delegate: Item {
                        id: destination

                        required property var modelData

                        objectName: "networkHost"
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        implicitHeight: cells.implicitHeight + 18

                        RowLayout {
                            id: cells

                            anchors.left: parent.left
                            anchors.right: parent.right
                            y: 9
                            spacing: 14

                            Column {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignBaseline
                                baselineOffset: purpose.baselineOffset
                                spacing: 2

                                Text {
                                    id: purpose

                                    objectName: "networkHostPurpose"
                                    width: parent.width
                                    text: destination.modelData.purpose
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                    font: Theme.fonts.sans(13)
                                    color: Theme.palette.text
                                }
                                Text {
                                    objectName: "networkHostState"
                                    width: parent.width
                                    text: destination.modelData.state
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                    font: Theme.fonts.mono(10)
                                    color: Theme.palette.textSecondary
                                }
                            }
                            Text {
                                objectName: "networkHostServer"
                                Layout.preferredWidth: 190
                                Layout.alignment: Qt.AlignBaseline
                                text: destination.modelData.host
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideMiddle
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.fonts.mono(11)
                                color: Theme.palette.text
                            }
                            Text {
                                objectName: "networkHostLast"
                                Layout.preferredWidth: 150
                                Layout.alignment: Qt.AlignBaseline
                                text: destination.modelData.last
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.fonts.sans(12)
                                color: Theme.palette.textSecondary
                            }
                        }
                        Rule {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                        }
                    }
                }
            }
            Text {
                objectName: "networkClosingNote"
                Layout.fillWidth: true
                Layout.topMargin: 14
                text: (Language.code, Texts.l("Nothing else: no analytics, no crash reports, no AI service. Every connection is checked against this list first; anything not on it, or switched off here, is refused. Pausing a mailbox on the Sources screen stops its connections."))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.ceil(noteMetrics.height + 2)
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary

                FontMetrics {
                    id: noteMetrics

                    font: Theme.fonts.sans(12)
                }
            }
            SectionLabel {
                Layout.fillWidth: true
                Layout.topMargin: 22
                Layout.bottomMargin: 4
                label: (Language.code, Texts.l("Switches"))
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Mail provider detection"))
                note: (Language.code, Texts.l("When you add a mailbox at a domain Rizozazez Zudur doesn't know: asks your DNS, the domain's own autoconfig file and Thunderbird's list for its mail server. Off: you type the server."))

                BusinessCheckBox {
                    objectName: "lookUpMailServers"
                    width: Math.min(implicitWidth, parent.width)
                    text: (Language.code, Texts.l("Look up mail servers"))
                    checked: network.lookupMailServers
                    onToggled: on => network.setLookupMailServers(on)
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Exchange rates"))
                note: (Language.code, Texts.l("The public reference-rate files, when a document needs a rate. Off: you type the rates."))

                BusinessCheckBox {
                    objectName: "contactRateService"
                    width: Math.min(implicitWidth, parent.width)
                    text: (Language.code, network.ratesTitle)
                    checked: network.fetchRates
                    onToggled: on => network.setFetchRates(on)
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Timestamp authority"))
                note: (Language.code, Texts.l("Only a hash and a number are sent when you sign with a certificate. None: signatures are made without a timestamp."))

                PaperPicker {
                    objectName: "timestampPicker"
                    title: (Language.code, Texts.l("Timestamp"))
                    options: (Language.code, network.timestampOptions)
                    selection: network.timestampAuthority
                    onActivated: value => network.setTimestampAuthority(value)
                }
            }
            SettingRow {
                objectName: "updateCheckRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Update check"))
                note: (Language.code, updates.note)

                BusinessCheckBox {
                    objectName: "automaticUpdates"
                    width: Math.min(implicitWidth, parent.width)
                    enabled: updates.available
                    text: (Language.code, updates.title)
                    checked: updates.automaticUpdates
                    onToggled: on => updates.setAutomaticUpdates(on)
                }
            }
        }
    }
}

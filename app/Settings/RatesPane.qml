import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SettingsPanes
import Kit
import Business

// The settings window's rates pane: how foreign amounts are converted, the
// download of reference rates and when it last ran, and the rates typed by
// hand, each of which can be typed again (in the main window's rate sheet)
// or deleted. Everything is read from the model and written back at once.
Item {
    id: pane

    objectName: "ratesPane"

    RatesSettings {
        id: rates

        model: AppModel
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
                title: (Language.code, Texts.l("Rates"))
                text: (Language.code, rates.headerText)
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Fetch rates"))
                note: (Language.code, Texts.l("Today's table at launch and every 6 hours, and a missing day when a document needs it. Only the public rate files are requested; nothing about your documents is sent."))

                BusinessCheckBox {
                    objectName: "fetchRatesBox"
                    width: Math.min(implicitWidth, parent.width)
                    text: (Language.code, rates.fetchTitle)
                    checked: rates.fetchRates
                    onToggled: on => rates.setFetchRates(on)
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Last fetched"))

                Column {
                    width: parent.width
                    spacing: 6

                    Text {
                        objectName: "ratesStatus"
                        width: parent.width
                        text: (Language.code, rates.status)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.text
                    }
                    Text {
                        objectName: "ratesAttempt"
                        visible: text !== ""
                        width: parent.width
                        text: (Language.code, rates.attempt)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.sans(12.5)
                        color: Theme.palette.textSecondary
                    }
                    PaperButton {
                        objectName: "fetchNow"
                        // A column does not mirror: the button keeps to the
                        // leading edge itself.
                        x: LayoutMirroring.enabled ? parent.width - width : 0
                        kind: "secondary"
                        buttonHeight: 28
                        enabled: rates.fetchRates && !rates.fetching
                        text: (Language.code, Texts.l("Fetch now"))
                        onClicked: rates.fetchNow()
                    }
                }
            }
            SettingRow {
                objectName: "olderDirhamRow"
                visible: rates.dirham
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Older dirham rates"))

                Text {
                    width: parent.width
                    text: (Language.code, Texts.l("Bank Al-Maghrib's public page shows the last two days. For older documents Rizozazez Zudur asks for the rate once per currency and day, with the nearest one it knows filled in."))
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.textSecondary
                }
            }
            SectionLabel {
                Layout.fillWidth: true
                Layout.topMargin: 26
                Layout.bottomMargin: 4
                label: (Language.code, Texts.l("Rates you typed"))
            }
            Text {
                objectName: "noTypedRates"
                visible: typedLines.count === 0
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: (Language.code, Texts.l("None yet."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            RowsColumn {
                spacing: 0
                visible: typedLines.count > 0

                Repeater {
                    id: typedLines

                    model: (Language.code, rates.typedRates)

                    delegate: Item {
                        id: line

                        required property var modelData
                        required property int index

                        objectName: "typedRate"
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        implicitHeight: lineRow.implicitHeight + 16

                        RowLayout {
                            id: lineRow

                            anchors.left: parent.left
                            anchors.right: parent.right
                            y: 8
                            spacing: 12

                            Text {
                                objectName: "typedRateValue"
                                Layout.alignment: Qt.AlignBaseline
                                text: line.modelData.rate
                                textFormat: Text.PlainText
                                font: Theme.fonts.mono(12)
                                color: Theme.palette.text
                            }
                            Text {
                                objectName: "typedRateDay"
                                Layout.alignment: Qt.AlignBaseline
                                Layout.fillWidth: true
                                text: line.modelData.day
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.fonts.sans(12.5)
                                color: Theme.palette.textSecondary
                            }
                            UnderlineLink {
                                objectName: "changeTypedRate"
                                Layout.alignment: Qt.AlignBaseline
                                text: (Language.code, Texts.l("Change…"))
                                onClicked: rates.change(line.index)
                            }
                            UnderlineLink {
                                objectName: "deleteTypedRate"
                                Layout.alignment: Qt.AlignBaseline
                                text: (Language.code, Texts.l("Delete"))
                                linkColor: Theme.palette.danger
                                onClicked: rates.remove(line.index)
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
        }
    }
}

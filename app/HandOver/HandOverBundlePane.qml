import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Rizozazez
import Kit

// The right pane of the hand-over screen: what goes in the bundle, to whom
// it goes, what was built, and the ways it leaves.
// Where it is taller than the window, the pane scrolls; otherwise the
// details and actions stand at its foot.
Flickable {
    id: pane

    required property QtObject handOver
    readonly property bool glass: Theme.skin === "glass"
    readonly property real padTop: glass ? 22 : 28
    readonly property real padSide: glass ? 22 : 32

    clip: true
    contentWidth: width
    contentHeight: Math.max(height, lower.y + lower.height + 22)
    boundsBehavior: Flickable.StopAtBounds
    // Taller than the window: the pane shows that it scrolls.
    Controls.ScrollBar.vertical: Controls.ScrollBar {
        policy: pane.contentHeight > pane.height ? Controls.ScrollBar.AlwaysOn
                                                 : Controls.ScrollBar.AlwaysOff
    }

    // The options and the recipient from the top; the details and actions
    // at the foot, or right under the rest when the pane is too short. Two
    // layouts placed by hand, so that neither's height depends on its own.
    ColumnLayout {
        id: column
        x: pane.padSide
        y: pane.padTop
        width: pane.width - 2 * pane.padSide
        spacing: 22

        ColumnLayout {
            objectName: "bundleOptions"
            Layout.fillWidth: true
            spacing: 10

            // The preset row stands beside the heading, or under it where
            // the two do not fit on one line (long French titles): the row
            // never makes the pane wider than the window gives it.
            GridLayout {
                id: bundleHeading
                Layout.fillWidth: true
                readonly property bool oneLine: headingLabel.implicitWidth + 8
                                                + presetRow.implicitWidth <= column.width
                columns: oneLine ? 3 : 1
                columnSpacing: 0
                rowSpacing: 8

                SectionLabel {
                    id: headingLabel
                    label: (Language.code, Texts.l("What goes in the bundle"))
                }
                Item {
                    visible: bundleHeading.oneLine
                    Layout.fillWidth: true
                    Layout.minimumWidth: 8
                }
                PresetRow {
                    id: presetRow
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                RowsColumn {
                    visible: optionRows.count > 0

                    // Counted rather than listed, so that a change of a box
                    // keeps the rows (and the pointer over them) in place.
                    Repeater {
                        id: optionRows
                        model: pane.handOver.options.length

                        HandOverOptionRow {
                            required property int index
                            readonly property var option: pane.handOver.options[index] || ({})
                            width: parent ? parent.width : 0
                            height: Math.ceil(implicitHeight)
                            key: option.key || ""
                            title: option.title || ""
                            note: option.note || ""
                            checked: option.checked === true
                            rule: option.rule === true
                            locked: option.locked === true
                            onToggled: on => pane.handOver.setOption(key, on)
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "bundleRecipient"
            Layout.fillWidth: true
            spacing: 10

            SectionLabel {
                label: (Language.code, Texts.l("Send to"))
            }
            Rectangle {
                objectName: "accountantCard"
                visible: pane.handOver.hasAccountant
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + 24
                radius: Theme.metrics.controlRadius
                color: "transparent"
                border.width: 1
                border.color: Theme.palette.edgeStrong

                RowLayout {
                    id: card
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    anchors.topMargin: 12
                    anchors.bottomMargin: 12
                    spacing: 12

                    Rectangle {
                        Layout.preferredWidth: 34
                        Layout.preferredHeight: 34
                        radius: 17
                        color: Theme.palette.inverse
                        Accessible.ignored: true

                        Text {
                            anchors.centerIn: parent
                            text: pane.handOver.accountantInitials
                            textFormat: Text.PlainText
                            font: Theme.fonts.sans(12, Font.Medium)
                            color: Theme.palette.onInverse
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            objectName: "accountantName"
                            Layout.fillWidth: true
                            text: pane.handOver.accountantLine
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Theme.fonts.sans(13, Font.Medium)
                            color: Theme.palette.text
                        }
                        Text {
                            objectName: "accountantDetail"
                            Layout.fillWidth: true
                            text: pane.handOver.accountantDetail
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Theme.fonts.sans(13)
                            color: Theme.palette.textSecondary
                        }
                    }
                }
            }
            Text {
                objectName: "noAccountant"
                visible: !pane.handOver.hasAccountant
                Layout.fillWidth: true
                text: (Language.code,
                       Texts.l("No accountant yet: the bundle opens in your mail program with no recipient."))
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            WarningNote {
                objectName: "mailSizeWarning"
                Layout.fillWidth: true
                visible: pane.handOver.mailWarning.length > 0
                text: pane.handOver.mailWarning
            }
        }

    }
    ColumnLayout {
        id: lower
        x: pane.padSide
        y: Math.max(column.y + column.height + 22, pane.height - 22 - height)
        width: column.width
        spacing: 22

        ColumnLayout {
            objectName: "bundleDetails"
            Layout.fillWidth: true
            spacing: 8

            Rule {
                Layout.bottomMargin: 6
                color: Theme.palette.rule
            }
            HandOverDetailLine {
                objectName: "detailBundle"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("bundle"))
                value: pane.handOver.bundleDetail
            }
            HandOverDetailLine {
                objectName: "detailContents"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("contents"))
                value: pane.handOver.contentsDetail
            }
            RowLayout {
                objectName: "detailSupplement"
                visible: pane.handOver.supplement.length > 0
                Layout.fillWidth: true
                spacing: 12

                Text {
                    text: (Language.code, Texts.l("also"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.textSecondary
                }
                Item {
                    Layout.fillWidth: true
                }
                // The button draws only the label put inside it.
                PlainTextButton {
                    objectName: "buildSupplement"
                    implicitWidth: supplementLabel.implicitWidth
                    implicitHeight: supplementLabel.implicitHeight
                    Accessible.name: supplementLabel.text
                    onClicked: pane.handOver.buildSupplement()
                    Text {
                        id: supplementLabel
                        width: parent ? parent.width : implicitWidth
                        text: pane.handOver.supplement
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: Theme.fonts.mono(11)
                        color: Theme.palette.text
                    }
                }
            }
        }

        // The buttons, then the links at the far end; where the pane is too
        // narrow for both on one line (long words, a small window), the
        // links go under the buttons.
        GridLayout {
            id: actions
            objectName: "bundleActions"
            Layout.fillWidth: true
            readonly property bool linksBeside:
                buttons.implicitWidth + 10 + links.implicitWidth <= column.width
            columns: linksBeside ? 3 : 1
            columnSpacing: 10
            rowSpacing: 10

            RowLayout {
                id: buttons
                spacing: 10

                PaperButton {
                    objectName: "handToMail"
                    kind: "accent"
                    buttonHeight: 36
                    enabled: pane.handOver.hasEntries
                    text: pane.handOver.mailButton
                    onClicked: pane.handOver.handToMail()
                }
                PaperButton {
                    objectName: "splitIntoParts"
                    kind: "secondary"
                    buttonHeight: 36
                    enabled: pane.handOver.canSplit
                    text: (Language.code, Texts.l("Split into parts"))
                    onClicked: pane.handOver.splitIntoParts()
                }
                PaperButton {
                    objectName: "saveBundle"
                    kind: "secondary"
                    buttonHeight: 36
                    enabled: pane.handOver.hasEntries
                    text: (Language.code, Texts.l("Save…"))
                    onClicked: pane.handOver.save()
                }
            }
            Item {
                visible: actions.linksBeside
                Layout.fillWidth: true
            }
            RowLayout {
                id: links
                spacing: 10

                UnderlineLink {
                    objectName: "previewCoverSheet"
                    enabled: pane.handOver.hasEntries
                    text: (Language.code, Texts.l("Preview cover sheet"))
                    onClicked: pane.handOver.previewCoverSheet()
                }
                UnderlineLink {
                    objectName: "showBundle"
                    visible: pane.handOver.built
                    text: (Language.code, Texts.l("Show in file manager"))
                    onClicked: pane.handOver.showInFiles()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Feedback
import Kit

// The form that sends a few words to the makers, with an optional rating and
// reply address and the anonymous details listed before sending. It starts
// empty each time it opens; a refusal or a failed send keeps everything
// typed, and a send that arrives closes it with a thank-you line.
FocusScope {
    id: sheet

    objectName: "feedbackSheet"

    signal dismissed()

    readonly property alias form: form

    implicitWidth: 540
    implicitHeight: column.implicitHeight + 56

    FeedbackForm {
        id: form

        model: AppModel
        onSent: sheet.dismissed()
    }

    Component.onCompleted: {
        form.load()
        editor.forceActiveFocus()
    }

    Keys.onEscapePressed: sheet.dismissed()

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: if (form.canSend) form.send()
    }

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 14

        Kicker {
            objectName: "feedbackKicker"
            label: (Language.code, Texts.l("Feedback"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "feedbackTitle"
            Layout.fillWidth: true
            text: (Language.code, form.title)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.serifText(24)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "feedbackPrompt"
            Layout.fillWidth: true
            text: (Language.code, form.prompt)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.2 + 3
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }

        // The message: the field's fill shows through the editor, and the
        // edge grows stronger while it has focus.
        Rectangle {
            id: messageBox

            objectName: "feedbackMessageBox"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(130, Math.min(220, editor.contentHeight + 16))
            color: Theme.palette.field
            radius: Theme.skin === "glass" ? 8 : 3
            border.width: editor.activeFocus ? 1.5 : 1
            border.color: editor.activeFocus ? Theme.palette.edgeStrong
                                             : (Theme.skin === "glass" ? Theme.palette.rule
                                                                       : Theme.palette.edge)
            clip: true

            Flickable {
                id: messageScroll

                anchors.fill: parent
                contentWidth: width
                contentHeight: editor.contentHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Controls.ScrollBar.vertical: Controls.ScrollBar {
                    policy: Controls.ScrollBar.AsNeeded
                }

                TextEdit {
                    id: editor

                    objectName: "feedbackMessage"
                    x: 6
                    y: 8
                    width: messageScroll.width - 12
                    text: form.message
                    onTextChanged: form.message = text
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                    selectionColor: Theme.palette.selection
                    selectedTextColor: Theme.palette.text
                    horizontalAlignment: TextEdit.AlignLeft
                    Accessible.role: Accessible.EditableText
                    Accessible.name: (Language.code, Texts.l("Your message"))
                    onCursorRectangleChanged: {
                        const bottom = cursorRectangle.y + cursorRectangle.height + 16
                        if (bottom > messageScroll.contentY + messageScroll.height)
                            messageScroll.contentY = bottom - messageScroll.height
                        else if (cursorRectangle.y < messageScroll.contentY)
                            messageScroll.contentY = cursorRectangle.y
                    }
                }
            }
            Text {
                objectName: "feedbackPlaceholder"
                x: 11
                y: 8
                width: parent.width - 22
                visible: editor.text.length === 0
                text: (Language.code, Texts.l("e.g. I'd like it to read my bank statements too"))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(13)
                color: Theme.palette.textSecondary
                opacity: 0.8
            }
            MouseArea {
                // A click anywhere in the box puts the cursor in the message.
                anchors.fill: parent
                z: -1
                onPressed: mouse => {
                    editor.forceActiveFocus()
                    mouse.accepted = false
                }
            }
        }

        RowLayout {
            objectName: "feedbackRatingRow"
            spacing: 4

            Text {
                Layout.rightMargin: 6
                text: (Language.code, Texts.l("Rating"))
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            Repeater {
                model: 5

                Item {
                    id: star

                    required property int index
                    readonly property int stars: index + 1
                    readonly property bool filled: form.rating >= stars

                    objectName: "feedbackStar" + stars
                    implicitWidth: 24
                    implicitHeight: 24
                    Accessible.role: Accessible.Button
                    Accessible.name: (Language.code, form.starLabel(stars))
                    Accessible.selected: form.rating === stars
                    Accessible.onPressAction: form.clickStar(stars)

                    Icon {
                        anchors.centerIn: parent
                        name: star.filled ? "star-fill" : "star"
                        size: 15
                        color: star.filled ? Theme.palette.accent : Theme.palette.textSecondary
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: form.clickStar(star.stars)
                    }
                }
            }
            Text {
                objectName: "feedbackRatingText"
                Layout.leftMargin: 6
                text: (Language.code, form.ratingText)
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
        }

        PaperField {
            id: email

            objectName: "feedbackEmail"
            Layout.fillWidth: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            placeholderText: (Language.code, Texts.l("Your email, if you'd like a reply (optional)"))
            text: form.email
            onTextChanged: form.email = text
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            Item {
                objectName: "feedbackDisclosure"
                Layout.fillWidth: true
                implicitHeight: disclosureRow.implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: disclosureText.text

                RowLayout {
                    id: disclosureRow

                    width: parent.width
                    spacing: 5

                    Icon {
                        name: form.showingDetails ? "chevron-down" : "chevron-right"
                        size: 10
                        color: Theme.palette.textSecondary
                        // The closed chevron points toward the reading direction.
                        mirror: !form.showingDetails && LayoutMirroring.enabled
                    }
                    Text {
                        id: disclosureText

                        Layout.fillWidth: true
                        text: (Language.code, form.disclosure)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.textSecondary
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: form.showingDetails = !form.showingDetails
                }
            }

            Rectangle {
                id: detailsBox

                objectName: "feedbackDetailsBox"
                visible: form.showingDetails
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(150, detailsGrid.implicitHeight + 20)
                color: Theme.palette.field
                border.width: 1
                border.color: Theme.skin === "glass" ? Theme.palette.rule : Theme.palette.edge
                radius: Theme.skin === "glass" ? 8 : 3
                clip: true

                Flickable {
                    id: detailsScroll

                    objectName: "feedbackDetailsScroll"
                    anchors.fill: parent
                    anchors.margins: 1
                    contentWidth: width
                    contentHeight: detailsGrid.implicitHeight + 18
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Controls.ScrollBar.vertical: Controls.ScrollBar {
                        policy: Controls.ScrollBar.AlwaysOn
                        visible: detailsScroll.contentHeight > detailsScroll.height
                    }

                    // Made afresh for every other set of details: they never replace cells
                    // inside a grid that is being laid out.
                    RemadeLayout {
                        id: detailsGrid
                        x: 9
                        y: 9
                        width: detailsScroll.width - 18
                        model: form.details

                        sourceComponent: GridLayout {
                            columns: 2
                            columnSpacing: 12
                            rowSpacing: 3

                            Repeater {
                                model: detailsGrid.shown

                                Text {
                                    required property var modelData
                                    required property int index

                                    Layout.row: index
                                    Layout.column: 0
                                    Layout.alignment: Qt.AlignLeft | Qt.AlignBaseline
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    font: Theme.fonts.mono(10.5)
                                    color: Theme.palette.textSecondary
                                }
                            }
                            Repeater {
                                model: detailsGrid.shown

                                TextEdit {
                                    required property var modelData
                                    required property int index

                                    Layout.row: index
                                    Layout.column: 1
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignLeft | Qt.AlignBaseline
                                    text: modelData.value
                                    textFormat: TextEdit.PlainText
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.Wrap
                                    horizontalAlignment: TextEdit.AlignLeft
                                    font: Theme.fonts.mono(10.5)
                                    color: Theme.palette.text
                                    selectionColor: Theme.palette.selection
                                }
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "feedbackPrivacy"
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Nothing from your documents: no amounts, names, addresses or text. Your email only if you type it."))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(11.5)
                color: Theme.palette.textSecondary
            }
        }

        Text {
            objectName: "feedbackProblem"
            Layout.fillWidth: true
            Layout.topMargin: 10 - column.spacing
            visible: form.problem.length > 0
            text: form.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.sans(12)
            color: Theme.palette.check
        }

        RowLayout {
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "feedbackCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "feedbackSend"
                kind: "primary"
                buttonHeight: 34
                enabled: form.canSend
                text: (Language.code, form.sendLabel)
                onClicked: form.send()
            }
        }
    }
}

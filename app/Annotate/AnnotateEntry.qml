import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Annotate
import Kit

// The box laid over the page where a text box or sticky note is written:
// its kind, the text (growing to five lines, then scrolling), Discard and
// Add. Return adds, Shift+Return breaks the line.
FocusScope {
    id: entry

    required property AnnotatePresenter presenter

    readonly property bool glass: Theme.skin === "glass"

    objectName: "annotateEntry"
    width: 240
    height: column.implicitHeight + 20

    onVisibleChanged: if (visible) field.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: entry.glass ? 10 : 3
        color: Theme.palette.shadow
    }
    Rectangle {
        anchors.fill: parent
        radius: entry.glass ? 10 : 3
        color: Theme.palette.solidGround

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.palette.card
            border.width: 1
            border.color: Theme.palette.edgeStrong
        }
    }

    ColumnLayout {
        id: column

        x: 10
        y: 10
        width: entry.width - 20
        spacing: 6

        Kicker {
            objectName: "annotateEntryKind"
            label: (Language.code, entry.presenter.writingNote ? Texts.l("Sticky note")
                                                               : Texts.l("Text box"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }

        Rectangle {
            id: box

            readonly property var look: Looks.field(Theme.skin, Theme.palette, true, false,
                                                    field.activeFocus)

            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(field.implicitHeight,
                                             field.topPadding + field.bottomPadding
                                             + 5 * fontMetrics.lineSpacing)
            radius: look.radius
            color: look.fill
            border.color: look.border
            border.width: look.borderWidth

            FontMetrics {
                id: fontMetrics
                font: field.font
            }

            Flickable {
                id: scroller

                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: field.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                TextArea.flickable: TextArea {
                    id: field

                    objectName: "annotateDraft"
                    text: entry.presenter.draft
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                    selectionColor: Theme.palette.selection
                    selectedTextColor: Theme.palette.text
                    leftPadding: box.look.paddingH
                    rightPadding: box.look.paddingH
                    topPadding: box.look.paddingV
                    bottomPadding: box.look.paddingV
                    placeholderText: (Language.code, entry.presenter.writingNote
                                      ? Texts.l("What the note says") : Texts.l("Text"))
                    placeholderTextColor: Theme.palette.textTertiary
                    background: null
                    Accessible.name: placeholderText
                    onTextChanged: if (entry.presenter.draft !== text) entry.presenter.draft = text
                    Keys.onReturnPressed: event => {
                        if (event.modifiers & Qt.ShiftModifier)
                            event.accepted = false
                        else
                            entry.presenter.commitDraft()
                    }
                    Keys.onEnterPressed: entry.presenter.commitDraft()
                    // Escape leaves the text, not the whole sheet.
                    Keys.onEscapePressed: entry.presenter.discardDraft()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Item {
                Layout.fillWidth: true
            }
            UnderlineLink {
                objectName: "annotateDiscard"
                text: (Language.code, Texts.l("Discard"))
                onClicked: entry.presenter.discardDraft()
            }
            PaperButton {
                objectName: "annotateAdd"
                kind: "primary"
                buttonHeight: 26
                text: (Language.code, Texts.l("Add"))
                enabled: entry.presenter.canAdd
                onClicked: entry.presenter.commitDraft()
            }
        }
    }
}

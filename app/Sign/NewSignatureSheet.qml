import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.SignSheets
import Kit

// The sheet that draws a new signature or initials on a pad, or takes one
// from a photo whose paper is made transparent. It keeps nothing once it
// closes; a refusal keeps it open with the drawing or photo as it was.
FocusScope {
    id: sheet

    objectName: "newSignatureSheet"
    // "signature" or "initials".
    property string kind: "signature"

    signal dismissed()
    // After a successful save, just before the sheet closes: the new picture.
    signal saved(string imageID)

    readonly property NewSignatureForm form: NewSignatureForm {
        model: AppModel
        kind: sheet.kind
        onSaved: id => sheet.saved(id)
    }
    // The pad keeps the light colours of the skin whatever the appearance.
    readonly property var padPalette: Theme.previewPalette(Theme.skin, "light")
    readonly property real padRadius: Theme.skin === "glass" ? 8 : 3

    function save() {
        if (form.canSave && form.save())
            sheet.dismissed()
    }

    implicitWidth: 576
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.save()
    Keys.onEnterPressed: sheet.save()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 16

        Kicker {
            Layout.fillWidth: true
            label: (Language.code, sheet.kind === "initials" ? Texts.l("New initials")
                                                              : Texts.l("New signature"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "newSignatureTitle"
            Layout.fillWidth: true
            text: (Language.code, sheet.kind === "initials" ? Texts.l("Your initials")
                                                             : Texts.l("Sign here"))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            spacing: 14

            UnderlineLink {
                objectName: "drawSignatureLink"
                active: sheet.form.mode === "draw"
                text: (Language.code, Texts.l("Draw with the trackpad"))
                onClicked: sheet.form.drawMode()
            }
            UnderlineLink {
                objectName: "photoSignatureLink"
                active: sheet.form.mode === "image"
                text: (Language.code, Texts.l("Use a photo of it…"))
                onClicked: sheet.form.chooseImage()
            }
        }
        Item {
            id: pad

            objectName: "signaturePad"
            Layout.preferredWidth: 520
            Layout.preferredHeight: 180

            Rectangle {
                anchors.fill: parent
                radius: sheet.padRadius
                color: Theme.palette.page
                border.width: 1
                border.color: Theme.palette.rule
            }

            // The drawing pad: a baseline and a hint under the ink; the whole
            // pad takes the pointer, which keeps its arrow.
            Item {
                objectName: "drawPad"
                anchors.fill: parent
                visible: sheet.form.mode === "draw"

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    anchors.bottomMargin: 44
                    height: 1
                    color: sheet.padPalette.rule
                }
                Text {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 24
                    anchors.bottomMargin: 20
                    text: (Language.code, Texts.l("Sign above the line with the trackpad or mouse"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(11)
                    color: sheet.padPalette.textSecondary
                }
                SignatureInk {
                    objectName: "signatureInk"
                    anchors.fill: parent
                    form: sheet.form
                    color: sheet.padPalette.edgeStrong
                }
                MouseArea {
                    objectName: "signatureDrawArea"
                    property point start

                    anchors.fill: parent
                    // Points are the pad's own, whatever the text direction.
                    LayoutMirroring.enabled: false
                    onPressed: mouse => {
                        start = Qt.point(mouse.x, mouse.y)
                        sheet.form.drag(mouse.x, mouse.y, mouse.x, mouse.y)
                    }
                    onPositionChanged: mouse => sheet.form.drag(start.x, start.y, mouse.x, mouse.y)
                }
            }

            // The photo pad: the cleaned photo, or what to choose.
            Item {
                objectName: "photoPad"
                anchors.fill: parent
                visible: sheet.form.mode === "image"

                SignatureInk {
                    anchors.fill: parent
                    visible: sheet.form.hasCleaned
                    form: sheet.form
                    photo: true
                }
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 48
                    visible: !sheet.form.hasCleaned
                    text: (Language.code, Texts.l("Choose a photo or scan of your signature on white paper."))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12)
                    color: sheet.padPalette.textSecondary
                }
            }
        }
        RowLayout {
            objectName: "thresholdRow"
            visible: sheet.form.mode === "image" && sheet.form.hasPhoto
            spacing: 10

            Text {
                text: (Language.code, Texts.l("Paper"))
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            T.Slider {
                id: threshold

                objectName: "thresholdSlider"
                Layout.preferredWidth: 240
                implicitHeight: 20
                from: 0.4
                to: 0.95
                value: sheet.form.threshold
                Accessible.name: (Language.code, Texts.l("Background"))
                onMoved: sheet.form.threshold = value

                background: Rectangle {
                    x: threshold.leftPadding
                    y: threshold.topPadding + threshold.availableHeight / 2 - height / 2
                    width: threshold.availableWidth
                    height: 3
                    radius: 1.5
                    color: Theme.palette.rule

                    Rectangle {
                        width: threshold.visualPosition * parent.width
                        height: parent.height
                        radius: parent.radius
                        color: Theme.palette.controlTint
                    }
                }
                handle: Rectangle {
                    x: threshold.leftPadding + threshold.visualPosition
                       * (threshold.availableWidth - width)
                    y: threshold.topPadding + threshold.availableHeight / 2 - height / 2
                    width: 14
                    height: 14
                    radius: 7
                    color: Theme.palette.page
                    border.width: 1
                    border.color: Theme.palette.edgeStrong
                }
            }
            Text {
                text: (Language.code, Texts.l("Ink"))
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
        }
        Text {
            objectName: "newSignatureProblem"
            visible: sheet.form.problem !== ""
            Layout.fillWidth: true
            text: sheet.form.problem
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.check
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Saved in this store, encrypted. You can keep up to 10."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(11.5)
            color: Theme.palette.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            UnderlineLink {
                objectName: "clearSignature"
                visible: sheet.form.mode === "draw"
                enabled: sheet.form.hasStrokes
                text: (Language.code, Texts.l("Clear"))
                onClicked: sheet.form.clear()
            }
            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "newSignatureCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "newSignatureSave"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.form.canSave
                text: (Language.code, Texts.l("Save"))
                onClicked: sheet.save()
            }
        }
    }
}

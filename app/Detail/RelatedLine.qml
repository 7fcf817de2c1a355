import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Detail
import Kit

// The vendor's last booked document, to compare this one with: what it was
// and what it came to. For reading only. Nothing at all when there is none.
Item {
    id: section

    required property var fields
    required property Item detail

    readonly property alias related: presenter

    visible: presenter.shown
    implicitHeight: visible ? body.implicitHeight + 12 : 0

    RelatedDocument {
        id: presenter
        model: AppModel
        documentID: section.detail.documentID
    }

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        color: Theme.palette.rule
    }

    ColumnLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 12
        spacing: 8

        SectionLabel {
            objectName: "relatedHeading"
            Layout.fillWidth: true
            label: Texts.l("Related")
        }
        RowLayout {
            Layout.fillWidth: true

            Text {
                objectName: "relatedDescription"
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: presenter.description
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.text
            }
            Text {
                objectName: "relatedFigures"
                Layout.alignment: Qt.AlignBaseline
                Layout.leftMargin: 8
                text: presenter.figures
                textFormat: Text.PlainText
                maximumLineCount: 1
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Kit

// One ranked line: name and detail, its months, its share as a bar and a
// percentage, and its total. A click opens its documents.
Item {
    id: row

    // {id, name, detail, months, barWidth, share, percentage, total, spoken}
    property var line: ({})
    property color colour
    property var look: ({})

    signal open()

    readonly property bool glass: Theme.skin === "glass"
    readonly property bool hovering: hover.hovered

    implicitHeight: content.implicitHeight + 2 * (look.rowPadding || 0)

    Accessible.role: Accessible.Button
    Accessible.name: line.spoken || ""
    Accessible.onPressAction: row.open()

    Rectangle {
        objectName: "rowHover"
        anchors.fill: parent
        visible: row.hovering
        radius: row.look.hoverRadius || 0
        color: Theme.palette[row.look.hoverRole || "hairline"]
        opacity: row.look.hoverOpacity || 1
    }
    Rule {
        visible: row.look.rowDivider === true
        anchors.bottom: parent.bottom
        width: parent.width
        color: Theme.palette.hairline
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: row.look.rowInset || 0
        anchors.rightMargin: row.look.rowInset || 0
        anchors.topMargin: row.look.rowPadding || 0
        anchors.bottomMargin: row.look.rowPadding || 0
        spacing: row.look.columnSpacing || 0

        ColumnLayout {
            Layout.fillWidth: true
            spacing: row.look.nameSpacing || 0
            Text {
                objectName: "rowName"
                Layout.fillWidth: true
                text: row.line.name || ""
                textFormat: Text.PlainText
                font: row.glass ? Theme.fonts.sans(12.5, Font.Medium) : Theme.fonts.serifText(16)
                color: Theme.palette.text
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "rowDetail"
                Layout.fillWidth: true
                text: row.line.detail || ""
                textFormat: Text.PlainText
                font: Theme.fonts.sans(11)
                color: Theme.palette.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
        }
        MonthBars {
            Layout.preferredWidth: row.look.monthsWidth || 0
            Layout.preferredHeight: row.look.monthsHeight || 0
            Layout.alignment: Qt.AlignVCenter
            heights: row.line.months || []
            barWidth: row.line.barWidth || 1
            colour: row.colour
            baselineOpacity: row.look.monthBaselineOpacity || 1
        }
        ShareBar {
            Layout.preferredWidth: row.look.shareWidth || 0
            Layout.preferredHeight: row.look.shareHeight || 0
            Layout.alignment: Qt.AlignVCenter
            share: row.line.share || 0
            look: row.look
        }
        Text {
            objectName: "rowPercentage"
            Layout.preferredWidth: row.look.percentWidth || 0
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignRight
            text: row.line.percentage || ""
            textFormat: Text.PlainText
            font: row.glass ? Theme.fonts.sans(11.5) : Theme.fonts.mono(11)
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "rowTotal"
            Layout.preferredWidth: row.look.totalWidth || 0
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignRight
            text: row.line.total || ""
            textFormat: Text.PlainText
            font: row.glass ? Theme.fonts.sans(12.5, Font.DemiBold) : Theme.fonts.mono(12)
            color: Theme.palette.text
        }
        Text {
            Layout.preferredWidth: row.look.endWidth || 0
            horizontalAlignment: Text.AlignHCenter
            text: "›"
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13)
            color: Theme.palette.textTertiary
            opacity: row.hovering ? 1 : 0
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: row.open()
    }
    ToolTip.visible: hovering
    ToolTip.delay: 800
    ToolTip.text: (Language.code, Texts.l("Show these documents"))
}

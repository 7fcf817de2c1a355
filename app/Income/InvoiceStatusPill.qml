import QtQuick
import Rizozazez
import Rizozazez.Income

// The status label of an issued invoice: "SENT", "PAID 40 %", "OVERDUE ·
// 12 DAYS"… in the chip colours of its tone, struck through when void. Made
// from `invoiceID`, or from a `pill` the caller already holds (a list row).
Rectangle {
    id: chip

    property string invoiceID
    // {text, tone, struck}
    property var pill: presenter.pill

    readonly property bool glass: Theme.skin === "glass"
    readonly property string label: chip.pill && chip.pill.text ? chip.pill.text : ""
    readonly property string tone: chip.pill && chip.pill.tone ? chip.pill.tone : "grey"

    visible: label.length > 0
    implicitWidth: text.implicitWidth + 12
    implicitHeight: text.implicitHeight + 4
    radius: glass ? height / 2 : 2
    color: Theme.palette.chipBackground(tone)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    InvoiceStatusPillPresenter {
        id: presenter
        model: AppModel
        invoiceID: chip.invoiceID
    }

    Text {
        id: text
        objectName: "pillText"
        anchors.centerIn: parent
        text: chip.label
        textFormat: Text.PlainText
        font: {
            const face = Theme.fonts.mono(10)
            return Qt.font({ family: face.family, pixelSize: face.pixelSize, weight: face.weight,
                             letterSpacing: 0.6,
                             strikeout: chip.pill !== undefined && chip.pill.struck === true })
        }
        color: Theme.palette.chipForeground(chip.tone)
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        Accessible.ignored: true
    }
}

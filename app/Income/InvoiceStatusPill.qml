import QtQuick
import Rizozazez
import Rizozazez.Income

// The status label of an issued invoice: "Sent", "Paid 40 %", "Overdue ·
// 12 days"… in the skin's kicker style (spaced capitals on paper) and the
// chip colours of its tone, struck through when void. Made
// from `invoiceID`, or from a `pill` the caller already holds (a list row).
Rectangle {
    id: chip

    property string invoiceID
    // {text, tone, struck}
    property var pill: presenter.pill

    readonly property bool glass: Theme.skin === "glass"
    readonly property string label: chip.pill && chip.pill.text ? chip.pill.text : ""
    readonly property string tone: chip.pill && chip.pill.tone ? chip.pill.tone : "grey"
    readonly property var look: Looks.kicker(Theme.skin, label, 10, 0.6)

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
        text: chip.look.text
        textFormat: Text.PlainText
        font: {
            const face = chip.look.font
            return Qt.font({ family: face.family, pixelSize: face.pixelSize, weight: face.weight,
                             letterSpacing: face.letterSpacing,
                             strikeout: chip.pill !== undefined && chip.pill.struck === true })
        }
        color: Theme.palette.chipForeground(chip.tone)
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        Accessible.ignored: true
    }
}

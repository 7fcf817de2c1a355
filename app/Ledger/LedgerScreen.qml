import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Ledger
import Kit
import Documents

// The books of the active business, period by period: the period tree on
// the left (paper skin only; in glass the window's sidebar lists the
// periods) and the selected period's table. It keeps no state: the period
// shown is the model's selection.
Item {
    id: screen
    objectName: "ledgerScreen"

    readonly property bool glass: Theme.skin === "glass"

    LedgerTable {
        id: table
        model: AppModel
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            objectName: "periodTreePane"
            active: !screen.glass
            visible: active
            Layout.preferredWidth: Theme.metrics.railWidth
            Layout.fillHeight: true
            sourceComponent: LedgerPeriodTree {}
        }
        Rule {
            visible: !screen.glass
            vertical: true
        }
        FramePane {
            objectName: "ledgerPane"
            detail: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            LedgerTablePane {
                anchors.fill: parent
                visible: table.found
                table: table
            }
            Text {
                objectName: "ledgerEmpty"
                anchors.fill: parent
                anchors.margins: 26
                visible: !table.found
                text: (Language.code, Texts.l("A period appears when its first document is approved."))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Theme.fonts.sans(13)
                color: Theme.palette.textSecondary
            }
        }
    }
}

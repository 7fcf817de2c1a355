import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit
import Documents

// The invoices and payouts sections: the rail (paper skin only), the list of
// the section and the selected invoice's or payout's detail side by side.
// It keeps no state: the section and both selections are the model's.
Item {
    id: screen
    objectName: "incomeScreen"

    readonly property bool glass: Theme.skin === "glass"

    IncomeScreenFrame {
        id: frame
        model: AppModel
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // In the glass skin the window's own sidebar stands in its place.
        Loader {
            objectName: "railPane"
            active: !screen.glass
            visible: active
            Layout.preferredWidth: Theme.metrics.railWidth
            Layout.fillHeight: true
            sourceComponent: Rail {}
        }
        Rule {
            visible: !screen.glass
            vertical: true
        }
        FramePane {
            objectName: "incomeListPane"
            Layout.preferredWidth: Theme.metrics.listWidth
            Layout.fillHeight: true

            Loader {
                anchors.fill: parent
                sourceComponent: frame.payouts ? payoutList : invoiceList
            }
        }
        PaneGap {}
        FramePane {
            objectName: "incomeDetailPane"
            detail: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Made anew for each invoice or payout, so that nothing one
            // detail holds shows on another.
            Loader {
                id: shown
                objectName: "incomeDetail"
                anchors.fill: parent
                readonly property string itemID: frame.detailID
                readonly property bool payouts: frame.payouts
                active: itemID.length > 0
                sourceComponent: payouts ? payoutDetail : invoiceDetail
                onItemIDChanged: {
                    sourceComponent = null
                    sourceComponent = Qt.binding(() => shown.payouts ? payoutDetail : invoiceDetail)
                }
            }
            Text {
                objectName: "incomePlaceholder"
                anchors.fill: parent
                anchors.margins: 26
                visible: frame.detailID.length === 0
                text: frame.placeholder
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Theme.fonts.serifText(26)
                color: Theme.palette.text
            }
        }
    }

    Component {
        id: invoiceList
        InvoiceList {}
    }
    Component {
        id: payoutList
        PayoutList {}
    }
    Component {
        id: invoiceDetail
        InvoiceDetail {
            invoiceID: shown.itemID
        }
    }
    Component {
        id: payoutDetail
        PayoutDetail {
            itemID: shown.itemID
        }
    }
}

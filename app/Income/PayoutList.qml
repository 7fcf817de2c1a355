import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit

// The payouts of the business, latest first, under a header with their
// count and the statements still waiting in review; with none yet, where
// payouts come from. The selection is the model's.
Item {
    id: list
    objectName: "payoutList"

    readonly property bool glass: Theme.skin === "glass"

    PayoutListPresenter {
        id: presenter
        model: AppModel
    }
    ListKeys {
        presenter: presenter
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        IncomeListHeader {
            Layout.fillWidth: true
            title: (Language.code, Texts.l("Payouts"))
            count: presenter.count
            subtitle: (Language.code, Texts.l("Statements from Stripe, PayPal or your bank. Their fees are the expense; the invoices they pay are marked paid when you confirm the match."))

            UnderlineLink {
                objectName: "payoutsInReview"
                visible: presenter.reviewLink.length > 0
                text: presenter.reviewLink
                linkColor: Theme.palette.check
                onClicked: presenter.openReview()
            }
        }
        Rule {
            visible: !list.glass
        }

        ListView {
            id: rows
            objectName: "payoutRows"
            visible: presenter.hasPayouts
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: presenter.rows
            ScrollBar.vertical: ScrollBar {}

            delegate: RowSlot {
                id: slot
                required property var modelData
                objectName: "payoutRow_" + modelData.id
                width: rows.width
                onChosen: presenter.select(modelData.id)

                PayoutRow {
                    objectName: "rowChrome"
                    width: slot.width
                    texts: slot.modelData
                    selected: presenter.selectedID === slot.modelData.id
                    Accessible.onPressAction: presenter.select(slot.modelData.id)
                }
            }
        }

        ColumnLayout {
            objectName: "payoutsEmpty"
            visible: !presenter.hasPayouts
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 22
            spacing: 12

            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("No payouts yet"))
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.fonts.serifText(22)
                color: Theme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("When a payout statement arrives by mail or you drop one in, approve it in Needs review. It shows here with its gross, fees and net, and Rizozazez Zudur suggests which of your invoices it paid."))
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize + 6
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.text
            }
            PaperButton {
                objectName: "addDocument"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Add document"))
                onClicked: presenter.addDocument()
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}

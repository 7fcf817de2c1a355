import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez

// Every shared component once, for the screenshots: on the window ground, in
// the current skin, appearance and language.
Item {
    id: gallery

    property bool arabic: false
    function t(english, arabicText) { return arabic ? arabicText : english }
    function row(index) {
        return [
            { name: "Café <b>Lumière</b>", amount: "42,80 €", tone: "amber", chip: t("Check", "تحقق") },
            { name: t("Stonebay Hardware", "متجر ستونباي"), amount: "118,00 €", tone: "green", chip: t("Approved", "معتمد") },
            { name: t("Northwind Rail", "قطارات نورثويند"), amount: "23,10 €", tone: "blue", chip: t("Receipt", "إيصال") },
            { name: t("Office rent, October", "إيجار المكتب، أكتوبر"), amount: "950,00 €", tone: "grey", chip: "INV-0042" }
        ][index]
    }

    width: 640
    height: 560
    LayoutMirroring.enabled: arabic
    LayoutMirroring.childrenInherit: true

    WindowBackground {}

    RowLayout {
        anchors.fill: parent
        anchors.margins: Theme.metrics.panesFloat ? 12 : 0
        spacing: 0

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 290
            radius: Theme.metrics.paneRadius
            color: Theme.palette.panel

            ColumnLayout {
                anchors.fill: parent
                anchors.topMargin: 14
                spacing: 0

                SectionLabel {
                    Layout.leftMargin: 18
                    Layout.bottomMargin: 6
                    label: gallery.t("Needs review", "بحاجة إلى مراجعة")
                }
                Repeater {
                    // A fixed count: a model rebuilt on a language change would
                    // replace the rows while the layout arranges them.
                    model: 4
                    delegate: ListRowChrome {
                        required property int index
                        readonly property var modelData: gallery.row(index)
                        Layout.fillWidth: true
                        selected: index === 1 || index === 2
                        rule: index === 3 ? "strong" : "light"

                        RowLayout {
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.fonts.sans(13)
                                color: Theme.palette.text
                            }
                            Chip {
                                label: modelData.chip
                                tone: modelData.tone
                                mono: modelData.tone === "grey"
                            }
                            Text {
                                text: modelData.amount
                                font: Theme.fonts.mono(12)
                                color: Theme.palette.textSecondary
                            }
                        }
                    }
                }
                Item { Layout.fillHeight: true }
                WarningNote {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    text: gallery.t("No backup for 12 days. Choose a folder and Rizozazez Zudur copies your store there every day.",
                                    "لا نسخة احتياطية منذ 12 يوما. اختر مجلدا وسينسخ Rizozazez Zudur مخزنك إليه كل يوم.")
                    PaperButton {
                        kind: "secondary"
                        buttonHeight: 26
                        text: gallery.t("Choose Folder…", "اختر مجلدا…")
                    }
                }
            }
        }
        PaneGap {}
        Rectangle {
            Layout.fillHeight: true
            Layout.fillWidth: true
            radius: Theme.metrics.paneRadius
            color: Theme.palette.panelDetail

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 18
                spacing: 12

                Kicker {
                    label: gallery.t("Document", "مستند")
                    size: 10
                    tracking: 1.4
                    color: Theme.palette.textTertiary
                }
                RowLayout {
                    spacing: 8
                    PaperButton { kind: "primary"; text: gallery.t("Approve", "اعتماد") }
                    PaperButton { kind: "accent"; text: gallery.t("Send", "إرسال") }
                    PaperButton { kind: "secondary"; text: gallery.t("Skip", "تخطي") }
                    PaperButton { kind: "primary"; enabled: false; text: gallery.t("Off", "معطل") }
                }
                RowLayout {
                    spacing: 8
                    BarButton { kind: "secondary"; text: gallery.t("Import", "استيراد") }
                    BarButton { kind: "primary"; text: gallery.t("Hand Over", "تسليم") }
                    BarMenuLabel { kind: "secondary"; title: gallery.t("View", "عرض") }
                }
                RowLayout {
                    spacing: 14
                    UnderlineLink { text: gallery.t("Show all", "عرض الكل") }
                    UnderlineLink { active: false; text: gallery.t("Hide", "إخفاء") }
                    PlainTextButton {
                        inset: 4
                        Text { text: gallery.t("Details", "التفاصيل"); color: Theme.palette.text; font: Theme.fonts.sans(12) }
                    }
                }
                Rule {}
                PaperField {
                    Layout.fillWidth: true
                    placeholderText: gallery.t("Vendor", "المورد")
                }
                PaperField {
                    Layout.fillWidth: true
                    text: "FR76 3000 6000 0112 3456 7890 189"
                    tracksFocus: false
                    compact: true
                }
                RowLayout {
                    spacing: 10
                    PaperPicker {
                        title: gallery.t("Kind", "النوع")
                        options: [{ value: "receipt", label: gallery.t("Receipt", "إيصال") }]
                        selection: "none"
                    }
                    PaperPicker {
                        title: gallery.t("Period", "الفترة")
                        mono: true
                        maxLabelWidth: 90
                        options: [{ value: 10, label: "2026-10 → 2026-12 (Q4)" }]
                        selection: 10
                    }
                }
                RowLayout {
                    spacing: 10
                    Text { text: gallery.t("Approve, then next", "اعتماد ثم التالي"); color: Theme.palette.text; font: Theme.fonts.sans(12) }
                    Kbd { key: "Ctrl+Enter" }
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Root
import Kit
import Business

// The settings window's notifications pane: which events notify, how
// reminders repeat, what a notification shows, quiet hours, sound and badge.
// Every change is stored at once; a refused write springs back.
Item {
    id: pane

    objectName: "notificationsPane"

    readonly property var values: notices.values
    readonly property bool master: values.master === true
    readonly property bool overdue: values.overdue === true

    NotificationsPanePresenter {
        id: notices

        model: AppModel
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 32
            y: 28
            width: scroller.width - 64
            spacing: 0

            SettingsHeader {
                Layout.fillWidth: true
                title: (Language.code, Texts.l("Notifications"))
                text: (Language.code, Texts.l("The only way Rizozazez Zudur interrupts you, and each kind can be turned off. They stay on this computer: nothing is sent over the network."))
            }
            SettingRow {
                objectName: "thisBuildRow"
                visible: !notices.installed
                Layout.fillWidth: true
                label: (Language.code, Texts.l("This build"))
                note: (Language.code, Texts.l("Works in the installed Rizozazez Zudur, not in a development build."))

                Text {
                    text: (Language.code, Texts.l("In the installed program only"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.textSecondary
                }
            }
            SettingRow {
                objectName: "deniedRow"
                visible: notices.installed && notices.denied
                Layout.fillWidth: true
                label: (Language.code, Texts.l("This computer"))
                note: (Language.code, Texts.l("Notifications are turned off for Rizozazez Zudur on this computer. The menu bar item still shows the count."))

                Text {
                    text: (Language.code, Texts.l("Turned off"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.textSecondary
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Notifications"))

                NotificationCheck {
                    settings: notices
                    values: pane.values
                    objectName: "notifyMaster"
                    field: "master"
                    text: (Language.code, Texts.l("Let Rizozazez Zudur notify me"))
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Tell me when"))
                note: (Language.code, Texts.l("A mailbox that needs action comes through quiet hours: missed invoices are costly."))

                Column {
                    width: parent.width
                    spacing: 6
                    enabled: pane.master

                    NotificationCheck {
                        settings: notices
                        values: pane.values
                        objectName: "notifyReview"
                        field: "review"
                        text: (Language.code, Texts.l("New documents need review (one per sync)"))
                    }
                    NotificationCheck {
                        settings: notices
                        values: pane.values
                        field: "sourceError"
                        text: (Language.code, Texts.l("A mailbox needs action"))
                    }
                    NotificationCheck {
                        settings: notices
                        values: pane.values
                        field: "period"
                        text: (Language.code, Texts.l("A month is ready to hand to my accountant"))
                    }
                    NotificationCheck {
                        settings: notices
                        values: pane.values
                        objectName: "notifyOverdue"
                        field: "overdue"
                        text: (Language.code, Texts.l("An invoice I sent is overdue"))
                    }
                    NotificationCheck {
                        settings: notices
                        values: pane.values
                        field: "backup"
                        text: (Language.code, Texts.l("A backup copy or a store check needs attention"))
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Payment reminders"))
                note: (Language.code, Texts.l("While an invoice you sent stays unpaid, from 09:00; more than 3 at once come in one notification. Rizozazez Zudur never writes to your client itself."))

                PaperPicker {
                    objectName: "reminderPicker"
                    enabled: pane.master && pane.overdue
                    title: (Language.code, Texts.l("Payment reminders"))
                    options: (Language.code, notices.reminderOptions)
                    selection: pane.values.reminderDays
                    onActivated: value => {
                        notices.set("reminderDays", value)
                        // What was stored, so a refused save falls back.
                        selection = Qt.binding(() => pane.values.reminderDays)
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Overdue digest"))
                note: (Language.code, Texts.l("On a day an invoice turns overdue or a reminder is due, one notification at 09:00 lists every overdue invoice, instead of one per invoice."))

                NotificationCheck {
                    settings: notices
                    values: pane.values
                    objectName: "notifyDigest"
                    enabled: pane.master && pane.overdue
                    field: "overdueDigest"
                    text: (Language.code, Texts.l("One daily digest instead of one per invoice"))
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("What they show"))
                note: (Language.code, Texts.l("The desktop may keep what a notification shows. Pages and thumbnails are never shown."))

                Column {
                    width: parent.width
                    spacing: 6

                    NotificationCheck {
                        settings: notices
                        values: pane.values
                        objectName: "notifyDetails"
                        field: "details"
                        text: (Language.code, Texts.l("Vendor and client names"))
                    }
                    NotificationCheck {
                        settings: notices
                        values: pane.values
                        field: "amounts"
                        text: (Language.code, Texts.l("Amounts"))
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Quiet hours"))
                note: (Language.code, Texts.l("Notifications wait until the end of them."))

                RowLayout {
                    enabled: pane.master
                    spacing: 10

                    NotificationCheck {
                        settings: notices
                        values: pane.values
                        objectName: "quietOn"
                        field: "quietOn"
                        text: (Language.code, Texts.l("From"))
                    }
                    PaperPicker {
                        objectName: "quietStart"
                        title: (Language.code, Texts.l("From"))
                        options: notices.hourOptions
                        selection: pane.values.quietStart
                        onActivated: value => {
                            notices.set("quietStart", value)
                            selection = Qt.binding(() => pane.values.quietStart)
                        }
                    }
                    Text {
                        text: (Language.code, Texts.l("to"))
                        textFormat: Text.PlainText
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.textSecondary
                    }
                    PaperPicker {
                        objectName: "quietEnd"
                        title: (Language.code, Texts.l("To"))
                        options: notices.hourOptions
                        selection: pane.values.quietEnd
                        onActivated: value => {
                            notices.set("quietEnd", value)
                            selection = Qt.binding(() => pane.values.quietEnd)
                        }
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Sound"))

                NotificationCheck {
                    settings: notices
                    values: pane.values
                    field: "sound"
                    text: (Language.code, Texts.l("Play a sound"))
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Badge"))
                note: (Language.code, Texts.l("The number of documents waiting for review, on the Rizozazez Zudur icon."))

                NotificationCheck {
                    settings: notices
                    values: pane.values
                    field: "badge"
                    text: (Language.code, Texts.l("Badge the icon with the count"))
                }
            }
            PaperButton {
                objectName: "testNotification"
                Layout.topMargin: 18
                kind: "secondary"
                buttonHeight: 34
                enabled: notices.installed
                text: (Language.code, Texts.l("Send a test notification"))
                onClicked: notices.sendTest()
            }
        }
    }
}

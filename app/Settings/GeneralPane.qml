import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Root
import Rizozazez.Entry
import Kit
import Business

// The settings window's general pane: language and digits, skin and
// appearance, starting at login, the menu-bar item and where the store lies.
// Every choice here belongs to this computer, kept by the service that owns
// it; nothing is written to the store.
Item {
    id: pane

    objectName: "generalPane"

    GeneralSettingsPresenter {
        id: general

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
                title: (Language.code, Texts.l("General"))
                text: (Language.code, Texts.l("How Rizozazez Zudur looks, starts and tells you things."))
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Language"))
                note: (Language.code, Texts.l("The words on screen. Documents in any language are read the same; exports keep plain digits for your accountant's software."))

                PaperPicker {
                    objectName: "languagePicker"
                    title: (Language.code, Texts.l("Language"))
                    options: Language.languageOptions
                    selection: Language.choice
                    onActivated: value => Language.chooseLanguage(value)
                }
            }
            SettingRow {
                objectName: "digitsRow"
                visible: Language.code === "ar"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Digits"))
                note: (Language.code, Texts.l("On screen only: exports and file names keep 0–9 for your accountant's software."))

                BusinessCheckBox {
                    width: Math.min(implicitWidth, parent.width)
                    objectName: "arabicDigits"
                    text: (Language.code, Texts.l("Arabic-Indic digits (٠١٢٣)"))
                    checked: Language.arabicIndicDigits
                    onToggled: on => Language.setArabicIndicDigits(on)
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Theme"))
                note: (Language.code, Texts.l("How Rizozazez Zudur looks on this computer; also in View › Theme. Document pages, exports and signatures look the same in both."))

                ThemeTiles {
                    objectName: "themeTiles"
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Appearance"))
                note: (Language.code, Texts.l("Light or dark, or as this computer is set; also in View › Appearance. Document pages stay white."))

                PaperPicker {
                    objectName: "appearancePicker"
                    title: (Language.code, Texts.l("Appearance"))
                    options: Theme.appearanceOptions
                    selection: Theme.appearanceChoice
                    onActivated: value => Theme.chooseAppearance(value)
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Open at login"))
                note: (Language.code, general.installed
                       ? Texts.l("Rizozazez Zudur starts when you log in, so mailboxes and folders stay in sync.")
                       : Texts.l("Works in the installed Rizozazez Zudur, not in a development build."))

                BusinessCheckBox {
                    width: Math.min(implicitWidth, parent.width)
                    objectName: "openAtLogin"
                    enabled: general.installed
                    text: (Language.code, Texts.l("Open Rizozazez Zudur when I log in"))
                    checked: general.loginItem
                    onToggled: on => general.setLoginItem(on)
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Menu bar"))
                note: (Language.code, Texts.l("The count of what needs review, Sync now and Pause; drop files on it to add them. Rizozazez Zudur keeps syncing while its window is closed."))

                BusinessCheckBox {
                    width: Math.min(implicitWidth, parent.width)
                    objectName: "menuBarItem"
                    text: (Language.code, Texts.l("Show Rizozazez Zudur in the menu bar"))
                    checked: general.menuBarOn
                    onToggled: on => {
                        general.setMenuBarOn(on)
                        Entry.menuBarSettingChanged()
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Store"))

                RowLayout {
                    width: parent.width
                    spacing: 10

                    Text {
                        objectName: "storePath"
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        text: general.storePath
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.mono(11)
                        color: Theme.palette.text
                    }
                    UnderlineLink {
                        objectName: "showStore"
                        text: (Language.code, Texts.l("Show in file manager"))
                        onClicked: AppModel.settingsPane.showStoreInFinder()
                    }
                }
            }
            InlineProblem {
                objectName: "generalProblem"
                Layout.fillWidth: true
                text: general.problem
            }
        }
    }
}

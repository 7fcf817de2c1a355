import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The assistant's first page: what the program does, the choice of look,
// and the way into setup.
ColumnLayout {
    id: step

    property QtObject frame

    objectName: "welcomeStep"
    spacing: 0

    StepHeader {
        kicker: (Language.code, Texts.l("Welcome"))
        title: (Language.code, Texts.l("Your paperwork, read on this computer."))
        text: (Language.code, Texts.l("Rizozazez Zudur finds the invoices and receipts in your mail and folders, reads them here, and hands them to your accountant in order. It talks only to your own mail server, public exchange-rate files and timestamp authorities. No account needed."))
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Choose a look — you can change it any time in Settings."))
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        ThemeTiles {
            objectName: "themeTiles"
        }
    }
    Footer {
        primaryText: (Language.code, Texts.l("Set up Rizozazez Zudur"))
        onPrimary: step.frame.next()
    }
}

import QtQuick
import Rizozazez
import Root

// The hand-over section: what is handed to the accountant and how.
SectionFrame {
    objectName: "handOverScreen"
    title: Texts.l("Hand to Accountant")
}

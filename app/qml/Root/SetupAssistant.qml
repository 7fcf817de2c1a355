import QtQuick
import Rizozazez

// The first-run assistant: not built yet, it names itself.
SectionFrame {
    objectName: "setupAssistant"
    title: Texts.l("Setup assistant")
}

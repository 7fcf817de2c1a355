import QtQuick
import Rizozazez

// The first-run assistant: not built yet, it names itself.
SectionFrame {
    objectName: "setupAssistant"
    title: Language.code, Texts.l("Setup assistant")
}

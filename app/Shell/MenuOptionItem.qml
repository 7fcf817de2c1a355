import QtQuick
import Kit

// One choice of a picker in the menus: a skin or an appearance. The choices
// exclude each other, so they carry a radio mark rather than a check box.
ThemedMenuItem {
    id: optionItem

    property var option

    text: option !== undefined ? option.label : ""
    checkable: true
    indicator: RadioMark {
        objectName: "radioMark"
        x: optionItem.mirrored ? optionItem.width - width - optionItem.rightPadding
                               : optionItem.leftPadding
        y: optionItem.topPadding + (optionItem.availableHeight - height) / 2
        checked: optionItem.checked
        // The ink of the item's own title.
        ink: optionItem.enabled ? optionItem.look.text : optionItem.look.disabledText
    }
}

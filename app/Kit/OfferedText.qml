import QtQuick

// A text a sheet offers in one of its fields (today, the nearest known rate,
// what is left to pay), written in the language and digits of the moment:
// when they change while the sheet is open the offer is written again, as
// the screen around it is, unless it was typed over. `start()` puts it in.
QtObject {
    required property Item input
    property string offered
    // What was put in the field, as then written; empty until `start()`.
    property string written

    function start() {
        input.text = offered
        written = offered
    }

    onOfferedChanged: {
        if (written === "" || input.text !== written || offered === written)
            return
        const whole = input.text !== "" && input.selectedText === input.text
        input.text = offered
        written = offered
        if (whole)
            input.selectAll()
    }
}

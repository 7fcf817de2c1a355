import QtQuick

// One rule written or changed: its name, conditions, actions and a live dry
// run. `ruleID` names a stored rule (empty for a new one); `fromDraft` starts
// from the rule the model drafted from repeated corrections.
Item {
    objectName: "ruleEditor"

    property string ruleID: ""
    property bool fromDraft: false

    signal closed()
}

import QtQuick
import QtTest
import RzTest
import Rules
import Rizozazez
import Rizozazez.Testing

// The rule editor on its own over the sample business: typing, rows coming
// and going, its pickers, and the keys that close or save it.
FrameTestCase {
    id: testCase
    name: "RuleEditor"
    when: windowShown
    visible: true
    width: 760
    height: 900

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: editorComponent
        RuleEditor {
            width: 640
        }
    }

    property var editor: null
    property int closings: 0

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        closings = 0
        editor = createTemporaryObject(editorComponent, testCase)
        verify(editor)
        editor.closed.connect(() => closings += 1)
        editor.forceActiveFocus()
    }

    function cleanup() {
        TestSample.close()
    }

    function row(kind, index) {
        return findChild(editor, kind + "Row" + index)
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_typing_fills_the_name_and_a_condition_keeps_its_focus() {
        compare(findChild(editor, "ruleEditorHeading").label, "New rule")
        const name = findChild(editor, "ruleName")
        name.forceActiveFocus()
        typeText("Hosting")
        compare(editor.form.name, "Hosting")

        mouseClick(findChild(editor, "addCondition"))
        tryVerify(() => row("condition", 0) !== null)
        compare(findChild(row("condition", 0), "conditionType").currentLabel, "Vendor contains")
        const field = findChild(row("condition", 0), "conditionText")
        verify(field.visible)
        compare(field.placeholderText, "Nimbusly")
        field.forceActiveFocus()
        typeText("a \"b\"")
        // Every keystroke reached the rule, and the field kept the focus.
        compare(editor.form.conditions[0].text, "a \"b\"")
        verify(field.activeFocus)
        compare(field.text, "a \"b\"")
    }

    function test_rows_are_added_changed_and_removed() {
        mouseClick(findChild(editor, "addCondition"))
        tryVerify(() => row("condition", 0) !== null)
        verify(!findChild(row("condition", 0), "removeCondition").enabled)
        mouseClick(findChild(editor, "addCondition"))
        tryVerify(() => row("condition", 1) !== null)
        verify(findChild(row("condition", 0), "removeCondition").enabled)

        // Choosing "Kind is" swaps the field for the kind picker on invoice.
        const type = findChild(row("condition", 1), "conditionType")
        type.choose(type.options.findIndex(option => option.value === "kind"))
        const kind = findChild(row("condition", 1), "conditionKind")
        tryVerify(() => kind.visible)
        verify(!findChild(row("condition", 1), "conditionText").visible)
        compare(kind.currentLabel, "invoice")

        // Clicked where a person sees it: once the new row has its place.
        tryVerify(() => row("condition", 1).y > row("condition", 0).y)
        mouseClick(findChild(row("condition", 0), "removeCondition"))
        tryVerify(() => row("condition", 1) === null)
        compare(editor.form.conditions[0].key, "kind")
        verify(!findChild(row("condition", 0), "removeCondition").enabled)

        // A new rule files under a category; "+ Action" adds a tag.
        compare(findChild(row("action", 0), "actionType").currentLabel, "Category")
        verify(findChild(row("action", 0), "actionCategory").visible)
        verify(!findChild(row("action", 0), "removeAction").enabled)
        mouseClick(findChild(editor, "addAction"))
        tryVerify(() => row("action", 1) !== null)
        const tag = findChild(row("action", 1), "actionTag")
        verify(tag.visible)
        tag.forceActiveFocus()
        typeText("#home office")
        compare(tag.text, "home-office")
        compare(editor.form.actions[1].value, "home-office")
        tryVerify(() => row("action", 1).y > row("action", 0).y)
        mouseClick(findChild(row("action", 0), "removeAction"))
        tryVerify(() => row("action", 1) === null)
        compare(editor.form.actions[0].key, "tag")
    }

    function test_the_ignore_action_shows_the_envelope_note() {
        const note = findChild(editor, "envelopeNote")
        verify(!note.visible)
        const action = findChild(row("action", 0), "actionType")
        action.choose(action.options.findIndex(option => option.value === "ignore"))
        tryVerify(() => note.visible)
        verify(note.text.startsWith("Only the sender and the subject"))
        mouseClick(findChild(editor, "addCondition"))
        const type = findChild(row("condition", 0), "conditionType")
        type.choose(type.options.findIndex(option => option.value === "senderDomain"))
        findChild(row("condition", 0), "conditionText").forceActiveFocus()
        typeText("nimbusly.com")
        tryVerify(() => note.text.startsWith("Checked on the envelope"))
    }

    function test_escape_cancels_and_return_saves_and_applies_only_when_offered() {
        const rulesBefore = editor.form.model.revision
        const name = findChild(editor, "ruleName")
        name.forceActiveFocus()
        typeText("Flag them")
        const action = findChild(row("action", 0), "actionType")
        action.choose(action.options.findIndex(option => option.value === "flag"))
        mouseClick(findChild(editor, "addCondition"))
        tryVerify(() => findChild(editor, "previewSentence").visible)
        compare(findChild(editor, "previewSentence").text,
                "This rule wouldn't have matched anything yet.")
        verify(!findChild(editor, "ruleSaveAndApply").visible)
        // Nothing to apply: Return does nothing.
        name.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(closings, 0)

        const field = findChild(row("condition", 0), "conditionText")
        field.forceActiveFocus()
        typeText("e")
        tryVerify(() => findChild(editor, "ruleSaveAndApply").visible)
        verify(findChild(editor, "previewSentence").text.startsWith("This rule would have matched"))
        verify(findChild(editor, "ruleSaveAndApply").text.startsWith("Save and apply to "))
        keyClick(Qt.Key_Return)
        compare(closings, 1)
        verify(editor.form.model.revision > rulesBefore)
    }

    function test_a_refused_save_shows_its_problem_and_escape_still_closes() {
        mouseClick(findChild(editor, "addCondition"))
        findChild(row("condition", 0), "conditionText").forceActiveFocus()
        typeText("Nimbusly")
        mouseClick(findChild(editor, "ruleSave"))
        const problem = findChild(editor, "ruleProblem")
        verify(problem.visible)
        compare(problem.text, "Give the rule a name.")
        compare(closings, 0)
        compare(editor.form.conditions[0].text, "Nimbusly")
        keyClick(Qt.Key_Escape)
        compare(closings, 1)
    }
}

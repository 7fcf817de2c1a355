import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "EmailTemplatesPane"
    when: windowShown
    visible: true
    width: 820
    height: 1600

    Component {
        id: paneComponent

        EmailTemplatesPane {
            width: 820
            height: 1600
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    function findChildren(item, name) {
        let found = []
        if (item.objectName === name)
            found.push(item)
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            found = found.concat(findChildren(children[i], name))
        return found
    }

    // The row of the shipped template of `key` in `language` ("EN").
    function rowOf(pane, key, language) {
        const section = findChild(pane, "templateSection_" + key)
        const rows = findChildren(section, "templateRow")
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].template.language === language)
                return rows[i]
        }
        return null
    }

    function opened(key, language) {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const row = rowOf(pane, key, language)
        verify(row)
        mouseClick(row)
        waitForRendering(pane)
        verify(findChild(pane, "templateEditor"))
        return pane
    }

    function typeAtEnd(item, keys) {
        mouseClick(item)
        keyClick(Qt.Key_End, Qt.ControlModifier)
        for (let i = 0; i < keys.length; ++i)
            keyClick(keys[i])
    }

    function test_typing_in_the_text_updates_the_preview_and_wakes_the_buttons() {
        const pane = opened("document", "EN")
        const save = findChild(pane, "saveTemplate")
        const undo = findChild(pane, "undoTemplateChanges")
        verify(!save.enabled && !undo.enabled)
        const preview = findChild(pane, "previewText")
        verify(preview.getText(0, preview.length).indexOf("{") < 0)
        typeAtEnd(findChild(pane, "templateTextEditor"), "Qz")
        const shown = preview.getText(0, preview.length)
        compare(shown.substring(shown.length - 2), "Qz")
        verify(save.enabled && undo.enabled)
        mouseClick(undo)
        verify(!save.enabled)
        const after = preview.getText(0, preview.length)
        verify(after.substring(after.length - 2) !== "Qz")
    }

    function test_a_stray_or_unpaired_brace_is_warned_about_and_kept_in_the_preview() {
        const pane = opened("document", "EN")
        const stray = findChild(pane, "strayWarning")
        const unpaired = findChild(pane, "unpairedWarning")
        verify(!stray.visible && !unpaired.visible)
        typeAtEnd(findChild(pane, "templateSubjectField"), " {client}")
        verify(stray.visible)
        compare(stray.text, "Not a placeholder, left as typed: \u2066{client}\u2069")
        const subject = findChild(pane, "previewSubject")
        verify(subject.text.indexOf("<u>") >= 0 && subject.text.indexOf("{client}") >= 0)

        typeAtEnd(findChild(pane, "templateTextEditor"), " {period")
        verify(unpaired.visible)
        compare(unpaired.text, "A brace without its partner, left as typed: \u2066{period\u2069")
        const preview = findChild(pane, "previewText")
        verify(preview.getText(0, preview.length).indexOf("{period") >= 0)
    }

    function test_a_placeholder_chip_adds_itself_at_the_end() {
        const pane = opened("document", "EN")
        const editor = findChild(pane, "templateTextEditor")
        typeAtEnd(editor, ",")
        mouseClick(findChild(pane, "placeholder_documents"))
        verify(editor.text.endsWith(",{documents}"))
    }

    function test_an_arabic_template_runs_right_to_left_but_its_placeholders_do_not() {
        const pane = opened("document", "AR")
        verify(findChild(pane, "templateSubjectField").LayoutMirroring.enabled)
        verify(findChild(pane, "templateTextEditor").LayoutMirroring.enabled)
        verify(findChild(pane, "previewBox").LayoutMirroring.enabled)
        verify(!findChild(pane, "placeholderGrid").LayoutMirroring.enabled)
    }

    function test_a_new_template_opens_in_its_own_section_and_can_be_deleted() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        verify(!findChild(pane, "templateSection_custom"))
        mouseClick(findChild(pane, "newTemplateButton"))
        waitForRendering(pane)
        verify(findChild(pane, "templateSection_custom"))
        compare(findChild(pane, "templateNameField").text, "New template")
        const remove = findChild(pane, "deleteTemplateLink")
        verify(remove.visible)
        verify(!findChild(pane, "resetTemplateLink").visible)
        const scroller = findChild(pane, "templatesScroller")
        scroller.contentY = scroller.contentHeight - scroller.height
        waitForRendering(pane)
        mouseClick(remove)
        // Delegates go at the next turn of the event loop.
        tryVerify(() => !findChild(pane, "templateSection_custom"))
        tryVerify(() => !findChild(pane, "templateEditor"))
    }
}

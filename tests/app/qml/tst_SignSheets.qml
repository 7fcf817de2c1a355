import QtQuick
import QtTest
import RzTest
import Sign
import Rizozazez
import Rizozazez.Testing

// The new-signature sheet drawn on with the mouse and saved, and the
// import-certificate sheet refusing a wrong password, over the sample
// business.
FrameTestCase {
    id: testCase
    name: "SignSheets"
    when: windowShown
    visible: true
    width: 700
    height: 700

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: signatureComponent
        NewSignatureSheet {
            anchors.centerIn: parent
        }
    }
    Component {
        id: importComponent
        ImportCertificateSheet {
            anchors.centerIn: parent
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function test_aSignatureDrawnWithTheMouseIsSaved() {
        const sheet = createTemporaryObject(signatureComponent, testCase, { kind: "signature" })
        const saved = spyOn(sheet, "saved")
        const dismissed = spyOn(sheet, "dismissed")
        const save = findChild(sheet, "newSignatureSave")
        const clear = findChild(sheet, "clearSignature")
        const area = findChild(sheet, "signatureDrawArea")
        verify(!save.enabled, "nothing drawn yet")
        verify(!clear.enabled)

        mousePress(area, 100, 90)
        for (let x = 120; x <= 400; x += 40)
            mouseMove(area, x, 90 + (x % 80 === 0 ? 12 : -8))
        mouseRelease(area, 400, 90)
        // A click alone leaves a dot.
        mouseClick(area, 440, 60)
        verify(sheet.form.hasStrokes)
        verify(save.enabled)
        verify(clear.enabled)

        mouseClick(clear)
        verify(!sheet.form.hasStrokes)
        verify(!save.enabled)

        mousePress(area, 60, 120)
        mouseMove(area, 200, 100)
        mouseMove(area, 320, 130)
        mouseRelease(area, 320, 130)
        mouseClick(save)
        compare(saved.count, 1)
        verify(saved.signalArguments[0][0] !== "")
        compare(dismissed.count, 1)
        compare(sheet.form.problem, "")
    }

    function test_escapeClosesTheSignatureSheetWithoutSaving() {
        const sheet = createTemporaryObject(signatureComponent, testCase, { kind: "initials" })
        const saved = spyOn(sheet, "saved")
        const dismissed = spyOn(sheet, "dismissed")
        sheet.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(dismissed.count, 0, "Return does nothing while there is nothing to save")
        keyClick(Qt.Key_Escape)
        compare(dismissed.count, 1)
        compare(saved.count, 0)
    }

    function test_aWrongPasswordKeepsTheImportSheetOpenWithItsSentence() {
        const sheet = createTemporaryObject(importComponent, testCase)
        const imported = spyOn(sheet, "imported")
        const dismissed = spyOn(sheet, "dismissed")
        const confirm = findChild(sheet, "importCertificateConfirm")
        const password = findChild(sheet, "certificatePassword")
        const problem = findChild(sheet, "importCertificateProblem")
        verify(!confirm.enabled, "no file chosen")
        verify(!problem.visible)

        // Return in the password field tries even without a file.
        mouseClick(password)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return)
        tryCompare(problem, "visible", true)
        compare(problem.text, "That file couldn't be read.")

        const file = TestSample.certificateFile("the right one")
        verify(file !== "")
        sheet.form.chooseFile(file)
        compare(findChild(sheet, "chooseCertificateFile").text, "provider.p12")
        verify(confirm.enabled)
        password.text = "the wrong one"
        mouseClick(confirm)
        compare(problem.text, "That password doesn't open the file. It's the one your provider gave you with it.")
        verify(problem.visible)
        compare(password.text, "the wrong one", "the password stays for another try")
        compare(dismissed.count, 0)
        compare(imported.count, 0)

        keyClick(Qt.Key_Escape)
        compare(dismissed.count, 1)
        compare(imported.count, 0)
    }
}

import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "SigningPane"
    when: windowShown
    visible: true
    width: 760
    height: 1000

    Component {
        id: paneComponent

        SigningPane {
            width: 760
            height: 1000
        }
    }

    function init() {
        TestSample.open()
        TestSample.keepSigningKeysInMemory()
    }

    function cleanup() {
        TestSample.close()
    }

    // Every item under `item` with that objectName, in tree order.
    function allNamed(item, name) {
        const found = []
        const visit = node => {
            if (!node)
                return
            if (node.objectName === name)
                found.push(node)
            const children = node.children || []
            for (let i = 0; i < children.length; ++i)
                visit(children[i])
        }
        visit(item)
        return found
    }

    // Every text a text item under `item` holds.
    function textsUnder(item) {
        const texts = []
        const visit = node => {
            if (!node)
                return
            if (typeof node.text === "string")
                texts.push(node.text)
            const children = node.children || []
            for (let i = 0; i < children.length; ++i)
                visit(children[i])
        }
        visit(item)
        return texts
    }

    function makePane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        return pane
    }

    function test_a_store_without_certificates() {
        const pane = makePane()
        compare(allNamed(pane, "certificateLine").length, 0)
        const make = findChild(pane, "makeCertificateButton")
        compare(make.kind, "primary")
        compare(make.text, "Make a certificate for Stone Bay")
        compare(findChild(pane, "coverSheetLine").text, "Not signed: no certificate yet")
        compare(findChild(pane, "timestampPicker").currentLabel, "DigiCert")
        compare(findChild(pane, "lockPicker").currentLabel, "Allow the other party to sign after me")
        verify(!findChild(pane, "signingProblem").visible)
    }

    function test_made_certificates_are_listed_with_one_default_and_deleting_asks_first() {
        const pane = makePane()
        const make = findChild(pane, "makeCertificateButton")
        mouseClick(make)
        tryCompare(make, "kind", "secondary")
        mouseClick(make)
        tryVerify(() => allNamed(pane, "certificateLine").length === 2)
        const lines = allNamed(pane, "certificateLine")
        const chips = lines.map(line => findChild(line, "defaultChip").visible)
        const links = lines.map(line => findChild(line, "makeDefaultLink").visible)
        compare(chips.filter(shown => shown).length, 1)
        compare(links, chips.map(shown => !shown), "every line but the default offers Make default")
        verify(findChild(pane, "coverSheetLine").text.startsWith("Signed with Stone Bay"))

        // The other one becomes the default.
        const other = lines[chips.indexOf(false)]
        mouseClick(findChild(other, "makeDefaultLink"))
        tryVerify(() => allNamed(pane, "certificateLine")
                  .filter(line => findChild(line, "defaultChip").visible).length === 1
                  && pane.signing.certificates.find(row => row.isDefault).id
                     === other.modelData.id)

        const confirmation = findChild(pane, "deleteCertificateConfirmation")
        const first = allNamed(pane, "certificateLine")[0]
        const label = findChild(first, "certificateLabel").text
        mouseClick(findChild(first, "deleteCertificateLink"))
        tryCompare(confirmation, "opened", true)
        compare(findChild(confirmation.contentItem, "deleteCertificateTitle").text,
                "Delete " + label + "?")
        verify(findChild(confirmation.contentItem, "deleteCertificateMessage").text
               .startsWith("Its key leaves the keyring"))
        mouseClick(findChild(confirmation.contentItem, "deleteCertificateCancel"))
        tryCompare(confirmation, "visible", false)
        compare(pane.signing.deletingID, "")
        compare(allNamed(pane, "certificateLine").length, 2)

        mouseClick(findChild(allNamed(pane, "certificateLine")[0], "deleteCertificateLink"))
        tryCompare(confirmation, "opened", true)
        mouseClick(findChild(confirmation.contentItem, "deleteCertificateConfirm"))
        tryCompare(confirmation, "visible", false)
        tryVerify(() => allNamed(pane, "certificateLine").length === 1)
        // What is left is the default.
        verify(findChild(allNamed(pane, "certificateLine")[0], "defaultChip").visible)
    }

    function test_the_import_sheet_fits_a_short_window_and_scrolls_there() {
        const pane = makePane()
        const popup = findChild(pane, "importCertificatePopup")
        const window = testCase.Window.window
        const tall = window.height
        mouseClick(findChild(pane, "importCertificateLink"))
        tryCompare(popup, "opened", true)
        const place = findChild(popup, "importCertificateLoader")
        verify(place.contentHeight <= window.height - 48, "the sheet fits the usual window whole")
        verify(!place.interactive)

        window.height = 360
        tryVerify(() => popup.height <= 360 - 48)
        verify(popup.y >= 0)
        // Its buttons are still there, under a scroll bar.
        tryVerify(() => place.interactive && place.contentHeight > place.height)
        verify(findChild(popup.contentItem, "importCertificateConfirm") !== null)
        window.height = tall
        tryVerify(() => !place.interactive)
        mouseClick(findChild(popup.contentItem, "importCertificateCancel"))
        tryCompare(popup, "visible", false)
    }

    function test_the_import_sheet_keeps_no_password_and_the_pane_shows_none() {
        const pane = makePane()
        const popup = findChild(pane, "importCertificatePopup")
        mouseClick(findChild(pane, "importCertificateLink"))
        tryCompare(popup, "opened", true)
        let password = findChild(popup.contentItem, "certificatePassword")
        password.text = "typed then dropped"
        mouseClick(findChild(popup.contentItem, "importCertificateCancel"))
        tryCompare(popup, "visible", false)
        verify(!pane.importing)

        mouseClick(findChild(pane, "importCertificateLink"))
        tryCompare(popup, "opened", true)
        password = findChild(popup.contentItem, "certificatePassword")
        compare(password.text, "", "a sheet opened again starts without a password")

        const secret = "correct horse battery"
        const file = TestSample.certificateFile(secret)
        verify(file !== "")
        findChild(popup.contentItem, "importCertificateSheet").form.chooseFile(file)
        password.text = secret
        mouseClick(findChild(popup.contentItem, "importCertificateConfirm"))
        tryCompare(popup, "visible", false)
        verify(!pane.importing)
        tryVerify(() => allNamed(pane, "certificateLine").length === 1)
        verify(findChild(pane, "certificateNote").text.startsWith("Issued by Nadia Benali to Nadia Benali"))

        const shown = textsUnder(pane).concat(textsUnder(popup.contentItem))
        verify(shown.length > 0)
        for (const text of shown)
            verify(text.indexOf("horse") < 0, "shown: " + text)
    }

    function test_the_pickers_write_through() {
        const pane = makePane()
        const timestamp = findChild(pane, "timestampPicker")
        compare(timestamp.options.map(o => o.value),
                ["DigiCert", "Sectigo", "GlobalSign", "Certum", "FreeTSA", ""])
        timestamp.activated("")
        compare(pane.signing.timestampAuthority, "")
        compare(timestamp.currentLabel, "None (PAdES-B-B)")
        timestamp.activated("FreeTSA")
        compare(timestamp.currentLabel, "FreeTSA")

        const lock = findChild(pane, "lockPicker")
        compare(lock.options.map(o => o.value), [1, 2, 3])
        lock.activated(1)
        compare(pane.signing.defaultLock, 1)
        compare(lock.currentLabel, "Lock the document: any later change is detectable")

        // A pane made anew reads what was stored.
        const again = makePane()
        compare(findChild(again, "timestampPicker").currentLabel, "FreeTSA")
        compare(findChild(again, "lockPicker").currentLabel,
                "Lock the document: any later change is detectable")
    }
}

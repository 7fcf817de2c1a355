import QtQuick
import QtTest
import RzTest
import StoreCare
import Rizozazez
import Rizozazez.Testing

// The verify-store sheet over the sample business's real store: originals
// lost after a backup, one of them from the backup copy too, and a file no
// document names; each problem's actions and what they leave in the list.
FrameTestCase {
    id: testCase
    name: "VerifyStoreSheet"
    when: windowShown
    visible: true
    width: 760
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: sheetComponent
        VerifyStoreSheet {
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
        TestSample.restoreTrash()
        TestSample.close()
    }

    function problemRows(sheet) {
        const rows = []
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "verifyProblemRow" && child.visible)
                    rows.push(child)
                walk(child)
            }
        }
        walk(sheet)
        return rows
    }

    function rowAt(sheet, path) {
        return problemRows(sheet).find(row => row.problem.id.endsWith(path))
    }

    // Clicks an action of the problem row at `path` once the list is laid
    // out again (each change makes its rows afresh).
    function act(sheet, path, action) {
        waitForRendering(sheet)
        const link = findChild(rowAt(sheet, path), action)
        verify(link.visible && link.width > 0, action)
        mouseClick(link)
    }

    function checkedSheet() {
        TestSample.verify()
        tryVerify(() => !AppModel.storeCare.verifyRunning, 20000)
        return createTemporaryObject(sheetComponent, testCase)
    }

    function test_repairsMarksAndTrashLeaveOnlyWhatStillNeedsLooking() {
        TestSample.useBackupFolder()
        TestSample.backUp()
        tryVerify(() => !AppModel.storeCare.backupRunning, 20000)
        const repairable = TestSample.loseOriginal(0, false)
        const lost = TestSample.loseOriginal(1, true)
        const orphan = TestSample.addOrphan()

        const sheet = checkedSheet()
        compare(problemRows(sheet).length, 3)
        const verdict = findChild(sheet, "verifyStoreVerdict").text
        verify(verdict.indexOf("originals verified, 2 problems") > 0, verdict)

        // An original with a good backup copy comes back and leaves the list.
        const first = rowAt(sheet, repairable.path)
        verify(findChild(first, "verifyRepair").visible)
        verify(findChild(first, "verifyMarkMissing").visible)
        verify(!findChild(first, "verifyTrash").visible)
        act(sheet, repairable.path, "verifyRepair")
        tryVerify(() => rowAt(sheet, repairable.path) === undefined)
        verify(TestSample.storeHas(repairable.path))

        // Without a good copy the row stays and says why, in place of the path.
        act(sheet, lost.path, "verifyRepair")
        const detail = findChild(rowAt(sheet, lost.path), "verifyProblemDetail")
        compare(detail.text, "The backup copy doesn't have a good copy of this file.")
        compare(detail.color, Theme.palette.check)
        act(sheet, lost.path, "verifyMarkMissing")
        tryVerify(() => rowAt(sheet, lost.path) === undefined)
        verify(TestSample.markedMissing(lost.id))

        // A file no document names offers only the trash.
        const unused = rowAt(sheet, orphan)
        verify(!findChild(unused, "verifyRepair").visible)
        verify(!findChild(unused, "verifyMarkMissing").visible)
        act(sheet, orphan, "verifyTrash")
        tryVerify(() => problemRows(sheet).length === 0)
        verify(!TestSample.storeHas(orphan))

        // The list and its label go; the verdict counts the original the
        // backup brought back as verified, the one marked missing as lost.
        verify(!findChild(sheet, "verifyToLookAt").visible)
        const after = findChild(sheet, "verifyStoreVerdict").text
        verify(after.indexOf("originals verified, 1 problem") > 0 && after !== verdict, after)

        const dismissed = createTemporaryObject(spyComponent, testCase,
                                                { target: sheet, signalName: "dismissed" })
        mouseClick(findChild(sheet, "verifyStoreDone"))
        compare(dismissed.count, 1)
    }

    function test_withoutABackupFolderAnOriginalOffersOnlyToBeMarkedMissing() {
        TestSample.loseOriginal(0, false)
        const sheet = checkedSheet()
        const rows = problemRows(sheet)
        compare(rows.length, 1)
        verify(!findChild(rows[0], "verifyRepair").visible)
        verify(findChild(rows[0], "verifyMarkMissing").visible)
        const file = testOutputFolder + "/verify-store-sheet-missing.png"
        grabImage(testCase).save(file)
    }
}

/*
 * Plays one month's hand-over from end to end: it seeds the sample store, builds the bundle for
 * October, opens that bundle as the accountant on another computer, and carries a note back to the
 * owner. The October ledger numbers from the data folder are the measure for the bundle, the
 * workbook and the accountant's copy. The steps build on one another and on times that move
 * forward from StonebayOctober::now(), so their order matters. The test needs unzip; soffice is
 * optional.
 */
#include "bundle/BundleBuilder.h"
#include "bundle/BundleCopy.h"
#include "bundle/BundleResult.h"
#include "bundle/CoverSheetDrawing.h"
#include "export/ZipReader.h"
#include "export/peers/PeerCommand.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "sample/StonebayOctober.h"
#include "store/Annotations.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace hand_over_test {

namespace fs = std::filesystem;
using peer_command::quoted;
using peer_command::run;
using namespace std::chrono;

const fs::path sampleFolder = fs::path(RZ_SOURCE_DIR) / "data/sample/october-2026";

// Has its own key and a new preferences object, so the copy is opened as on a machine other than
// the owner's.
ThisComputer accountantComputer() {
    return {ThisComputer::keyFor("accountant-computer"), std::make_shared<MemoryPreferences>()};
}

// A file that cannot be opened gives an empty string, which the caller has to check.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<DocumentRecord> approved(Store& store) {
    return store.writer().read([](Connection& c) {
        return Record::fetchAllFromSql<DocumentRecord>(
            c, "SELECT * FROM document WHERE status = 'approved' ORDER BY ledger_no");
    });
}

// October of the sample handed over: the bundle passes unzip's test and its
// workbook reads in LibreOffice; the accountant opens it as a read-only copy,
// writes a note on a document there, and the note comes back to the owner.
TEST(HandOver, october_goes_to_the_accountant_and_a_note_comes_back) {
    testing::TemporaryFolder folder;
    auto owner =
        StonebayOctober::openSampleStore(folder.path() / "Sample store", testing::testingKeyring(),
                                         store_test::computer(), store_test::now(), sampleFolder);
    const auto october = owner->writer().read([](Connection& c) {
        return *Record::fetchFirst<PeriodRecord>(c, {.where = "start_date = '2026-10-01'"});
    });
    std::vector<std::string> octoberNumbers;
    for (const auto& row : StonebayOctober::expectedLedger(sampleFolder)) {
        if (row.at("period") == "2026-10") {
            octoberNumbers.push_back(row.at("ledger_no"));
        }
    }
    // With no numbers, the loop over the workbook would pass without checking a thing.
    ASSERT_FALSE(octoberNumbers.empty());

    CoverSheetDrawing cover;
    BundleOptions options;
    // The sign in Etc zone names is reversed: Etc/GMT-1 is one hour ahead of UTC.
    options.timeZone = "Etc/GMT-1";
    const BundleResult bundle =
        BundleBuilder(*owner, cover)
            .build(BundleScope::ofPeriod(october.id), options, StonebayOctober::now());
    ASSERT_EQ(bundle.files.size(), 1u);
    EXPECT_EQ(bundle.documents, static_cast<std::int64_t>(octoberNumbers.size()));
    const auto tested = run("unzip -t " + quoted(bundle.files[0].string()));
    EXPECT_EQ(tested.status, 0) << tested.output;
    EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;

    // The workbook's ledger sheet as LibreOffice reads it.
    const auto zip = ZipReader::open(bundle.files[0]);
    std::optional<std::string> workbookName;
    for (const auto& name : zip.names()) {
        if (name.ends_with(".xlsx")) {
            workbookName = name;
        }
    }
    ASSERT_TRUE(workbookName) << "the bundle carries a workbook";
    // Where LibreOffice is missing, only this block is left out; the hand-over below still runs.
    if (run("command -v soffice").status == 0) {
        const auto bytes = *zip.data(*workbookName);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // soffice opens it.
        std::ofstream(folder.path() / "ledger.xlsx", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const std::string filter =
            "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";
        // HOME and the profile point into the temporary folder, which keeps the run apart from the
        // settings of whoever runs the tests. The sheet's name is added to the output: ledger.xlsx
        // with a sheet Ledger gives ledger-Ledger.csv.
        const auto convert = run(
            "cd " + quoted(folder.path().string()) + " && HOME=" + quoted(folder.path().string()) +
            " soffice -env:UserInstallation=file://" + folder.path().string() +
            "/profile --headless --convert-to " + quoted(filter) + " --outdir out ledger.xlsx");
        ASSERT_EQ(convert.status, 0) << convert.output;
        const std::string sheet = readText(folder.path() / "out" / "ledger-Ledger.csv");
        ASSERT_FALSE(sheet.empty()) << convert.output;
        for (const std::string& number : octoberNumbers) {
            // The line feed and the comma tie the number to the whole first column, so it is not
            // found inside a longer number or another cell.
            EXPECT_NE(sheet.find("\n" + number + ","), std::string::npos) << number << "\n"
                                                                          << sheet;
        }
    }

    // The accountant's read-only copy, and a note written there.
    testing::TemporaryFolder copies;
    const auto opened =
        BundleCopy::open(bundle.files[0], "Salma Bennani", copies.path(), testing::testingKeyring(),
                         accountantComputer(), StonebayOctober::now() + hours(20));
    EXPECT_TRUE(opened.warnings.empty());
    const auto copyDocs = approved(*opened.store);
    ASSERT_EQ(copyDocs.size(), octoberNumbers.size());
    // A reference into copyDocs, which therefore has to stay unchanged for the rest of the test.
    const DocumentRecord& asked = copyDocs.front();
    EXPECT_TRUE(Annotations(*opened.store)
                    .add(asked.id, "Which client is this for?", "Salma Bennani",
                         AnnotationRecord::Role::accountant, StonebayOctober::now() + hours(21)));
    // The ids of all approved documents are exported although just one has a new note; the import
    // below must still count 1.
    std::vector<std::string> ids;
    for (const auto& d : copyDocs) {
        ids.push_back(d.id);
    }
    const auto notes = Annotations(*opened.store).export_(ids);
    ASSERT_TRUE(notes);

    // Back in the owner's store, on the document with the same original.
    EXPECT_EQ(Annotations(*owner).importFile(*notes, AnnotationRecord::Role::owner,
                                             StonebayOctober::now() + hours(22)),
              1);
    const auto ownerDocs = approved(*owner);
    // Matched by the hash of the original and not by id, so the test does not assume that a
    // document has the same id in both stores.
    const auto same = std::find_if(ownerDocs.begin(), ownerDocs.end(), [&](const auto& d) {
        return d.originalSha256 == asked.originalSha256;
    });
    ASSERT_NE(same, ownerDocs.end());
    const auto back = Annotations(*owner).notes(same->id);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text, "Which client is this for?");
    EXPECT_EQ(back[0].role, AnnotationRecord::Role::accountant);
    EXPECT_EQ(Annotations(*owner).importFile(*notes, AnnotationRecord::Role::owner,
                                             StonebayOctober::now() + hours(23)),
              0)
        << "the same note is not taken twice";
}

} // namespace hand_over_test
} // namespace rz

// A watched folder's files that bring no document are named on the source,
// each with why, long after the scan that met them said "nothing new".
#include "Intake/IntakeFacet.h"
#include "Sources/SourceDetailModel.h"
#include "Sources/SourcesTexts.h"
#include "app/model/ModelOverStore.h"
#include "core/Localized.h"
#include "intake/PrintedInvoices.h"
#include "sources/WatchedFolders.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace not_taken_in_test {

namespace fs = std::filesystem;

// A file written a day before the model's clock, so that no scan takes it
// for one still being written.
void writeFile(const fs::path& path, const std::string& bytes) {
    // Lets a test name a file in a subfolder, such as "2026/blank.pdf", without making the folder
    // first.
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement. Were it still open, a later flush
    // would set the file's time anew and undo the next line.
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(
        path, std::chrono::file_clock::from_sys(ledger_books::now() - std::chrono::hours(24)));
}

// Reads the whole fixture as bytes. A file that can't be opened gives an empty string, not an
// error.
std::string fixture(const std::string& name) {
    std::ifstream in(RZ_SOURCE_DIR "/tests/intake/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys must be those the detail model uses, since the rows are compared as whole maps.
QVariantMap row(const QString& name, const QString& reason, bool failed) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("reason"), reason},
            {QStringLiteral("failed"), failed}};
}

TEST(NotTakenIn, a_small_real_pdf_comes_in_and_every_file_left_out_is_named_with_why) {
    Interface::setLocale([] { return std::string("en"); });
    model_over_store::ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "Scans";
    writeFile(folder / "facture-0077.pdf", fixture("small-invoice.pdf"));
    writeFile(folder / "brochure.pdf",
              pipeline_fixture::printedPdf({{"Spring catalogue"}, {"New frames in oak"}}));
    writeFile(folder / "2026" / "blank.pdf", "");

    model.intake().watchFolder(folder);
    // An idle model alone could be one that has not begun; the toast, empty until then, shows that
    // the scan has reported.
    const auto scanned = [&] { return !model.toast().isEmpty() && model.busy().isEmpty(); };
    ASSERT_TRUE(QTest::qWaitFor(scanned, 60'000));
    const SourceRecord source = model.intake().allFolders().at(0);
    EXPECT_EQ(model.toast().toStdString(), source.displayName + ": 1 new document to review");

    // The next scan has nothing new to say of them; the source still names them.
    model.setToast({});
    model.intake().scan(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.busy().isEmpty(); }, 60'000));
    // The temporary folder is destroyed before the model, which was declared earlier, so the
    // watchers are stopped while the folder still exists.
    model.intake().stopFolderWatchers();

    SourceDetailModel detail;
    detail.setModel(&model);
    detail.setSourceID(QString::fromStdString(source.id));
    // Names are relative to the watched folder and their order counts. The invoice is absent
    // because it came in, and neither file left out counts as failed.
    EXPECT_EQ(detail.notTakenIn(),
              (QVariantList{row(QStringLiteral("2026/blank.pdf"),
                                QStringLiteral("an empty PDF, without a page"), false),
                            row(QStringLiteral("brochure.pdf"),
                                QStringLiteral("doesn't look like a bill or receipt"), false)}));
}

TEST(NotTakenIn, stored_reasons_read_in_words_with_the_names_set_aside_inside_archives) {
    Interface::setLocale([] { return std::string("en"); });
    // In the third case the comma in "scans, march.zip/a.pdf" belongs to the name and doesn't
    // split it. The damaged file is named first, LOW_SCORE follows in words, and NO_RENDERER adds
    // nothing to the sentence. With the failed flag set, as in the last case, the stored text is
    // shown unchanged.
    const std::pair<FileNotTakenIn, const char*> cases[] = {
        {{"/f/a", false, "LOW_SCORE"}, "doesn't look like a bill or receipt"},
        {{"/f/a", false, "MIME_IGNORED:txt"}, "not a kind of file it reads"},
        {{"/f/a", false, "damaged:scans, march.zip/a.pdf,LOW_SCORE,NO_RENDERER"},
         "scans, march.zip/a.pdf (damaged); doesn't look like a bill or receipt"},
        {{"/f/a", false, std::nullopt}, "not a document"},
        {{"/f/a", true, "Permission denied"}, "Permission denied"},
    };
    for (const auto& [stored, words] : cases) {
        EXPECT_EQ(folderFileReason(stored).toStdString(), words) << stored.reason.value_or("");
    }
}

} // namespace not_taken_in_test
} // namespace rz

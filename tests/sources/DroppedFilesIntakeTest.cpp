#include "SourcesFixture.h"
#include "extract/Extraction.h"
#include "intake/FileIntake.h"
#include "intake/PipelineFixture.h"
#include "sources/DroppedFiles.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace rz {
namespace drop_intake_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pipeline_fixture::now;
using pipeline_fixture::printedPdf;

// A quote: kept for review with a reason that names the file.
std::string quotePdf(const std::string& number) {
    return printedPdf({{"Atelier Lumière SARL", "", 16},
                       {"DEVIS N° " + number, "", 14},
                       {"Conception graphique", "100,00 €"}});
}

// Dropped files taken in as the window takes them: each file read whole and
// handed to the file intake under its own name.
struct DroppedFilesIntake : ::testing::Test {
    pipeline_fixture::IntakeStore books;
    testing::TemporaryFolder inbox;
    FileIntake intake{Pipeline(*books.store)};

    IntakeReport takeIn(const fs::path& file) {
        const std::string bytes = pipeline_fixture::readFile(file.string());
        const IngestItem item(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                              file.filename().string(), DocumentRecord::OriginKind::manual,
                              file.string(), std::nullopt, now());
        return intake.ingest(item, std::nullopt, now());
    }
};

TEST_F(DroppedFilesIntake, files_whose_names_are_not_utf8_are_recorded_once_under_a_readable_name) {
    // A file dragged from a file manager arrives as a URL whose escapes give
    // the name's bytes, here Latin-1.
    const fs::path dragged = inbox.path() / "Devis \xE9t\xE9.pdf";
    sources_fixture::writeFile(dragged, quotePdf("D-2026-7"));
    const DroppedItems read =
        DroppedFiles::read({{"file://" + inbox.path().string() + "/Devis%20%E9t%E9.pdf", nullptr}});
    ASSERT_EQ(read.files, std::vector<fs::path>{dragged});

    // A program that writes the file only once dropped proposes the name
    // itself, in whatever bytes it has.
    std::shared_ptr<DirectSavePromise> saving;
    saving = std::make_shared<DirectSavePromise>(
        "Re\xE7u \xFF.pdf",
        [&saving](const std::string& url) {
            const auto file = DroppedFiles::localFile(url.substr(0, 7) + url.substr(7 + 4));
            sources_fixture::writeFile(*file, quotePdf("D-2026-8"));
            saving->finished(true);
        },
        "host");
    std::mutex lock;
    std::condition_variable arrived;
    std::optional<std::vector<fs::path>> promised;
    DroppedFiles::receive(
        {saving}, 10s,
        [&](const fs::path&, std::vector<fs::path> files) {
            const std::lock_guard guard(lock);
            promised = std::move(files);
            arrived.notify_all();
        },
        inbox.path() / "Drops");
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(arrived.wait_for(guard, 5s, [&] { return promised.has_value(); }));
    }
    ASSERT_EQ(promised->size(), 1u);

    const std::pair<fs::path, std::string> drops[] = {{dragged, "Devis \uFFFDt\uFFFD.pdf"},
                                                      {promised->front(), "Re\uFFFDu \uFFFD.pdf"}};
    for (const auto& [file, shown] : drops) {
        const IntakeReport report = takeIn(file);
        EXPECT_EQ(pipeline_fixture::entryNames(report), std::vector<std::string>{shown});
        ASSERT_EQ(report.created().size(), 1u) << shown;
        const auto reasons =
            decodeReviewReasons(books.document(report.created()[0]).reviewReasonsJson);
        ASSERT_FALSE(reasons.empty());
        EXPECT_TRUE(reasons[0].text.starts_with(shown)) << reasons[0].text;
    }
    EXPECT_EQ(books.documents().size(), 2u);
}

} // namespace drop_intake_test
} // namespace rz

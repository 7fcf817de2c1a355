/*
 * Drives AppModel's document intake with real files in an inbox folder and watches the toast, the
 * busy list and the disk. The runs cover files that are read and refused, an inbox with nothing to
 * read, and a model without a store. In each case the inbox must be gone at the end, whatever
 * became of its files.
 */
#include "app/model/ModelOverStore.h"
#include "app/support/ModelServices.h"
#include "sources/DroppedFiles.h"
#include "support/TemporaryFolder.h"

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace drop_intake_test {

using model_services::servicesOver;

namespace fs = std::filesystem;

// Creates missing parent folders first. The stream is a temporary, closed at the end of its
// statement, so the text is on disk before the caller goes on.
void writeFile(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DropIntake, a_run_expands_folders_reads_in_the_background_and_sums_up_in_the_toast) {
    model_over_store::ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    model.dropInboxRoot = temporary.path() / "Drops";
    const fs::path inbox = DroppedFiles::makeInbox(model.dropInboxRoot);
    writeFile(inbox / "notes.txt", "not a document");
    writeFile(inbox / "more" / "list.txt", "not one either");
    writeFile(inbox / ".hidden.txt", "left out");

    QSignalSpy busy(&model, &AppModel::busyChanged);
    model.addDocuments({inbox, inbox / "missing.pdf"}, false, inbox);
    // Each file read stands in the progress line, the hidden one not.
    EXPECT_EQ(model.busy(), (QStringList{QStringLiteral("list.txt"), QStringLiteral("notes.txt")}));

    // Waiting this way keeps the event loop running, so results from the background read can reach
    // the model; a plain sleep would block them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty(); }, 20'000));
    // The two are notes.txt and more/list.txt; the hidden file and the path that does not exist
    // add nothing to the sum.
    EXPECT_EQ(model.toast(), QStringLiteral("2 not a document"));
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_TRUE(model.errorMessage().isEmpty());
    // Only this run's inbox is removed, while the root above it stays.
    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_TRUE(fs::exists(model.dropInboxRoot));
}

TEST(DropIntake, nothing_to_take_in_says_so_at_once_and_clears_the_inbox) {
    model_over_store::ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    model.dropInboxRoot = temporary.path() / "Drops";
    const fs::path inbox = DroppedFiles::makeInbox(model.dropInboxRoot);
    writeFile(inbox / ".only-hidden", "x");

    model.addDocuments({inbox}, false, inbox);
    // Checked without waiting: with no file to read, the toast is already set when addDocuments
    // returns.
    EXPECT_EQ(model.toast(), QStringLiteral("Nothing to add there."));
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_FALSE(fs::exists(inbox));
}

TEST(DropIntake, without_a_store_nothing_is_taken_and_the_inbox_goes) {
    AppModel model(servicesOver());
    testing::TemporaryFolder temporary;
    model.dropInboxRoot = temporary.path() / "Drops";
    const fs::path inbox = DroppedFiles::makeInbox(model.dropInboxRoot);
    writeFile(inbox / "a.pdf", "%PDF");
    model.addDocuments({inbox / "a.pdf"}, false, inbox);
    // Unlike the empty inbox above, this case gives no message at all.
    EXPECT_TRUE(model.toast().isEmpty());
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_FALSE(fs::exists(inbox));
}

} // namespace drop_intake_test
} // namespace rz

/*
 * Runs the model's document intake over files in a temporary folder and checks what the person is
 * shown and what the store keeps. A run starts with addDocuments, names the file being read in
 * busy, and ends by filling the toast and the report. Files are read in the background, so a test
 * that has some to read waits for the toast with qWaitFor, which keeps the event loop turning. An
 * inbox folder passed as the last argument is gone once the run is over.
 */
#include "Intake/IntakeFacet.h"
#include "app/model/ModelOverStore.h"
#include "app/support/ModelServices.h"
#include "intake/Pipeline.h"
#include "sources/DroppedFiles.h"
#include "support/TemporaryFolder.h"

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace rz {
namespace drop_intake_test {

using model_services::servicesOver;

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before the intake looks.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DropIntake, a_run_expands_folders_reads_in_the_background_and_sums_up_in_the_toast) {
    model_over_store::ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    // Set before the inbox is made, so that the inbox lies under the root the model knows.
    model.intake().dropInboxRoot = temporary.path() / "Drops";
    const fs::path inbox = DroppedFiles::makeInbox(model.intake().dropInboxRoot);
    writeFile(inbox / "notes.txt", "not a document");
    writeFile(inbox / "more" / "list.txt", "not one either");
    writeFile(inbox / ".hidden.txt", "left out");

    // Gathers the names that stood first in the progress line, in order of appearance. The signal
    // may come more than once for one file, hence the check for a name already noted. It is
    // connected before addDocuments, because busy is already filled when that call returns.
    QStringList read;
    QObject::connect(&model, &AppModel::busyChanged, [&] {
        if (!model.busy().isEmpty() && !read.contains(model.busy().front()))
            read << model.busy().front();
    });
    // The inbox is passed twice: as a folder to expand and as the folder to remove afterwards. The
    // path that does not exist is neither counted in the toast nor named in the report.
    model.intake().addDocuments({inbox, inbox / "missing.pdf"}, false, inbox);
    // The files are read one at a time, each standing in the progress line
    // while it is; the hidden one is never read.
    EXPECT_EQ(model.busy(), QStringList{QStringLiteral("list.txt")});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty(); }, 20'000));
    EXPECT_EQ(read, (QStringList{QStringLiteral("list.txt"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(model.toast(), QStringLiteral("2 not a document"));
    ASSERT_TRUE(model.intake().intakeReport());
    EXPECT_EQ(model.intake().intakeReport()->files,
              (std::vector<RefusedFile>{{"list.txt", "not a kind of file it reads", false},
                                        {"notes.txt", "not a kind of file it reads", false}}));
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_TRUE(model.errorMessage().isEmpty());
    // Just this drop's folder goes; the root stays for the next one.
    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_TRUE(fs::exists(model.intake().dropInboxRoot));
}

// A file the intake reads and lets go is counted in the toast and named in
// the report with the reason.
TEST(DropIntake, the_report_names_each_file_let_go_and_why) {
    model_over_store::ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    struct Case {
        std::vector<std::string> files;
        const char* toast;
        std::vector<RefusedFile> report;
    };
    for (const Case& c : std::vector<Case>{
             {{"empty.pdf"},
              "1 not a document",
              {{"empty.pdf", "an empty PDF, without a page", false}}},
             {{"a.pdf", "b.txt", "c.pdf", "d.pdf"},
              "4 not a document",
              {{"a.pdf", "an empty PDF, without a page", false},
               {"b.txt", "not a kind of file it reads", false},
               {"c.pdf", "an empty PDF, without a page", false},
               {"d.pdf", "an empty PDF, without a page", false}}},
         }) {
        // Without this the wait below would end at once on the toast of the case before.
        model.setToast({});
        // The folder is named after the number of files, "1" and "4", which keeps the cases apart.
        // Another case with an equal count would find the earlier files in its folder.
        const fs::path folder = temporary.path() / std::to_string(c.files.size());
        for (const std::string& name : c.files) {
            // Each file gets the same bytes, a PDF header without a page, so "b.txt" is turned
            // away for its name and not for what it holds.
            writeFile(folder / name, "%PDF-1.4\n%%EOF\n");
        }
        model.intake().addDocuments({folder}, false, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty(); }, 20'000));
        EXPECT_EQ(model.toast().toStdString(), c.toast);
        ASSERT_TRUE(model.intake().intakeReport());
        EXPECT_EQ(model.intake().intakeReport()->files, c.report);
    }
}

// Watches a file for reads: inotify tells of every read of it, whoever reads.
class ReadWatch {
public:
    // Non-blocking, so that asking for events when there are none returns at once instead of
    // hanging the test.
    explicit ReadWatch(const fs::path& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // IN_ACCESS reports reads of the contents, not a look at the size, so the intake may still
        // measure the file. If either call fails, watching_ stays false.
        watching_ = fd_ >= 0 && ::inotify_add_watch(fd_, file.c_str(), IN_ACCESS) >= 0;
    }
    ~ReadWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    bool watching() const { return watching_; }
    // True if a read was noted since the last call, as fetching the events uses them up. An error
    // also gives false, so watching() has to be checked first for a false to mean anything.
    bool read() const {
        char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
    bool watching_ = false;
};

TEST(DropIntake, a_file_over_the_intakes_limit_is_refused_unread_and_the_others_are_taken_in) {
    model_over_store::ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    const fs::path huge = temporary.path() / "huge.pdf";
    writeFile(huge, "%PDF-1.7");
    // Sparse: it takes no room on the disk, nor in memory unless read.
    fs::resize_file(huge, Pipeline::maxBytes + 1);
    const fs::path payouts = temporary.path() / "payouts.csv";
    writeFile(payouts, "date,amount\n2026-10-01,12.00\n");
    // Set up before the run, since inotify reports only what happens once the watch exists.
    const ReadWatch watch(huge);
    ASSERT_TRUE(watch.watching());

    model.intake().addDocuments({huge, payouts}, false, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty(); }, 60'000));
    // The intake's own reason, as a watched folder records it, in the report.
    ASSERT_TRUE(model.intake().intakeReport());
    // The report holds the refused file alone; the CSV, which was taken in, is looked up in the
    // store by its path below.
    EXPECT_EQ(model.intake().intakeReport()->files,
              (std::vector<RefusedFile>{
                  {"huge.pdf", IngestError(IngestError::Case::tooLarge).description(), true}}));
    EXPECT_FALSE(watch.read()) << "the file over the limit was read";
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document WHERE origin_path = ?",
                                        {payouts.string()}),
              1);
    EXPECT_TRUE(model.busy().isEmpty());
}

// The name is shown with its bad bytes as U+FFFD, while the path where the
// file came from keeps its real bytes so that it still names the file.
TEST(DropIntake, a_file_whose_name_is_not_utf8_is_taken_in_by_its_path) {
    model_over_store::ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    // The byte E9 opens a three-byte sequence in UTF-8, but a full stop follows it, so the name is
    // not valid UTF-8.
    const fs::path file = temporary.path() / "caf\xe9.csv";
    writeFile(file, "date,amount\n2026-10-01,12.00\n");

    model.intake().addDocuments({file}, false, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty(); }, 20'000));
    EXPECT_TRUE(model.errorMessage().isEmpty()) << model.errorMessage().toStdString();
    // Bound with the raw bytes of the path: a stored path with U+FFFD in it would not match, and
    // the count would be 0.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document WHERE origin_path = ?",
                                        {file.string()}),
              1);
}

TEST(DropIntake, nothing_to_take_in_says_so_at_once_and_clears_the_inbox) {
    model_over_store::ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    model.intake().dropInboxRoot = temporary.path() / "Drops";
    const fs::path inbox = DroppedFiles::makeInbox(model.intake().dropInboxRoot);
    // Hidden files are left out when the folder is expanded, so nothing remains to read. The toast
    // is then set before addDocuments returns, and no wait is needed.
    writeFile(inbox / ".only-hidden", "x");

    model.intake().addDocuments({inbox}, false, inbox);
    EXPECT_EQ(model.toast(), QStringLiteral("Nothing to add there."));
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_FALSE(fs::exists(inbox));
}

TEST(DropIntake, without_a_store_nothing_is_taken_and_the_inbox_goes) {
    // This model is not built over a store, unlike those above. The run ends without a toast, yet
    // the inbox still has to go, or the dropped copy would stay on the disk.
    AppModel model(servicesOver());
    testing::TemporaryFolder temporary;
    model.intake().dropInboxRoot = temporary.path() / "Drops";
    const fs::path inbox = DroppedFiles::makeInbox(model.intake().dropInboxRoot);
    writeFile(inbox / "a.pdf", "%PDF");
    model.intake().addDocuments({inbox / "a.pdf"}, false, inbox);
    EXPECT_TRUE(model.toast().isEmpty());
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_FALSE(fs::exists(inbox));
}

} // namespace drop_intake_test
} // namespace rz

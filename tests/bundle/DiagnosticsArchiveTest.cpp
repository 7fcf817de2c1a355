/*
 * Checks the diagnostics archive from its smallest pieces up to the finished zip. The early tests
 * cover the text lines, the folder totals and the fields that describe a store; the middle ones
 * cover the default path and the scratch folder; the last two write whole archives and read them
 * back through ZipReader. File names and dates can be compared literally because the archive time
 * is one fixed instant. Files are made inside temporary folders, while the scratch root test
 * changes the environment of the process and has to put it back.
 */
#include "bundle/DiagnosticsArchive.h"

#include "core/EngineLog.h"
#include "core/Preferences.h"
#include "export/ZipReader.h"
#include "ledger/LedgerBooks.h"
#include "records/SourceRecord.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rz {
namespace diagnostics_archive_test {

using ledger_books::Books;
namespace fs = std::filesystem;

// The expected names below come from this instant: the time part is 0915 in UTC and 2315 in
// Pacific/Kiritimati, fourteen hours ahead.
const Instant archiveTime = ledger_books::now(); // 2026-11-02 09:15 UTC

// Gives a marker for a missing entry, so a comparison fails with a readable text and an entry that
// is present but empty stays distinguishable from one that is not there.
std::string entryText(const ZipReader& zip, const std::string& name) {
    const auto bytes = zip.data(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<absent>");
}

// Makes the parent folders first, so tests can name nested paths directly, and replaces a file
// that exists. The stream is a temporary: it is closed at the end of its statement, so the bytes
// are in the file before the next step measures or reads it. Binary mode keeps line feeds as they
// are.
void writeFile(const fs::path& file, std::string_view content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// An empty list still gives one line feed rather than an empty text. The archive without a store
// relies on this: its about.txt is exactly that line feed.
TEST(DiagnosticsLines, each_field_is_one_line_and_no_fields_give_one_line_feed) {
    EXPECT_EQ(Diagnostics::lines({}), "\n");
    EXPECT_EQ(
        Diagnostics::lines({LogField::count("documents", 3), LogField::flag("encrypted", true)}),
        "documents: 3\nencrypted: yes\n");
}

// The total is 2 files and 1000 + 500 = 1500 bytes. The hidden file two folders down counts like
// the one at the top.
TEST(DiagnosticsTree, counts_regular_files_at_any_depth_and_nothing_else) {
    testing::TemporaryFolder folder;
    writeFile(folder.path() / "a.pdf", std::string(1000, 'x'));
    writeFile(folder.path() / "deep/er/.hidden", std::string(500, 'y'));
    // The link is neither counted nor followed. If it were followed, a.pdf would count twice and
    // the result would be 3 files and 2500 bytes.
    fs::create_symlink(folder.path() / "a.pdf", folder.path() / "link.pdf");
    fs::create_directories(folder.path() / "empty");
    EXPECT_EQ(Diagnostics::tree(folder.path()), (Diagnostics::Tree{2, 1500}));
    EXPECT_EQ(LogField::bytes("size", Diagnostics::tree(folder.path()).bytes).value(), "1.5 KB");
    // A folder or file that does not exist measures as zero instead of throwing, so a caller can
    // ask for sizes without checking first.
    EXPECT_EQ(Diagnostics::tree(folder.path() / "absent"), (Diagnostics::Tree{0, 0}));
    EXPECT_EQ(Diagnostics::size(folder.path() / "a.pdf"), 1000);
    EXPECT_EQ(Diagnostics::size(folder.path() / "absent"), 0);
}

// Compares the complete list, so a field that is added, dropped or moved fails here. The business
// data put in, such as the source names "Work mail" and "Scans" and the amounts, must not turn up
// in the text.
TEST(DiagnosticsStoreFields, describe_the_store_by_counts_ids_and_codes_in_order) {
    Books books;
    books.receipt("2026-10-03", 1200);
    books.receipt("2026-10-04", 1300);
    books.add([](DocumentRecord& d) { d.status = DocumentRecord::Status::rejected; },
              DocumentRecord::Kind::invoice);
    // Marks the first receipt as deleted directly in the table. It then counts under "documents
    // deleted" alone: one receipt is left needing review, the invoice is the one rejected, and the
    // kind and origin counts cover just these two.
    books.sql("UPDATE document SET deleted_at = '2026-11-01T00:00:00Z' WHERE rowid = 1");
    // The mailbox is created before the folder source and its id also sorts first, so it leads the
    // list by either measure. It has not been synced, which gives "last sync: never".
    auto mailbox = SourceRecord::create("0193f1c2-aaaa-7bbb-8ccc-000000000001", books.entity,
                                        SourceRecord::Kind::imap, "Work mail", std::nullopt,
                                        std::nullopt, ledger_books::now());
    mailbox.provider = "fastmail";
    auto folder = SourceRecord::create("0193f1c2-aaaa-7bbb-8ccc-000000000002", books.entity,
                                       SourceRecord::Kind::folder, "Scans", std::nullopt, true,
                                       ledger_books::now(5));
    // The argument of now is an offset in seconds: 30 gives the 09:15:30 in the expected text.
    folder.lastSyncAt = ledger_books::now(30);
    folder.enabled = false;
    books.write([&](Connection& c) {
        Record::insert(c, mailbox);
        Record::insert(c, folder);
    });

    std::vector<std::string> text;
    // Flattens each field to "name: value", so that a mismatch prints as readable text and the
    // order is compared along with the content.
    for (const auto& field : Diagnostics::storeFields(books.store())) {
        text.push_back(field.name() + ": " + field.value());
    }
    // A store in memory: no file sizes.
    EXPECT_EQ(text, (std::vector<std::string>{
                        "store: \xE2\x80\xB9redacted\xE2\x80\xBA", // "in-memory" is no id
                        "format: 3",
                        "encrypted: no",
                        "opened as the accountant: no",
                        "bundle copy: no",
                        "schema: hand_payments",
                        "businesses: 1",
                        "archived businesses: 0",
                        "documents needing review: 1",
                        "documents approved: 0",
                        "documents rejected: 1",
                        "documents archived: 0",
                        "documents deleted: 1",
                        "kind: invoice:1",
                        "kind: receipt:1",
                        "origin: manual:2",
                        "periods open: 0",
                        "periods closed: 0",
                        "bundles: 0",
                        "messages looked at: 0",
                        "issued invoices: 0",
                        "events: 0",
                        "source: 0193f1c2-aaaa-7bbb-8ccc-000000000001",
                        "kind: imap",
                        "provider: fastmail",
                        "enabled: yes",
                        "last sync: never",
                        "auth: password",
                        "source: 0193f1c2-aaaa-7bbb-8ccc-000000000002",
                        "kind: folder",
                        "provider: none",
                        "enabled: no",
                        "last sync: 2026-11-02T09:15:30Z",
                    }));
}

// Covers both ways of having no store folder: no store at all, and a store held in memory. Both
// are given the same scratch root and the same time, so the differing parent folders cannot come
// from the input.
TEST(DiagnosticsPlace, without_a_store_folder_the_archive_goes_to_a_fresh_private_folder) {
    testing::TemporaryFolder scratch;
    Books books;
    const auto first = Diagnostics::defaultURL(nullptr, archiveTime, scratch.path(), "UTC");
    const auto second = Diagnostics::defaultURL(&books.store(), archiveTime, scratch.path(), "UTC");
    EXPECT_EQ(first.filename(), "RizozazezRezir-diagnostics-2026-11-02-0915.zip");
    // The fresh folder sits directly below the scratch root, with the archive name directly inside
    // it.
    EXPECT_EQ(first.parent_path().parent_path(), scratch.path());
    // Never one fixed folder: each archive gets a folder of its own.
    EXPECT_NE(first.parent_path(), second.parent_path());
    struct stat info {};
    ASSERT_EQ(::stat(first.parent_path().c_str(), &info), 0);
    // The mode also holds the file type bits, so the mask keeps the permissions alone: 0700 lets
    // the owner in and nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The call makes the folder but just names the archive; the file appears when it is written.
    EXPECT_FALSE(fs::exists(first));
}

TEST(DiagnosticsPlace, scratch_files_go_to_the_users_runtime_or_cache_folder) {
    // A null pointer stands for a variable that is not set at all, as opposed to one set to an
    // empty text.
    struct Case {
        const char* runtime;
        const char* cache;
        const char* home;
        std::string expected;
    };
    // The cases walk down the order of preference: the runtime folder, then the cache folder, then
    // .cache below the home folder. In the last case both "run" and "cache" are passed over, which
    // leaves /home/u/.cache.
    const std::vector<Case> cases{
        {"/run/user/1000", "/home/u/.cache-x", "/home/u", "/run/user/1000"},
        {nullptr, "/home/u/.cache-x", "/home/u", "/home/u/.cache-x"},
        // Relative places are not taken: they would depend on the working folder.
        {"run", "cache", "/home/u", "/home/u/.cache"},
    };
    // Copies the value into a string, since the pointer from getenv may no longer be valid once
    // setenv or unsetenv has run.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // An absent value removes the variable instead of setting it to an empty text, so a variable
    // that was unset before the test is unset again afterwards.
    const auto put = [](const char* name, const std::optional<std::string>& value) {
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    };
    const auto runtime = keep("XDG_RUNTIME_DIR");
    const auto cache = keep("XDG_CACHE_HOME");
    const auto home = keep("HOME");
    for (const Case& c : cases) {
        put("XDG_RUNTIME_DIR", c.runtime ? std::optional<std::string>(c.runtime) : std::nullopt);
        put("XDG_CACHE_HOME", c.cache ? std::optional<std::string>(c.cache) : std::nullopt);
        put("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        EXPECT_EQ(Diagnostics::scratchRoot(), fs::path(c.expected)) << c.expected;
    }
    // The environment belongs to the whole process, so later tests would see the made-up folders
    // without this. The loop uses EXPECT and not ASSERT, so a failed case does not return before
    // these lines.
    put("XDG_RUNTIME_DIR", runtime);
    put("XDG_CACHE_HOME", cache);
    put("HOME", home);
}

TEST(DiagnosticsPlace, with_a_store_folder_the_archive_goes_to_the_outbox_of_the_day) {
    testing::TemporaryFolder folder;
    auto store = Store::open(folder.path() / "store", testing::testingKeyring(),
                             store_test::computer(), store_test::now());
    // At UTC+14 the time 09:15 becomes 23:15 on the same date, so the time in the name shows that
    // the given zone is used.
    EXPECT_EQ(Diagnostics::defaultURL(store.get(), archiveTime, folder.path() / "scratch",
                                      "Pacific/Kiritimati"),
              folder.path() / "store/exports/outbox/2026-11-02/"
                              "RizozazezRezir-diagnostics-2026-11-02-2315.zip");
    // A store with a folder of its own needs no scratch place, and none is created.
    EXPECT_FALSE(fs::exists(folder.path() / "scratch"));
}

TEST(DiagnosticsArchive, without_a_store_holds_the_readme_the_about_fields_and_the_log_files) {
    testing::TemporaryFolder folder;
    const auto logFolder = folder.path() / "log";
    writeFile(logFolder / "engine-2026-10.log", "October line\n");
    writeFile(logFolder / "engine-2026-11.log", "November line\n");
    // Lies beside the month files to show that the log entries are chosen by name: it is missing
    // from the names expected below.
    writeFile(logFolder / "notes.txt", "not a month file\n");
    // The log gets the fixed instant as its clock, so nothing it decides by month depends on the
    // day the test is run.
    EngineLog log(
        logFolder, std::make_shared<MemoryPreferences>(), EngineLog::maxBytes,
        EngineLog::keepMonths, [] { return archiveTime; }, "UTC");
    const auto archive = folder.path() / "nested" / "a.zip";
    // Puts an older file where the archive will go. Writing must replace it completely, and the
    // result must have mode 0600 although this file was made with ordinary permissions.
    writeFile(archive, "an older archive, replaced");

    Diagnostics::write(archive, nullptr, log, {}, archiveTime);

    const auto zip = ZipReader::open(archive);
    // Without a store there is neither settings.txt nor store.txt. The log files follow the two
    // fixed texts, oldest month first.
    EXPECT_EQ(zip.names(),
              (std::vector<std::string>{"README.txt", "about.txt", "log/engine-2026-10.log",
                                        "log/engine-2026-11.log"}));
    EXPECT_EQ(entryText(zip, "about.txt"), "\n");
    EXPECT_EQ(entryText(zip, "log/engine-2026-10.log"), "October line\n");
    EXPECT_EQ(entryText(zip, "README.txt"), Diagnostics::readme);
    EXPECT_NE(entryText(zip, "README.txt").find("\nabout.txt     the app"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(archive.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DiagnosticsArchive, with_a_store_adds_its_numbers_and_settings) {
    testing::TemporaryFolder folder;
    auto store = Store::open(folder.path() / "store", testing::testingKeyring(),
                             store_test::computer(), store_test::now());
    store->saveOriginal(std::vector<std::uint8_t>(700, 1), "pdf", 2026, "one");
    // A log without a folder adds no log entries, so the names below are just those of the four
    // texts.
    EngineLog log(std::nullopt, std::make_shared<MemoryPreferences>());
    const auto archive = folder.path() / "d.zip";

    Diagnostics::write(archive, store.get(), log, {LogField::version("app", "1.2.0")}, archiveTime);

    const auto zip = ZipReader::open(archive);
    EXPECT_EQ(zip.names(),
              (std::vector<std::string>{"README.txt", "about.txt", "settings.txt", "store.txt"}));
    EXPECT_EQ(entryText(zip, "about.txt"), "app: 1.2.0\n");
    const std::string storeText = entryText(zip, "store.txt");
    // The line feed on both sides makes this match a whole line, not the tail of a longer field
    // name.
    EXPECT_NE(storeText.find("\nencrypted: yes\n"), std::string::npos) << storeText;
    EXPECT_NE(storeText.find("\nvault.sqlite: "), std::string::npos);
    // The file count is exact, but the size is left open here, as it is for vault.sqlite. The
    // empty trash has a known size, so its two lines are matched in full.
    EXPECT_NE(storeText.find("\noriginals/ files: 1\noriginals/ size: "), std::string::npos);
    EXPECT_NE(storeText.find("\ntrash/ files: 0\ntrash/ size: 0 B\n"), std::string::npos);
    // No setting was changed in this new store, so these are the values it starts with. The
    // timestamp authority and the backup folder are reported just as set or not set, without their
    // values.
    EXPECT_EQ(entryText(zip, "settings.txt"), "sync every (minutes, 0 = by hand): 15\n"
                                              "export preset: generic\n"
                                              "excel copy: yes\n"
                                              "originals in bundles: yes\n"
                                              "timestamp authority set: yes\n"
                                              "auto-approve: no\n"
                                              "auto-approve threshold: 95\n"
                                              "training wheels: yes\n"
                                              "suggest rules: yes\n"
                                              "fetch rates: yes\n"
                                              "backup folder set: no\n"
                                              "backup cadence: daily\n"
                                              "signature lock: 2\n"
                                              "mail provider detection: yes\n");
}

} // namespace diagnostics_archive_test
} // namespace rz

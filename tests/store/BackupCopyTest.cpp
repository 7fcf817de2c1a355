/*
 * Runs backups of a store into a temporary destination and checks what they write, what they
 * refuse and what is left when one is killed midway. A run fills a folder named after the store id
 * with copies of the sealed files, a listing and a dated database snapshot, which is put in place
 * last. Tests that need a fault change a copy of the environment, whose hooks stand for free
 * space, file copying and the steps reached. The remaining tests call the static helpers for
 * pruning, stamps, status and walking directly. Restoring through StoreRestore proves that a
 * backup is usable after a kill.
 */
#include "store/BackupCopy.h"

#include "StoreCareFixture.h"
#include "store/BuildingFolder.h"
#include "store/StoreRestore.h"

#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rz {
namespace backup_copy_test {

namespace fs = std::filesystem;

// Hands the failure back as a value so that tests can compare it with an expected one. An
// exception of another type is not caught here and fails the test.
template <class Body>
BackupCopy::Failure failureOf(Body&& body) {
    try {
        body();
    } catch (const BackupCopy::Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "nothing thrown";
    // ADD_FAILURE only records the failure and goes on, and there is no Failure to return, so the
    // function leaves by an exception.
    throw std::logic_error("nothing thrown");
}

// A file that can't be opened reads as an empty string, so a missing file shows up as a mismatch
// in the comparisons.
std::string textOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// What a command prints on both streams, and whether it succeeded.
std::pair<bool, std::string> runCommand(const std::string& command) {
    // The command goes through the shell, so callers quote their paths. Standard error is merged
    // into the output, which lets a test see messages as well as results.
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    // Only exit status 0 counts as success; a pipe that could not be opened gives -1 and so counts
    // as failure.
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    return {status == 0, output};
}

// The dash in the prefix keeps vault.sqlite out. Stamps start with the year and are zero-padded,
// so sorting by name also sorts dated snapshots by time. The folder has to exist, or the directory
// iterator throws.
std::vector<std::string> snapshotsIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("vault-")) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class BackupCopyTest : public testing::StoreCareTest {};

TEST_F(BackupCopyTest, a_run_copies_snapshot_manifest_and_sealed_files_as_they_lie) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto a = addDocument(*store, "a", "first original");
    const auto b = addDocument(*store, "b", "second original");
    store->writeFile(bytesOf("rendered"), "derived/a/rendered.pdf");
    std::ofstream(storeFolder_.path() / "rates/ecb.json") << "{}";
    // Must not turn up in the backup, since the run below passes false for exports.
    std::ofstream(storeFolder_.path() / "exports/ledger.csv") << "x";

    const auto result = BackupCopy(*store, environment()).run(destination_.path(), false, now());

    const fs::path folder = destination_.path() / store->storeID();
    const std::string snapshot = "vault-" + BackupCopy::backupStamp(now()) + ".sqlite";
    EXPECT_EQ(result.folder, folder);
    EXPECT_EQ(result.snapshot, snapshot);
    // The four are the two originals, the rendered file and the rates. The store's manifest.json
    // is copied too but not counted, and neither is the snapshot.
    EXPECT_EQ(result.filesCopied, 4);
    EXPECT_EQ(result.filesTotal, 4);
    // Compares the bytes as they lie on disk, so a run that unsealed or sealed anew would fail
    // here.
    for (const std::string& path : {a.path, b.path, std::string("derived/a/rendered.pdf"),
                                    std::string("rates/ecb.json"), std::string("manifest.json")}) {
        EXPECT_EQ(onDisk(folder / path), onDisk(storeFolder_.path() / path)) << path;
    }
    struct stat status {};
    ASSERT_EQ(::stat((folder / a.path).c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may write, others
    // may read.
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_FALSE(fs::exists(folder / "exports"));
    // The live database file is never copied under its own name; the dated snapshot takes its
    // place.
    EXPECT_FALSE(fs::exists(folder / "vault.sqlite"));
    EXPECT_EQ(textOf(folder / "backup-owner.json"),
              R"({"host":"This computer","since":"2025-03-01T09:30:00Z"})");

    // This is the backup's own listing, a different file from the store's manifest.json that was
    // copied above.
    const auto manifest = nlohmann::json::parse(textOf(folder / "backup-manifest.json"));
    EXPECT_EQ(manifest["host"], "This computer");
    EXPECT_EQ(manifest["snapshot"], snapshot);
    EXPECT_EQ(manifest["snapshot_at"], "2025-03-01T09:30:00Z");
    EXPECT_EQ(manifest["store_id"], store->storeID());
    std::vector<std::string> paths;
    std::int64_t bytes = 0;
    // Hashes are recomputed from the files in the backup, so the listing has to describe the
    // copies as they lie there.
    for (const auto& entry : manifest["files"]) {
        paths.push_back(entry["path"]);
        bytes += entry["bytes"].get<std::int64_t>();
        EXPECT_EQ(entry["sha256"], Hashing::sha256Hex(folder / entry["path"].get<std::string>()));
    }
    // Sorted by path, with the snapshot as the fifth entry beside the four counted files. Its size
    // is therefore part of result.bytes too.
    EXPECT_EQ(paths, (std::vector<std::string>{"derived/a/rendered.pdf", a.path, b.path,
                                               "rates/ecb.json", snapshot}));
    EXPECT_EQ(result.bytes, bytes);
    EXPECT_EQ(eventSummaries(*store, "backed_up"),
              std::vector<std::string>{"Backup copy: 4 new files, snapshot " + snapshot});
    // The 1 is the number of snapshots, and the bytes are the sum over the listing.
    EXPECT_EQ(BackupCopy::status(destination_.path(), store->storeID()),
              (BackupCopy::Status{now(), 1, bytes}));
}

TEST_F(BackupCopyTest, the_backup_holds_no_plaintext_and_sqlite3_refuses_its_snapshot) {
    const std::string documentMarker = "PLAINTEXT-MARKER-7f3a-original";
    const std::string databaseMarker = "PLAINTEXT-MARKER-7f3a-database";
    {
        const auto store = openStore(storeFolder_.path());
        addBusiness(*store);
        // One marker goes into an original and the other into a database setting, so that both the
        // file copies and the snapshot are put to the test.
        addDocument(*store, "a", documentMarker + " in an invoice");
        store->writer().write([&](Connection& c) {
            Store::setSetting("probe.marker", "\"" + databaseMarker + "\"", std::nullopt, now(), c);
        });
        BackupCopy(*store, environment()).run(destination_.path(), false, now());
    }
    // grep succeeds only when it finds a match, and -a makes it search binary files as text. The
    // empty listing also rules out that grep failed with an error message, as that would be in the
    // output.
    const auto [found, listing] =
        runCommand("grep -r -l -a PLAINTEXT-MARKER-7f3a '" + destination_.path().string() + "'");
    EXPECT_FALSE(found) << listing;
    EXPECT_EQ(listing, "");

    const auto snapshots = snapshotsIn(*fs::directory_iterator(destination_.path()));
    ASSERT_EQ(snapshots.size(), 1u);
    // The destination holds a single folder, the one for this store, so the first directory entry
    // is the right one.
    const fs::path snapshot = fs::directory_iterator(destination_.path())->path() / snapshots[0];
    const auto [opened, output] =
        runCommand("sqlite3 '" + snapshot.string() + "' 'SELECT count(*) FROM sqlite_master;'");
    EXPECT_FALSE(opened);
    // A failing command alone could also mean that sqlite3 is not installed. The message shows
    // that it did read the file and did not take it for a database.
    EXPECT_NE(output.find("not a database"), std::string::npos) << output;
}

TEST_F(BackupCopyTest, later_runs_copy_only_what_is_new_and_replace_the_same_minutes_snapshot) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    addDocument(*store, "a", "first");
    BackupCopy backup(*store, environment());
    backup.run(destination_.path(), false, now());

    // Stamps stop at the minute, so 09:30:00 and 09:30:20 give the same snapshot name and the
    // second run replaces the first one's file.
    const auto unchanged = backup.run(destination_.path(), false, now() + std::chrono::seconds(20));
    EXPECT_EQ(unchanged.filesCopied, 0);
    EXPECT_EQ(unchanged.filesTotal, 1);
    EXPECT_EQ(snapshotsIn(unchanged.folder).size(), 1u);

    const auto c = addDocument(*store, "c", "third");
    // Five minutes later the stamp differs, so a second snapshot joins the first. Only the new
    // document is copied.
    const auto later = backup.run(destination_.path(), false, now() + std::chrono::minutes(5));
    EXPECT_EQ(later.filesCopied, 1);
    EXPECT_EQ(later.filesTotal, 2);
    EXPECT_EQ(onDisk(later.folder / c.path), onDisk(storeFolder_.path() / c.path));
    EXPECT_EQ(snapshotsIn(later.folder).size(), 2u);
    EXPECT_EQ(eventSummaries(*store, "backed_up").back(),
              "Backup copy: 1 new file, snapshot " + later.snapshot);

    // A file deleted from the store keeps its copy.
    fs::remove(storeFolder_.path() / c.path);
    const auto afterDeletion =
        backup.run(destination_.path(), false, now() + std::chrono::minutes(10));
    EXPECT_TRUE(fs::exists(afterDeletion.folder / c.path));
    // The total still includes the deleted file: it counts what the backup holds, not what the
    // store holds now.
    EXPECT_EQ(afterDeletion.filesTotal, 2);
}

TEST_F(BackupCopyTest, an_empty_store_gets_a_snapshot_only_and_no_event_without_a_business) {
    const auto store = openStore(storeFolder_.path());
    // No business was added, so the run has nothing to attach an event to, yet it still succeeds
    // and writes a snapshot.
    const auto result = BackupCopy(*store, environment()).run(destination_.path(), false, now());
    EXPECT_EQ(result.filesCopied, 0);
    EXPECT_EQ(result.filesTotal, 0);
    const auto manifest = nlohmann::json::parse(textOf(result.folder / "backup-manifest.json"));
    // The listing names the snapshot even when there are no other files, so the byte count is the
    // snapshot's size and not 0.
    ASSERT_EQ(manifest["files"].size(), 1u);
    EXPECT_EQ(manifest["files"][0]["path"], result.snapshot);
    EXPECT_EQ(result.bytes, manifest["files"][0]["bytes"].get<std::int64_t>());
    EXPECT_TRUE(eventSummaries(*store, "backed_up").empty());
}

TEST_F(BackupCopyTest, exports_are_copied_only_on_request) {
    const auto store = openStore(storeFolder_.path());
    std::ofstream(storeFolder_.path() / "exports/ledger.csv") << "x";
    // A bundle being written holds originals in the clear: it stays out.
    const BuildingFolder building(storeFolder_.path(), "b1");
    std::ofstream(building.path() / "part.zip") << "PK";
    const auto result = BackupCopy(*store, environment()).run(destination_.path(), true, now());
    // Only ledger.csv counts. The folder of the unfinished bundle still exists during the run,
    // because building lives to the end of the test.
    EXPECT_EQ(result.filesCopied, 1);
    EXPECT_EQ(textOf(result.folder / "exports/ledger.csv"), "x");
    EXPECT_FALSE(fs::exists(result.folder / "exports/.building-b1"));
}

TEST_F(BackupCopyTest, destinations_that_cannot_take_the_backup_are_refused) {
    const auto store = openStore(storeFolder_.path());
    std::ofstream(destination_.path() / "a-file") << "x";
    fs::create_directories(storeFolder_.path() / "inner");
    // Shares the store's path as a text prefix without lying inside it, as /tmp/s2 does beside
    // /tmp/s. A check that compared only the beginning of the strings would refuse it.
    const fs::path sibling = storeFolder_.path().string() + "2";
    fs::create_directories(sibling);
    BackupCopy backup(*store, environment());

    struct Case {
        fs::path destination;
        BackupCopy::Failure expected;
    };
    // A missing folder and a plain file both count as unreachable. The path ending in .. leads
    // back to the store itself, so it has to be resolved before it is compared.
    const Case cases[] = {
        {destination_.path() / "nothing",
         BackupCopy::Failure::unreachable((destination_.path() / "nothing").string())},
        {destination_.path() / "a-file",
         BackupCopy::Failure::unreachable((destination_.path() / "a-file").string())},
        {storeFolder_.path(), BackupCopy::Failure::insideStore()},
        {storeFolder_.path() / "inner", BackupCopy::Failure::insideStore()},
        {storeFolder_.path() / "inner" / "..", BackupCopy::Failure::insideStore()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf([&] { backup.run(c.destination, false, now()); }), c.expected)
            << c.destination;
    }
    EXPECT_NO_THROW(backup.run(sibling, false, now()));
    // Lies beside the temporary folder and not in it, so the test removes it by hand.
    fs::remove_all(sibling);

    // A store in memory has no folder to copy from, which is refused whatever the destination.
    const auto memory = Store::inMemory();
    EXPECT_EQ(failureOf([&] {
                  BackupCopy(*memory, environment()).run(destination_.path(), false, now());
              }),
              BackupCopy::Failure::noFolder());
}

TEST_F(BackupCopyTest, another_computers_owner_file_stops_the_run_and_a_garbled_one_does_not) {
    const auto store = openStore(storeFolder_.path());
    // The first run writes the owner file under this name. The next run differs only in the
    // computer's name, and that is enough to stop it.
    BackupCopy(*store, environment("Old name")).run(destination_.path(), false, now());
    const fs::path owner = destination_.path() / store->storeID() / "backup-owner.json";

    const auto failure = failureOf([&] {
        BackupCopy(*store, environment("New name")).run(destination_.path(), false, now());
    });
    EXPECT_EQ(failure, BackupCopy::Failure::otherMac("Old name", now()));
    // The message has to tell who owns the backup and since when, so that the user can decide what
    // to do.
    EXPECT_NE(failure.description().find("(Old name, since " + BackupCopy::Failure::day(now())),
              std::string::npos)
        << failure.description();

    std::ofstream(owner, std::ios::trunc) << "{not json";
    EXPECT_NO_THROW(
        BackupCopy(*store, environment("New name")).run(destination_.path(), false, now()));
    // The run goes ahead without rewriting the unreadable owner file.
    EXPECT_EQ(textOf(owner), "{not json");
}

TEST_F(BackupCopyTest, too_little_space_is_told_as_the_shortfall) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto a = addDocument(*store, "a", std::string(5000, 'x'));
    auto tight = environment();
    // Pretends that 100 bytes are free, whatever the disk really has.
    tight.availableCapacity = [](const fs::path&) { return std::optional<std::int64_t>(100); };
    // Measured on disk, because a sealed file need not have the 5000 bytes of its content. The
    // live database stands for the size of the snapshot to come.
    const std::int64_t needed = *BackupCopy::size(storeFolder_.path() / a.path) +
                                *BackupCopy::size(storeFolder_.path() / "vault.sqlite");
    const auto failure =
        failureOf([&] { BackupCopy(*store, tight).run(destination_.path(), false, now()); });
    // The failure carries only what is lacking: if 9000 bytes were needed, it would say 8900.
    EXPECT_EQ(failure, BackupCopy::Failure::noSpace(needed - 100));
    // The store's folder exists by now, or listing it would throw, but no snapshot has been left
    // in it.
    EXPECT_TRUE(snapshotsIn(destination_.path() / store->storeID()).empty());
}

TEST_F(BackupCopyTest,
       a_copy_that_differs_from_its_source_is_a_damaged_copy_and_the_old_one_stays) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto a = addDocument(*store, "a", "original content");
    const auto first = BackupCopy(*store, environment()).run(destination_.path(), false, now());
    const auto goodCopy = onDisk(first.folder / a.path);

    // The store's file is sealed anew (as by a re-seal), and its copy comes out wrong.
    fs::remove(storeFolder_.path() / a.path);
    // The new sealed bytes no longer match the copy in the backup, so the next run has to copy
    // this file again.
    writeBytes(storeFolder_.path() / a.path, store->cipher()->seal(bytesOf("original content")));
    auto faulty = environment();
    // Copies properly and then damages the result, so only a check made after copying can notice.
    // copy_file without options refuses an existing target, so the run has to pass a path that is
    // still free.
    faulty.copyFile = [](const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to);
        flipByte(to);
    };
    const auto failure = failureOf([&] {
        BackupCopy(*store, faulty).run(destination_.path(), false, now() + std::chrono::hours(1));
    });
    EXPECT_EQ(failure, BackupCopy::Failure::damagedCopy((first.folder / a.path).string()));
    // A damaged copy must not read like a disk that isn't plugged in, as the user has to act
    // differently.
    EXPECT_NE(failure.description(),
              BackupCopy::Failure::unreachable(failure.path()).description());
    // The good copy is still there, so a new one must not take its place before it has been
    // checked.
    EXPECT_EQ(onDisk(first.folder / a.path), goodCopy);
}

TEST_F(BackupCopyTest, walk_lists_regular_files_sorted_without_finder_files_conflicts_or_links) {
    for (const char* path :
         {"originals/2025/b.pdf", "originals/2025/a.pdf", "originals/.hidden", "derived/x/y/z",
          "originals/.DS_Store", "originals/a (conflicted copy 2).pdf", "derived/x (conflict 1)",
          "rates/r.json"}) {
        writeBytes(storeFolder_.path() / path, bytesOf("12345"));
    }
    // Links to a file and to a folder are both left out, so the walk neither lists a target twice
    // nor leaves the folders it was given.
    fs::create_symlink(storeFolder_.path() / "rates/r.json", storeFolder_.path() / "derived/link");
    fs::create_directory_symlink(storeFolder_.path() / "rates",
                                 storeFolder_.path() / "derived/linked-folder");
    // The folder called missing does not exist and is passed over without an error. rates is not
    // asked for, so r.json does not appear.
    constexpr std::array<std::string_view, 3> folders{"originals", "derived", "missing"};
    // Sorted over all folders, so derived comes first although originals was asked for first. A
    // hidden file stays in, and sorts before 2025 because a dot comes before digits.
    EXPECT_EQ(BackupCopy::walk(storeFolder_.path(), folders),
              (std::vector<BackupCopy::WalkedFile>{{"derived/x/y/z", 5},
                                                   {"originals/.hidden", 5},
                                                   {"originals/2025/a.pdf", 5},
                                                   {"originals/2025/b.pdf", 5}}));
}

// Month and day are zero-padded, so these names sort by date; without padding, day 10 would come
// before day 9.
std::string snapshotOn(int year, unsigned month, unsigned day) {
    char name[64];
    std::snprintf(name, sizeof name, "vault-%04d-%02u-%02u-1200.sqlite", year, month, day);
    return name;
}

TEST_F(BackupCopyTest, prune_keeps_the_seven_newest_and_one_a_week_for_four_older_weeks) {
    // Daily snapshots from Monday 3 to Saturday 22 March 2025 (ISO weeks 10 to 12).
    std::vector<std::string> names;
    for (unsigned day = 3; day <= 22; ++day) {
        names.push_back(snapshotOn(2025, 3, day));
    }
    // Older ones in weeks 9 and 8 and one further week 7 that is past the four.
    for (unsigned day : {20u, 22u, 25u, 27u}) {
        names.push_back(snapshotOn(2025, 2, day));
    }
    names.push_back(snapshotOn(2025, 2, 12));
    // Names whose stamps do not read, sorting below every dated one.
    names.push_back("vault-0ld.sqlite");
    // Has the shape of a stamp, but month 00 does not exist.
    names.push_back("vault-2025-00-01-1200.sqlite");
    for (const std::string& name : names) {
        std::ofstream(destination_.path() / name) << "x";
    }
    // Lacks the vault- prefix, so pruning has to leave it alone.
    std::ofstream(destination_.path() / "keep.sqlite") << "x";

    // The seven newest are 16 to 22 March. Below them each week keeps its newest: 15 March, 9
    // March, 27 February and 22 February. That makes four, so 12 February goes, as do the two
    // unreadable names. The time passed in is 1 March, earlier than most of the snapshots, so the
    // weeks are counted from the names and not back from that time.
    BackupCopy::prune(destination_.path(), now());

    EXPECT_EQ(snapshotsIn(destination_.path()),
              (std::vector<std::string>{snapshotOn(2025, 2, 22), // week 8
                                        snapshotOn(2025, 2, 27), // week 9
                                        snapshotOn(2025, 3, 9),  // week 10
                                        snapshotOn(2025, 3, 15), // week 11, newest below the seven
                                        snapshotOn(2025, 3, 16), snapshotOn(2025, 3, 17),
                                        snapshotOn(2025, 3, 18), snapshotOn(2025, 3, 19),
                                        snapshotOn(2025, 3, 20), snapshotOn(2025, 3, 21),
                                        snapshotOn(2025, 3, 22)}));
    EXPECT_TRUE(fs::exists(destination_.path() / "keep.sqlite"));
}

TEST_F(BackupCopyTest, prune_keeps_a_malformed_name_among_the_seven_newest) {
    // The letter z sorts after the digits, so this name counts as the newest although it has no
    // date, and it takes one of the seven places.
    std::ofstream(destination_.path() / "vault-zzz.sqlite") << "x";
    for (unsigned day = 1; day <= 8; ++day) {
        std::ofstream(destination_.path() / snapshotOn(2025, 3, day)) << "x";
    }
    BackupCopy::prune(destination_.path(), now());
    // The seven newest by name are vault-zzz and 3 to 8 March; 2 March is
    // the newest of its week below them, 1 March shares that week.
    const auto kept = snapshotsIn(destination_.path());
    // Seven by name plus 2 March for its week makes eight of the nine files.
    EXPECT_EQ(kept.size(), 8u);
    EXPECT_EQ(kept.back(), "vault-zzz.sqlite");
    EXPECT_FALSE(fs::exists(destination_.path() / snapshotOn(2025, 3, 1)));
}

TEST_F(BackupCopyTest, stamps_read_back_to_the_minute_and_malformed_ones_do_not) {
    // The 37 seconds are lost in the stamp, so reading it back gives the start of the minute.
    const Instant at = now() + std::chrono::seconds(37);
    const auto stamp = BackupCopy::backupStamp(at);
    // Four digits for the year, two each for month and day, four for the time and three dashes
    // make 15, as in 2025-03-01-0930.
    EXPECT_EQ(stamp.size(), 15u);
    EXPECT_EQ(BackupCopy::instantOfStamp(stamp), std::chrono::floor<std::chrono::minutes>(at));
    // Besides wrong lengths and characters, impossible values such as 30 February or 24:60 are
    // refused. The last two have the right shape and are real dates, so the range of years is
    // limited as well.
    for (const char* malformed :
         {"", "2025-03-01-12", "2025-02-30-1200", "2025-03-01-2460", "2025-03-01 1200",
          "2025-03-01-12a0", "12025-03-01-1200", "0999-01-01-0000", "9999-12-31-2359"}) {
        EXPECT_EQ(BackupCopy::instantOfStamp(malformed), std::nullopt) << malformed;
    }
}

// Sets the process's time zone for the scope and puts the old one back after.
class TimeZoneScope {
public:
    // The old value is copied into a string, because the pointer from getenv may no longer hold
    // after setenv. tzset makes the C library take up the new zone.
    explicit TimeZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A variable that was not set before is removed again and not left empty, since an empty TZ
    // can mean something else than none.
    ~TimeZoneScope() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // A copy would put the old zone back a second time, at a moment when another scope may be in
    // force.
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    // Empty when TZ was not set at all, which differs from TZ set to an empty text.
    std::optional<std::string> old_;
};

TEST_F(BackupCopyTest, stamps_and_days_are_written_in_this_computers_time_zone) {
    const Instant at = Instant(std::chrono::sys_days(std::chrono::year(2025) / 3 / 5)) +
                       std::chrono::hours(14) + std::chrono::minutes(7);
    struct Case {
        const char* zone;
        const char* stamp;
        const char* day;
    };
    // Tokyo is nine hours ahead of UTC, so 14:07 becomes 23:07 on the same day.
    for (const Case& c : {Case{"UTC", "2025-03-05-1407", "5 Mar 14:07"},
                          Case{"Asia/Tokyo", "2025-03-05-2307", "5 Mar 23:07"}}) {
        // Ends with each pass, so the next zone starts from the process's own setting. The stamp
        // carries no zone, so it reads back to the same instant only while the same zone is in
        // force.
        const TimeZoneScope zone(c.zone);
        EXPECT_EQ(BackupCopy::backupStamp(at), c.stamp) << c.zone;
        EXPECT_EQ(BackupCopy::instantOfStamp(c.stamp), at) << c.zone;
        EXPECT_EQ(BackupCopy::Failure::day(at), c.day) << c.zone;
    }
}

TEST_F(BackupCopyTest, status_reads_what_the_manifest_holds) {
    const fs::path folder = destination_.path() / "store-1";
    fs::create_directories(folder);
    // A folder without a listing has no status, which differs from a status with zero snapshots.
    EXPECT_EQ(BackupCopy::status(destination_.path(), "store-1"), std::nullopt);
    std::ofstream(folder / "backup-manifest.json") << R"({"snapshot_at":"2025-03-01T09:30:00Z"})";
    EXPECT_EQ(BackupCopy::status(destination_.path(), "store-1"),
              (BackupCopy::Status{now(), 0, 0}));
    // The bytes add up as 10 + 7 + 4 = 21. The text "5", the bare 3, the fraction 2.5 and the two
    // numbers too large for 64 signed bits add nothing, while 4.0 is whole and counts. One path is
    // a snapshot, and the unreadable time comes back as std::nullopt without spoiling the rest.
    std::ofstream(folder / "backup-manifest.json", std::ios::trunc)
        << R"({"snapshot_at":"yesterday","files":[{"path":"vault-1.sqlite","bytes":10},)"
           R"({"path":"originals/a","bytes":"5"},{"path":"originals/b","bytes":7},3,)"
           R"({"bytes":1e300},{"bytes":2.5},{"bytes":18446744073709551615},{"bytes":4.0}]})";
    EXPECT_EQ(BackupCopy::status(destination_.path(), "store-1"),
              (BackupCopy::Status{std::nullopt, 1, 21}));
    // Valid JSON, but an array and not an object, so there is no status to read.
    std::ofstream(folder / "backup-manifest.json", std::ios::trunc) << "[1]";
    EXPECT_EQ(BackupCopy::status(destination_.path(), "store-1"), std::nullopt);
    EXPECT_EQ(BackupCopy::status(destination_.path(), "../store-1"), std::nullopt);
}

TEST_F(BackupCopyTest, failure_texts_name_their_values) {
    EXPECT_EQ(BackupCopy::Failure::unreachable("/media/disk").description(),
              "The backup folder isn't available (/media/disk). Plug the disk in or choose "
              "another folder; the next backup will catch up.");
    struct Case {
        std::int64_t needed;
        const char* text;
    };
    // Units go by thousands. KB is rounded to a whole number, so 1500 gives 2; MB shows one
    // decimal and GB up to two, with a trailing zero dropped. A single byte is not put in the
    // plural.
    for (const Case& c :
         {Case{1, "1 byte"}, Case{999, "999 bytes"}, Case{1500, "2 KB"}, Case{1'234'567, "1.2 MB"},
          Case{1'200'000'000, "1.2 GB"}, Case{1'234'567'890, "1.23 GB"}}) {
        EXPECT_EQ(BackupCopy::Failure::noSpace(c.needed).description(),
                  std::string("The backup needs ") + c.text + " more space there.");
    }
}

// Runs a backup in a child process that the kernel stops with SIGXFSZ once it
// writes past `fileSizeLimit` bytes into any one file.
void backupKilledAt(const fs::path& storeFolder, const fs::path& destination, rlim_t fileSizeLimit,
                    Instant at) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has to leave through _exit, or it would go on to run the rest of the tests as a
    // second process. SIGXFSZ gets its default action back because an ignored signal stays ignored
    // after fork, and writes would then fail with an error and not kill.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        // Opened in the child itself and before the limit is set, so that opening is not what gets
        // stopped.
        const auto store = testing::StoreCareTest::openStore(storeFolder);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            BackupCopy(*store, testing::StoreCareTest::environment()).run(destination, false, at);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Both ways out of the child, code 0 for a finished backup and 2 for an exception, are normal
    // exits, so either one fails here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the backup was not stopped: " << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

TEST_F(BackupCopyTest, a_backup_stopped_midway_leaves_the_previous_backup_usable) {
    for (const bool duringSnapshot : {true, false}) {
        SCOPED_TRACE(duringSnapshot ? "while writing the snapshot"
                                    : "while copying a large original");
        testing::TemporaryFolder storeFolder;
        testing::TemporaryFolder destination;
        fs::path backupFolder;
        std::string manifestBefore;
        std::string largePath;
        rlim_t limit = 0;
        {
            // Closed again at the end of this block, as an open SQLite connection must not be
            // carried across a fork.
            const auto store = openStore(storeFolder.path());
            addBusiness(*store);
            addDocument(*store, "a", "first original");
            const auto first =
                BackupCopy(*store, environment()).run(destination.path(), false, now());
            backupFolder = first.folder;
            manifestBefore = textOf(backupFolder / "backup-manifest.json");
            // The limit falls inside the next snapshot, or well past it and
            // inside the large original's copy.
            const auto snapshotSize =
                static_cast<rlim_t>(*BackupCopy::size(backupFolder / first.snapshot));
            // With a snapshot of 100 KiB the first limit is 50 KiB, which stops the next snapshot
            // halfway. The second is 264 KiB, so the snapshot fits, and the original of at least
            // 528 KiB is cut off while being copied.
            limit = duringSnapshot ? snapshotSize / 2 : snapshotSize * 2 + (64 << 10);
            largePath = addDocument(*store, "large", std::string(limit * 2, 'L')).path;
        }
        const auto snapshotsBefore = snapshotsIn(backupFolder);

        backupKilledAt(storeFolder.path(), destination.path(), limit,
                       now() + std::chrono::hours(1));

        EXPECT_EQ(textOf(backupFolder / "backup-manifest.json"), manifestBefore);
        // A partly copied file must not stand under its final path, where a later run could take
        // it for a complete copy.
        EXPECT_FALSE(fs::exists(backupFolder / largePath));
        // A snapshot is there whole, with every original it names, or not at all.
        EXPECT_EQ(snapshotsIn(backupFolder), snapshotsBefore);
        // The backup restores to a store that opens, with its one document.
        const auto found = StoreRestore::inspect(destination.path());
        ASSERT_TRUE(found);
        testing::TemporaryFolder restored;
        StoreRestore::lay(*found, std::nullopt, restored.path() / "store");
        const auto store = openStore(restored.path() / "store");
        EXPECT_EQ(store->readFile("originals/2025/a.pdf"), bytesOf("first original"));

        // And the next run completes it.
        const auto fresh = openStore(storeFolder.path());
        // Uses the same destination without cleaning up first, so the run has to cope with
        // whatever the killed one left behind.
        const auto next = BackupCopy(*fresh, environment())
                              .run(destination.path(), false, now() + std::chrono::hours(2));
        EXPECT_EQ(onDisk(backupFolder / largePath), onDisk(storeFolder.path() / largePath));
        EXPECT_FALSE(fs::exists(backupFolder / ".pending-copy"));
        EXPECT_EQ(next.filesTotal, 2);
    }
}

// A backup killed at one moment of its run, in a child process: the
// moment's step, and which time it is reached.
struct Moment {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    BackupCopy::Step step;
    // Counts from 1. It matters for a step that is reached once for each copied file, where 2
    // means after the second file.
    int time = 1;
};

// GoogleTest finds this function through the namespace of Moment, so it has to stay beside the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const Moment& moment, std::ostream* out) {
    *out << moment.name;
}

// Joins the parameter to the existing fixture, so the folders and helpers are the same as in the
// other tests.
class BackupKilled : public BackupCopyTest, public ::testing::WithParamInterface<Moment> {};

// Before its snapshot was put in place last, a run killed after it but
// before the new originals were copied left a newest snapshot naming
// originals the backup did not hold: restore took it and marked them missing.
TEST_P(BackupKilled, restore_by_default_brings_back_every_original_its_snapshot_names) {
    const Moment& moment = GetParam();
    std::vector<std::string> before;
    {
        const auto store = openStore(storeFolder_.path());
        addBusiness(*store);
        addDocument(*store, "a", "first original");
        BackupCopy(*store, environment()).run(destination_.path(), false, now());
        // Three new originals after the first backup give the second run several files to copy, so
        // that it can be killed between two of them.
        for (const char* id : {"b", "c", "d"}) {
            addDocument(*store, id, std::string("later original ") + id);
        }
        before = snapshotsIn(destination_.path() / store->storeID());
    }

    killedInChild([&] {
        const auto store = openStore(storeFolder_.path());
        BackupCopy::Environment killing = environment();
        int times = 0;
        // The step is compared first, so the counter grows only for the wanted one. SIGKILL can't
        // be caught, so no destructor or cleanup runs in the child.
        killing.reached = [&](BackupCopy::Step step) {
            if (step == moment.step && ++times == moment.time) {
                ::raise(SIGKILL);
            }
        };
        BackupCopy(*store, killing).run(destination_.path(), false, now() + std::chrono::hours(1));
    });
    // A fatal assertion inside a called function leaves only that function, so the test has to
    // stop by itself.
    if (HasFatalFailure()) {
        return;
    }

    const auto found = StoreRestore::inspect(destination_.path());
    ASSERT_TRUE(found);
    // Only the snapshot put in place by the last step is the new one.
    EXPECT_EQ(found->snapshots.size(),
              before.size() + (moment.step == BackupCopy::Step::snapshotInPlace ? 1 : 0));
    testing::TemporaryFolder restored;
    StoreRestore::lay(*found, std::nullopt, restored.path() / "store");
    const auto store = openStore(restored.path() / "store");
    EXPECT_EQ(StoreRestore::finish(*store, now(), "This computer"), 0);
    const auto documents = store->writer().read([](Connection& c) {
        return c.fetchValue<std::int64_t>("SELECT count(*) FROM document").value_or(0);
    });
    // The new snapshot knows a, b, c and d. At the earlier moments the restore falls back to the
    // first snapshot, which knows only a.
    EXPECT_EQ(documents, moment.step == BackupCopy::Step::snapshotInPlace ? 4 : 1);
}

// Taking the snapshot and putting it in place are separate steps with the copying and the listing
// between them. For that reason only the last case sees a new snapshot.
INSTANTIATE_TEST_SUITE_P(
    AtEachMoment, BackupKilled,
    ::testing::Values(Moment{"with_the_snapshot_taken", BackupCopy::Step::snapshotTaken},
                      Moment{"after_the_first_new_original", BackupCopy::Step::fileCopied},
                      Moment{"after_the_second_new_original", BackupCopy::Step::fileCopied, 2},
                      Moment{"with_the_manifest_copied", BackupCopy::Step::manifestCopied},
                      Moment{"with_the_listing_written", BackupCopy::Step::listed},
                      Moment{"with_the_snapshot_in_place", BackupCopy::Step::snapshotInPlace}),
    [](const ::testing::TestParamInfo<Moment>& each) { return std::string(each.param.name); });

} // namespace backup_copy_test
} // namespace rz

/*
 * Drives EngineLog with a clock the test sets and a named time zone, then compares the month files
 * on disk: their bytes, names, sizes and modes. Lines are filed by the log's worker, so a test
 * calls flush() before it reads a file; files() is also expected to see the lines noted before it,
 * which is why some tests go without a flush. The fixture gives its tests a temporary folder of
 * their own. The cap tests depend on exact line lengths, so a changed text or number width there
 * changes which file or line survives.
 */
#include "core/EngineLog.h"

#include "core/Log.h"
#include "core/Preferences.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rz {
namespace engine_log_test {

using namespace std::chrono;
namespace fs = std::filesystem;

// Takes the date and time as UTC whatever the machine's zone, since sys_days counts days from the
// Unix epoch. The time parts default to zero, so utc(2025, 2, 1) is midnight.
Instant utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
            int millisecond = 0) {
    return Instant(sys_days(std::chrono::year(year) / month / day)) + hours(hour) +
           minutes(minute) + seconds(second) + milliseconds(millisecond);
}

// A wall clock the test sets; readable from the log's worker as well.
class FakeClock {
public:
    // The count is stored raw and read back as nanoseconds in function(), so both ends must agree
    // on that unit.
    explicit FakeClock(Instant start) : now_(start.time_since_epoch().count()) {}
    void set(Instant at) { now_ = at.time_since_epoch().count(); }
    void advance(nanoseconds by) { now_ += by.count(); }
    // The returned function holds a pointer to this clock, not a copy, so later set() and
    // advance() calls reach the log. The clock must outlive the log; the tests ensure it by
    // declaring the clock first.
    EngineLog::Clock function() {
        return [this] { return Instant(nanoseconds(now_.load())); };
    }

private:
    // Atomic because the test's thread writes it while the log's worker may be reading it.
    std::atomic<std::int64_t> now_;
};

// Read in binary so that line feeds and sizes compare exactly. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The line feed is dropped from each line, and the one that ends the file adds no empty entry, so
// the size is the number of lines written.
std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(contents(file));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Leaves a file of `size` zero bytes, emptying it first if it exists. It holds no line feed, which
// matters where the log later looks for the start of a line.
void makeFile(const fs::path& file, std::int64_t size) {
    std::ofstream(file, std::ios::binary).close();
    fs::resize_file(file, static_cast<std::uintmax_t>(size)); // sparse: cheap even at 50 MB
}

// Sorted because a directory is listed in no particular order. Every entry counts, so a temporary
// file left behind by the log would show up in a comparison.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the permission bits and drops the file type. If stat fails, the zeroed status gives 0,
// which matches none of the modes expected here.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// `root` exists when a test begins, but `folder` does not: either the log has to create it or the
// test does. A test's own logs are destroyed before TearDown removes the tree.
class EngineLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's in place, so it needs this writable string,
        // and `root` is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "rz-engine-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root / "log";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    fs::path folder;
};

// Every line of these tests is written at a whole second in UTC, so its stamp
// has this many bytes.
constexpr std::size_t stampBytes = std::string_view("2025-07-15 10:00:00.000 +00:00").size();

// One instant, 08:26:53.589 UTC, is written in four zones. Kolkata adds 5:30 and gives 13:56; St.
// John's is already on summer time on 14 March, so it subtracts 2:30 and gives 05:56.
TEST_F(EngineLogTest, a_line_is_the_local_stamp_two_spaces_the_event_and_its_fields) {
    const struct {
        const char* zone;
        const char* stamp;
    } cases[] = {
        {"Europe/Paris", "2025-03-14 09:26:53.589 +01:00"},
        {"UTC", "2025-03-14 08:26:53.589 +00:00"},
        {"Asia/Kolkata", "2025-03-14 13:56:53.589 +05:30"},
        {"America/St_Johns", "2025-03-14 05:56:53.589 -02:30"},
    };
    for (const auto& c : cases) {
        FakeClock clock(utc(2025, 3, 14, 8, 26, 53, 589));
        // A zone name with a slash gives nested folders, such as log/Europe/Paris, so the log must
        // create the parents as well.
        const auto zoneFolder = folder / c.zone;
        EngineLog log(zoneFolder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths,
                      clock.function(), c.zone);
        log.note("Log level changed", LogField::choice("level", "verbose"),
                 LogField::count("pages", 3));
        log.note("Store opened");
        log.flush();
        EXPECT_EQ(contents(zoneFolder / "engine-2025-03.log"),
                  std::string(c.stamp) + "  Log level changed · level verbose · pages 3\n" +
                      c.stamp + "  Store opened\n")
            << c.zone;
    }
}

// Memory holds the newest 500 lines. Of 501 held, "n 1" is dropped and "n 2" comes first; with the
// line written after attaching, the file again has 501.
TEST_F(EngineLogTest, lines_held_while_detached_are_filed_on_attach_with_their_own_times) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog log(std::nullopt, nullptr, EngineLog::maxBytes, EngineLog::keepMonths,
                  clock.function(), "UTC");
    for (int i = 1; i <= 501; ++i) {
        log.note("Held", LogField::count("n", i));
        clock.advance(1s);
    }
    // Without a folder there are no files to list and no folder to report, however many lines are
    // held.
    EXPECT_TRUE(log.files().empty());
    EXPECT_FALSE(log.folderURL());
    log.attach(folder);
    log.note("After attach");
    log.flush();
    const auto lines = linesOf(folder / "engine-2025-07.log");
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines.front(), "2025-07-15 10:00:01.000 +00:00  Held · n 2");
    EXPECT_EQ(lines[499], "2025-07-15 10:08:20.000 +00:00  Held · n 501");
    EXPECT_EQ(lines.back(), "2025-07-15 10:08:21.000 +00:00  After attach");
    EXPECT_EQ(log.folderURL(), folder);
}

TEST_F(EngineLogTest, held_lines_go_to_the_files_of_their_own_months) {
    FakeClock clock(utc(2025, 1, 31, 23, 59, 59));
    EngineLog log(std::nullopt, nullptr, EngineLog::maxBytes, EngineLog::keepMonths,
                  clock.function(), "UTC");
    log.note("Before midnight");
    clock.set(utc(2025, 2, 1));
    log.note("After midnight");
    // Attaching in March must not change where the lines go: January and February get a file each,
    // and March gets none because no line was noted in it.
    clock.set(utc(2025, 3, 5));
    log.attach(folder);
    EXPECT_EQ(log.files(),
              (std::vector{folder / "engine-2025-01.log", folder / "engine-2025-02.log"}));
    EXPECT_EQ(contents(folder / "engine-2025-01.log"),
              "2025-01-31 23:59:59.000 +00:00  Before midnight\n");
    EXPECT_EQ(contents(folder / "engine-2025-02.log"),
              "2025-02-01 00:00:00.000 +00:00  After midnight\n");
}

// The month is that of the log's zone, not of UTC. August 2024 is five months back in January and
// stays; in February it is six back and goes.
TEST_F(EngineLogTest, the_first_line_after_local_midnight_of_a_month_opens_its_file_and_prunes) {
    fs::create_directories(folder);
    makeFile(folder / "engine-2024-08.log", 10);
    FakeClock clock(utc(2025, 1, 31, 22, 59, 59, 999)); // 23:59:59.999 in Paris
    EngineLog log(folder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                  "Europe/Paris");
    log.note("Last of January");
    log.flush();
    EXPECT_TRUE(fs::exists(folder / "engine-2024-08.log"));
    // The single millisecond takes Paris to 1 February 00:00 while UTC reads 23:00 on 31 January,
    // so a month taken from UTC would put the next line in the wrong file.
    clock.advance(1ms); // midnight in Paris, still January in UTC
    log.note("First of February");
    EXPECT_EQ(log.files(),
              (std::vector{folder / "engine-2025-01.log", folder / "engine-2025-02.log"}));
    EXPECT_EQ(contents(folder / "engine-2025-02.log"),
              "2025-02-01 00:00:00.000 +01:00  First of February\n");
}

// With the clock in July, January is the sixth month back and goes with December, while February
// stays. September lies ahead of the clock and is kept; "engine-2025-3.log" is no month name and
// is left alone.
TEST_F(EngineLogTest, pruning_deletes_the_sixth_month_back_and_older_and_nothing_else) {
    fs::create_directories(folder);
    const char* names[] = {"engine-2024-12.log", "engine-2025-01.log", "engine-2025-02.log",
                           "engine-2025-03.log", "engine-2025-04.log", "engine-2025-05.log",
                           "engine-2025-06.log", "engine-2025-07.log", "engine-2025-09.log",
                           "engine-2025-3.log",  "notes.txt"};
    for (const char* name : names) {
        makeFile(folder / name, 5);
    }
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog log(folder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                  "UTC");
    // No line is noted here, so the pruning has to come from opening the folder alone.
    log.flush();
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{
                                   "engine-2025-02.log", "engine-2025-03.log", "engine-2025-04.log",
                                   "engine-2025-05.log", "engine-2025-06.log", "engine-2025-07.log",
                                   "engine-2025-09.log", "engine-2025-3.log", "notes.txt"}));
}

TEST_F(EngineLogTest, files_of_other_names_do_not_count_towards_the_cap) {
    fs::create_directories(folder);
    makeFile(folder / "notes.txt", 10'000);
    makeFile(folder / "engine-2025-3.log", 10'000);
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    // The two foreign files hold 20,000 bytes against a cap of 200. Were they counted, the 37-byte
    // line could not stay within the cap.
    EngineLog log(folder, nullptr, 200, EngineLog::keepMonths, clock.function(), "UTC");
    log.note("Tick");
    log.flush();
    EXPECT_EQ(contents(folder / "engine-2025-07.log"), "2025-07-15 10:00:00.000 +00:00  Tick\n");
    EXPECT_EQ(EngineLog::size(folder / "notes.txt"), 10'000);
    EXPECT_EQ(EngineLog::size(folder / "engine-2025-3.log"), 10'000);
}

TEST_F(EngineLogTest, a_total_equal_to_the_cap_stays_and_one_byte_more_deletes_older_files) {
    const std::int64_t cap = 1'000;
    // 30 bytes of stamp and 7 of text make 37, so the June file gets 963 or 964 bytes and the
    // total comes to 1,000 or 1,001.
    const auto lineBytes = static_cast<std::int64_t>(stampBytes + std::string("  Tick\n").size());
    for (const std::int64_t over : {0, 1}) {
        const auto caseFolder = folder / std::to_string(over);
        fs::create_directories(caseFolder);
        makeFile(caseFolder / "engine-2025-06.log", cap - lineBytes + over);
        FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
        EngineLog log(caseFolder, nullptr, cap, EngineLog::keepMonths, clock.function(), "UTC");
        log.note("Tick");
        log.flush();
        EXPECT_EQ(fs::exists(caseFolder / "engine-2025-06.log"), over == 0) << over;
        EXPECT_EQ(contents(caseFolder / "engine-2025-07.log"),
                  "2025-07-15 10:00:00.000 +00:00  Tick\n")
            << over;
    }
}

// Age is taken from the month in the name, and the scan stops as soon as the total fits. The
// September file is later than the current month and is not among those deleted.
TEST_F(EngineLogTest, shrinking_deletes_older_files_oldest_first_until_within_the_cap) {
    fs::create_directories(folder);
    makeFile(folder / "engine-2025-03.log", 300);
    makeFile(folder / "engine-2025-04.log", 300);
    makeFile(folder / "engine-2025-05.log", 300);
    makeFile(folder / "engine-2025-09.log", 90);
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog log(folder, nullptr, 1'000, EngineLog::keepMonths, clock.function(), "UTC");
    log.note("Tick"); // 990 + 37 bytes: only the oldest file has to go
    // Without March the total is 727 bytes, so April and May can stay.
    EXPECT_EQ(log.files(),
              (std::vector{folder / "engine-2025-04.log", folder / "engine-2025-05.log",
                           folder / "engine-2025-07.log", folder / "engine-2025-09.log"}));
    // Seven more lines reach 986 bytes and still fit; the eighth makes 1,023, and deleting April
    // brings the total down to 723.
    for (int i = 0; i < 8; ++i) { // 727 + 296 bytes: the next oldest goes, nothing is cut
        log.note("Tick");
    }
    EXPECT_EQ(log.files(),
              (std::vector{folder / "engine-2025-05.log", folder / "engine-2025-07.log",
                           folder / "engine-2025-09.log"}));
    EXPECT_EQ(linesOf(folder / "engine-2025-07.log").size(), 9u);
}

// With no older file to delete, the current one is cut to the whole lines within its newest half
// cap, under a marker stamped with the time of the cut.
TEST_F(EngineLogTest, a_cut_file_begins_with_the_marker_and_keeps_whole_newest_lines) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog log(folder, nullptr, 1'000, EngineLog::keepMonths, clock.function(), "UTC");
    // Each line is 46 bytes: the 22nd takes the file to 1,012 bytes, over the cap.
    for (int i = 1; i <= 21; ++i) {
        // Numbers from 101 up have three digits each, which keeps the lines at the same 46 bytes;
        // the middle dot takes two of them in UTF-8.
        log.note("Line", LogField::count("n", 100 + i));
    }
    log.flush();
    // 966 bytes is below the cap of 1,000, so nothing has been cut yet.
    EXPECT_EQ(EngineLog::size(folder / "engine-2025-07.log"), 21 * 46);
    clock.set(utc(2025, 7, 15, 11, 30, 0));
    log.note("Line", LogField::count("n", 122));
    log.note("Line", LogField::count("n", 123)); // appended to the cut file
    log.flush();
    const auto lines = linesOf(folder / "engine-2025-07.log");
    // The last 500 bytes hold the end of line 112, which goes, and lines 113 to 122.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0],
              "2025-07-15 11:30:00.000 +00:00  Older lines removed · reason size cap · cap 1.0 KB");
    EXPECT_EQ(lines[1], "2025-07-15 10:00:00.000 +00:00  Line · n 113");
    EXPECT_EQ(lines[10], "2025-07-15 11:30:00.000 +00:00  Line · n 122");
    EXPECT_EQ(lines[11], "2025-07-15 11:30:00.000 +00:00  Line · n 123");
    // The cut must not widen the file's mode or leave a second file beside it.
    EXPECT_EQ(modeOf(folder / "engine-2025-07.log"), 0600u);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"engine-2025-07.log"});
}

TEST_F(EngineLogTest, a_line_longer_than_half_the_cap_leaves_the_marker_alone) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog log(folder, nullptr, 60, EngineLog::keepMonths, clock.function(), "UTC");
    // Half of the cap is 30 bytes, and the only line feed in them is the one ending this line, so
    // no whole line is left to keep. The marker stays even though it is itself longer than 60
    // bytes.
    log.note("A line that by itself is longer than the whole cap of this log");
    log.flush();
    EXPECT_EQ(contents(folder / "engine-2025-07.log"),
              "2025-07-15 10:00:00.000 +00:00  Older lines removed · reason size cap · cap 60 B\n");
}

TEST_F(EngineLogTest, the_standard_cap_is_50_000_000_bytes) {
    fs::create_directories(folder);
    makeFile(folder / "engine-2025-06.log", 30'000'000);
    makeFile(folder / "engine-2025-07.log", 20'000'000);
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    {
        EngineLog log(folder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                      "UTC");
        log.flush();
        EXPECT_EQ(log.files().size(), 2u); // exactly at the cap: nothing happens yet
        log.note("Tick");
        EXPECT_EQ(log.files(), std::vector{folder / "engine-2025-07.log"});
        // The line's 37 bytes pushed the total over the cap, and June's deletion was enough: July
        // keeps its 20,000,000 bytes and gains the line.
        EXPECT_EQ(EngineLog::size(folder / "engine-2025-07.log"),
                  20'000'000 + static_cast<std::int64_t>(stampBytes) + 7);
    }
    // With no older month left, the current file itself is cut to its newest half.
    fs::resize_file(folder / "engine-2025-07.log", 50'000'000);
    // The first log is closed before the file is resized, so this one starts from the new size.
    // The earlier "Tick" ends at byte 20,000,037, well before the newest half begins.
    EngineLog log(folder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                  "UTC");
    log.note("Tick");
    log.flush();
    const auto cut = contents(folder / "engine-2025-07.log");
    const std::string marker =
        "2025-07-15 10:00:00.000 +00:00  Older lines removed · reason size cap · cap 50.0 MB\n";
    // The sparse file holds no line feed before the new line's own, so nothing of it is kept.
    EXPECT_EQ(cut, marker);
}

// Verbose is stored as the instant it ends, not as a flag, so it can run out without anyone
// writing to the preferences.
TEST_F(EngineLogTest, verbose_lasts_one_day_and_survives_in_the_preferences) {
    auto preferences = std::make_shared<MemoryPreferences>();
    const Instant start = utc(2025, 7, 15, 10, 0, 0);
    FakeClock clock(start);
    EngineLog log(folder, preferences, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                  "UTC");
    EXPECT_EQ(log.level(), EngineLog::Level::normal);
    log.detail("Not written");
    log.setLevel(EngineLog::Level::verbose);
    EXPECT_EQ(log.verboseUntil(), start + 86'400s);
    EXPECT_EQ(preferences->instant(EngineLog::verboseUntilKey), start + 86'400s);
    // A second log built from the same preferences stands in for a restart: it starts out verbose
    // without a call to setLevel.
    EXPECT_EQ(EngineLog(std::nullopt, preferences, EngineLog::maxBytes, EngineLog::keepMonths,
                        clock.function(), "UTC")
                  .level(),
              EngineLog::Level::verbose);

    // The end itself is excluded: one millisecond before it details are still written, at it they
    // are not.
    clock.set(start + 86'400s - 1ms);
    EXPECT_EQ(log.level(), EngineLog::Level::verbose);
    log.detail("Written", LogField::count("n", 1));
    clock.set(start + 86'400s);
    EXPECT_FALSE(log.verboseUntil());
    EXPECT_EQ(log.level(), EngineLog::Level::normal);
    log.detail("Not written either");
    EXPECT_TRUE(preferences->value(EngineLog::verboseUntilKey)); // ends by time, without a write

    // Setting normal removes the stored end and writes a line, although the level had already run
    // out by then. The running out itself leaves no line in the file.
    log.setLevel(EngineLog::Level::normal);
    EXPECT_FALSE(preferences->value(EngineLog::verboseUntilKey));
    log.flush();
    EXPECT_EQ(linesOf(folder / "engine-2025-07.log"),
              (std::vector<std::string>{
                  "2025-07-15 10:00:00.000 +00:00  Log level changed · level verbose",
                  "2025-07-16 09:59:59.999 +00:00  Written · n 1",
                  "2025-07-16 10:00:00.000 +00:00  Log level changed · level normal"}));
}

// The second call comes at hour 20 and replaces the end, giving 20 + 24 = 44. At hour 40 the first
// day would already be over. Without preferences the level is kept in the log alone.
TEST_F(EngineLogTest, setting_verbose_again_starts_a_fresh_day) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog log(std::nullopt, nullptr, EngineLog::maxBytes, EngineLog::keepMonths,
                  clock.function(), "UTC");
    log.setLevel(EngineLog::Level::verbose);
    clock.advance(20h);
    log.setLevel(EngineLog::Level::verbose);
    clock.advance(20h);
    EXPECT_EQ(log.verboseUntil(), utc(2025, 7, 15, 10, 0, 0) + 44h);
}

TEST_F(EngineLogTest, a_stored_end_that_is_no_timestamp_means_normal) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    // A word, a number, a time without a zone and a date that does not exist: each must be read as
    // no end at all, without an error.
    const nlohmann::json stored[] = {"tomorrow", 1'900'000'000, "2025-07-16T10:00:00",
                                     "2025-02-30T10:00:00Z"};
    for (const auto& value : stored) {
        auto preferences = std::make_shared<MemoryPreferences>();
        preferences->setValue(EngineLog::verboseUntilKey, value);
        EngineLog log(std::nullopt, preferences, EngineLog::maxBytes, EngineLog::keepMonths,
                      clock.function(), "UTC");
        EXPECT_EQ(log.level(), EngineLog::Level::normal) << value;
    }
    auto preferences = std::make_shared<MemoryPreferences>();
    // A fraction of a second is accepted: ".5" is 500 milliseconds.
    preferences->setValue(EngineLog::verboseUntilKey, "2025-07-16T10:00:00.5Z");
    EngineLog log(std::nullopt, preferences, EngineLog::maxBytes, EngineLog::keepMonths,
                  clock.function(), "UTC");
    EXPECT_EQ(log.verboseUntil(), utc(2025, 7, 16, 10, 0, 0, 500));
}

TEST_F(EngineLogTest, the_facade_writes_to_the_log_bound_to_the_calling_thread) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog first(root / "first", nullptr, EngineLog::maxBytes, EngineLog::keepMonths,
                    clock.function(), "UTC");
    EngineLog second(root / "second", nullptr, EngineLog::maxBytes, EngineLog::keepMonths,
                     clock.function(), "UTC");
    // With no Scope on this thread, the facade falls back to the shared log.
    EXPECT_EQ(&EngineLog::current(), &EngineLog::shared());
    {
        EngineLog::Scope outer(first);
        Log::note("To first", LogField::flag("outer", true));
        {
            // Scopes nest: the inner one takes over until its block ends, and then the outer
            // binding is back.
            EngineLog::Scope inner(second);
            Log::note("To second");
        }
        EXPECT_EQ(&EngineLog::current(), &first);
        Log::detail("Not at normal level");
        first.setLevel(EngineLog::Level::verbose);
        Log::detail("Detail", LogField::count("n", 2));
        Log::note("Note", LogField::count("n", 2));
        // The binding belongs to a thread, so a new one would not have it. carryingCurrent wraps
        // the function with the log current here, and the join comes before the scope ends.
        std::thread elsewhere(EngineLog::carryingCurrent([] { Log::note("From a thread"); }));
        elsewhere.join();
    }
    EXPECT_EQ(&EngineLog::current(), &EngineLog::shared());
    first.flush();
    second.flush();
    const std::string stamp = "2025-07-15 10:00:00.000 +00:00  ";
    EXPECT_EQ(linesOf(root / "first" / "engine-2025-07.log"),
              (std::vector<std::string>{
                  stamp + "To first · outer yes", stamp + "Log level changed · level verbose",
                  stamp + "Detail · n 2", stamp + "Note · n 2", stamp + "From a thread"}));
    EXPECT_EQ(linesOf(root / "second" / "engine-2025-07.log"),
              std::vector<std::string>{stamp + "To second"});
}

TEST_F(EngineLogTest, lines_from_many_threads_all_arrive_each_thread_in_order) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog log(folder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                  "UTC");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop changes it while the threads are running.
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 250; ++i) {
                log.note("Line", LogField::count("thread", t), LogField::count("n", i));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    log.flush();
    // The number expected next from each thread. The clock stands still, so the stamps say nothing
    // about order and these counters have to.
    int next[4] = {0, 0, 0, 0};
    const auto lines = linesOf(folder / "engine-2025-07.log");
    ASSERT_EQ(lines.size(), 1'000u);
    for (const auto& line : lines) {
        // The index counts bytes: 30 of stamp, 2 spaces and 15 of text, as the middle dot takes
        // two. One digit is enough for four threads, and the asserts keep it within `next`.
        const auto thread = line[stampBytes + 2 + std::string("Line · thread ").size()] - '0';
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, 4);
        // A line lost, doubled or out of order breaks the count for its thread, while lines of
        // different threads may interleave freely.
        EXPECT_TRUE(line.ends_with(" · n " + std::to_string(next[thread]++))) << line;
    }
}

TEST_F(EngineLogTest, the_folder_is_made_private_with_its_parents_and_files_are_0600) {
    // The umask belongs to the whole process, so it is put back below. Only EXPECT checks stand in
    // between, since a failed ASSERT would return without restoring it.
    const mode_t previous = ::umask(0); // a permissive umask must not widen anything
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    const auto nested = root / "store" / "deep" / "log";
    {
        EngineLog log(nested, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                      "UTC");
        log.note("Tick");
        log.flush();
    }
    // The intermediate folders the log creates are private too, not just the last one.
    EXPECT_EQ(modeOf(root / "store"), 0700u);
    EXPECT_EQ(modeOf(nested), 0700u);
    EXPECT_EQ(modeOf(nested / "engine-2025-07.log"), 0600u);

    // A folder and a month file left wider by someone else are narrowed.
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    makeFile(folder / "engine-2025-07.log", 0);
    ::chmod((folder / "engine-2025-07.log").c_str(), 0644);
    {
        EngineLog log(folder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                      "UTC");
        log.note("Tick");
        log.flush();
    }
    ::umask(previous);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "engine-2025-07.log"), 0600u);
}

TEST_F(EngineLogTest, file_problems_lose_lines_but_never_stop_the_log) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    // A folder that cannot be created: a regular file stands in its way.
    makeFile(root / "blocker", 0);
    // The constructor must get through this without throwing, and the log still reports the folder
    // it was given, though it has no files.
    EngineLog blocked(root / "blocker" / "log", nullptr, EngineLog::maxBytes, EngineLog::keepMonths,
                      clock.function(), "UTC");
    blocked.note("Lost");
    EXPECT_TRUE(blocked.files().empty());
    EXPECT_EQ(blocked.folderURL(), root / "blocker" / "log");

    // A month whose file cannot be opened loses its lines; the next month writes again.
    fs::create_directories(folder / "engine-2025-07.log");
    // A directory bearing July's file name makes that file impossible to open. The failure must
    // last only for that month: August has another name and opens normally.
    EngineLog log(folder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                  "UTC");
    log.note("Lost in July");
    clock.set(utc(2025, 8, 1));
    log.note("Written in August");
    log.flush();
    EXPECT_EQ(contents(folder / "engine-2025-08.log"),
              "2025-08-01 00:00:00.000 +00:00  Written in August\n");
}

TEST_F(EngineLogTest, attaching_none_sends_later_lines_back_to_memory) {
    FakeClock clock(utc(2025, 7, 15, 10, 0, 0));
    EngineLog log(folder, nullptr, EngineLog::maxBytes, EngineLog::keepMonths, clock.function(),
                  "UTC");
    log.note("First store");
    // There is no flush before detaching, so the line already noted must still reach the first
    // folder and not be held for the next one.
    log.attach(std::nullopt);
    log.note("Between stores");
    EXPECT_TRUE(log.files().empty());
    // The line held between the two stores goes to the new folder, with nothing of the first
    // store's.
    log.attach(root / "other");
    log.flush();
    EXPECT_EQ(contents(folder / "engine-2025-07.log"),
              "2025-07-15 10:00:00.000 +00:00  First store\n");
    EXPECT_EQ(contents(root / "other" / "engine-2025-07.log"),
              "2025-07-15 10:00:00.000 +00:00  Between stores\n");
}

TEST(EngineLogNames, month_files_are_named_engine_yyyy_mm_log) {
    EXPECT_EQ(EngineLog::fileName("2025-03"), "engine-2025-03.log");
    // The name must match as a whole and in case: a four-digit year, a two-digit month and nothing
    // after ".log". Pruning and the cap go by month files, so a looser match would put foreign
    // files at risk.
    const struct {
        const char* name;
        std::optional<std::string> month;
    } cases[] = {
        {"engine-2025-03.log", "2025-03"},       {"engine-25-03.log", std::nullopt},
        {"engine-2025-3.log", std::nullopt},     {"engine.log", std::nullopt},
        {"engine-.log", std::nullopt},           {"engine-2025-03.log.bak", std::nullopt},
        {"Engine-2025-03.log", std::nullopt},    {"engine-2025-0x.log", std::nullopt},
        {"engine-2025-03-01.log", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EngineLog::monthOf(c.name), c.month) << c.name;
    }
    // A missing folder counts as empty and a missing file as 0 bytes, without an exception.
    EXPECT_EQ(EngineLog::files(fs::path("/nonexistent/rz-folder")), std::vector<fs::path>{});
    EXPECT_EQ(EngineLog::size("/nonexistent/rz-file"), 0);
}

// Raw texts are matched by case, and the count makes this test fail when a level is added without
// being covered here.
TEST(EngineLogNames, levels_have_raw_texts) {
    EXPECT_EQ(toRaw(EngineLog::Level::normal), "normal");
    EXPECT_EQ(fromRaw<EngineLog::Level>("verbose"), EngineLog::Level::verbose);
    EXPECT_EQ(fromRaw<EngineLog::Level>("Verbose"), std::nullopt);
    EXPECT_EQ(allCases<EngineLog::Level>().size(), 2u);
}

} // namespace engine_log_test
} // namespace rz

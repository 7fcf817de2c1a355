/*
 * Checks the preference stores, one in memory and one in a JSON file, through the Preferences
 * interface they share. Each test gets its own temporary folder and opens a second store on the
 * same file where it needs to see what really reached the disk. The tests also cover file
 * permissions, damaged files, a write that cannot succeed and the place of the standard file. Two
 * of them change state of the whole process, the umask or the environment, and put it back
 * themselves.
 */
#include "core/Preferences.h"

#include "core/LogField.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rz {
namespace preferences_test {

using namespace std::chrono;
namespace fs = std::filesystem;

// A new folder for each test, so that no stored file is seen by another test.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X's, so it needs a string it can change;
        // `root` is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "rz-preferences-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

mode_t modeOf(const fs::path& path) {
    // Zeroed first, so a path that cannot be examined gives mode 0, which equals none of the
    // expected modes.
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Drops the file type bits and keeps the permissions with the setuid, setgid and sticky bits.
    // A stray special bit would therefore show as well.
    return status.st_mode & 07777;
}

TEST_F(PreferencesTest, both_stores_keep_replace_and_remove_values_and_timestamps) {
    MemoryPreferences memory;
    JsonFilePreferences file(root / "preferences.json");
    // Nine digits after the second, so that a store that cuts times to milliseconds or
    // microseconds is noticed.
    const Instant end = Instant(sys_days(2025y / 7 / 16)) + 10h + 123'456'789ns;
    // The same steps run on both stores through the base class, so they cannot drift apart in what
    // they do.
    for (Preferences* preferences :
         {static_cast<Preferences*>(&memory), static_cast<Preferences*>(&file)}) {
        EXPECT_FALSE(preferences->value("Rizozazez.lastStoreFolder"));
        preferences->setValue("Rizozazez.lastStoreFolder", "/home/a/Books");
        preferences->setValue("Rizozazez.lastStoreFolder", "/home/a/Other");
        preferences->setValue("Rizozazez.count", 3);
        EXPECT_EQ(preferences->value("Rizozazez.lastStoreFolder"), "/home/a/Other");
        EXPECT_EQ(preferences->value("Rizozazez.count"), 3);
        preferences->removeValue("Rizozazez.count");
        // Removing a key that was never set is not an error.
        preferences->removeValue("Rizozazez.never");
        EXPECT_FALSE(preferences->value("Rizozazez.count"));

        preferences->setInstant("Rizozazez.logVerboseUntil", end);
        // An instant is kept as ordinary text under its key, so value() can read it as well.
        // instant() parses that text, and gives nothing for text that is not a time, such as the
        // folder below.
        EXPECT_EQ(preferences->value("Rizozazez.logVerboseUntil"),
                  "2025-07-16T10:00:00.123456789Z");
        EXPECT_EQ(preferences->instant("Rizozazez.logVerboseUntil"), end);
        EXPECT_FALSE(preferences->instant("Rizozazez.lastStoreFolder"));
        // A year an Instant cannot hold reads as no time, never a wrapped one.
        preferences->setValue("Rizozazez.logVerboseUntil", "9999-12-31T23:59:59.999Z");
        EXPECT_FALSE(preferences->instant("Rizozazez.logVerboseUntil"));
        // Puts the valid time back over the one above, because the check after the loop reads it
        // from the file.
        preferences->setInstant("Rizozazez.logVerboseUntil", end);
    }
    // A later run reads what an earlier one stored.
    JsonFilePreferences again(root / "preferences.json");
    EXPECT_EQ(again.instant("Rizozazez.logVerboseUntil"), end);
    EXPECT_EQ(again.value("Rizozazez.lastStoreFolder"), "/home/a/Other");
}

TEST_F(PreferencesTest, the_file_is_private_and_written_whole) {
    // With an empty mask, the modes on disk are exactly those the store asked for; a usual mask of
    // 022 would hide group or other write bits. The mask belongs to the whole process, so it is
    // put back right after the write.
    const mode_t previous = ::umask(0);
    const auto file = root / "config" / "rizozazez" / "preferences.json";
    // Neither "config" nor "rizozazez" exists yet, so the store has to create both.
    JsonFilePreferences preferences(file);
    preferences.setValue("Rizozazez.a", true);
    ::umask(previous);
    EXPECT_EQ(modeOf(root / "config"), 0700u);
    EXPECT_EQ(modeOf(root / "config" / "rizozazez"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    std::ifstream in(file);
    EXPECT_EQ(nlohmann::json::parse(in), (nlohmann::json{{"Rizozazez.a", true}}));
    // Nothing written aside is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(PreferencesTest, a_damaged_file_reads_as_empty_and_is_replaced_on_the_next_change) {
    const auto file = root / "preferences.json";
    // JSON that breaks off, JSON that is an array and not an object, and an empty file.
    for (const char* damaged : {"{\"Rizozazez.a\": tru", "[1, 2]", ""}) {
        // The temporary stream empties the file left by the round before and closes it before the
        // store reads it.
        std::ofstream(file) << damaged;
        JsonFilePreferences preferences(file);
        EXPECT_FALSE(preferences.value("Rizozazez.a")) << damaged;
        preferences.setValue("Rizozazez.b", 1);
        // A second store reads from the disk, so the value cannot come from the memory of the
        // first.
        JsonFilePreferences reread(file);
        EXPECT_EQ(reread.value("Rizozazez.b"), 1) << damaged;
    }
}

TEST_F(PreferencesTest, a_change_that_cannot_be_stored_throws_and_keeps_the_old_value) {
    // A plain file where the folder belongs fails with ENOTDIR for every user, whereas permission
    // bits would not stop a test run as root.
    std::ofstream(root / "blocker") << "a file where the folder should be";
    JsonFilePreferences preferences(root / "blocker" / "preferences.json");
    try {
        preferences.setValue("Rizozazez.a", 1);
        FAIL() << "stored under a file";
    } catch (const PreferencesError& error) {
        EXPECT_EQ(error.failure(), PreferencesError::Case::writeFailed);
        EXPECT_EQ(error.systemError(), ENOTDIR);
        EXPECT_EQ(LogField::errorCode(error), "Core.PreferencesError.writeFailed");
    }
    // The failed change must not stay in memory either, or this run would see a value that the
    // next one does not.
    EXPECT_FALSE(preferences.value("Rizozazez.a"));
}

TEST_F(PreferencesTest, the_standard_file_lives_in_the_configuration_folder) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // The text is copied at once, because setenv may invalidate what getenv returned. After that
    // the two pointers serve only to tell an unset variable from an empty one.
    const std::string config = savedConfig ? savedConfig : "";
    const std::string home = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    EXPECT_EQ(JsonFilePreferences::standardFile(),
              fs::path("/elsewhere/config/rizozazez/preferences.json"));
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored
    EXPECT_EQ(JsonFilePreferences::standardFile(),
              fs::path("/home/someone/.config/rizozazez/preferences.json"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(JsonFilePreferences::standardFile(),
              fs::path("/home/someone/.config/rizozazez/preferences.json"));
    // A variable that was unset is unset again, not left as an empty string.
    savedConfig ? ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

} // namespace preferences_test
} // namespace rz

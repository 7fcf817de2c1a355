/*
 * Checks the autostart entry that starts the program at login, working in a temporary config
 * folder and reading the written file back as text. LoginItem::set answers nothing when it
 * succeeds and a message when it declines, and isOn and entryFile are asked about the same folder
 * afterwards.
 */
#include "notify/LoginItem.h"

#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace rz {
namespace login_item_test {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps only the permission bits. `status` starts zeroed, so a path that cannot be read gives 0,
// which the comparison with 0600 refuses.
mode_t mode(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 0777;
}

TEST(LoginItem, TheInstalledProgramWritesAPrivateAutostartEntryAndRemovesItAgain) {
    testing::TemporaryFolder config;
    const std::filesystem::path program = "/opt/rizozazez/bin/rizozazez-zudur";
    EXPECT_EQ(LoginItem::set(true, true, program, config.path()), std::nullopt);

    const auto file = config.path() / "autostart" / "rizozazez-zudur.desktop";
    ASSERT_TRUE(LoginItem::isOn(config.path()));
    const auto text = contents(file);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/rizozazez/bin/rizozazez-zudur\"\n"), std::string::npos);
    EXPECT_EQ(mode(file), 0600u);
    // Only writing by group and others is ruled out for the folder: 0755 and 0700 both give 0
    // here, while 0775 would give 0020.
    EXPECT_EQ(mode(file.parent_path()) & 0022u, 0u);

    EXPECT_EQ(LoginItem::set(false, true, program, config.path()), std::nullopt);
    EXPECT_FALSE(LoginItem::isOn(config.path()));
    // Switching off what is already off is no failure.
    EXPECT_EQ(LoginItem::set(false, true, program, config.path()), std::nullopt);
}

TEST(LoginItem, ADevelopmentBuildIsToldSoAndNothingIsWritten) {
    testing::TemporaryFolder config;
    const auto answer =
        LoginItem::set(true, false, "/home/me/build/app/rizozazez-zudur", config.path());
    EXPECT_EQ(answer, QStringLiteral("Launch at login works from the installed Rizozazez Zudur, "
                                     "not from a development build."));
    EXPECT_FALSE(std::filesystem::exists(config.path() / "autostart"));
}

TEST(LoginItem, AProgramPathWithReservedCharactersStartsThatVeryProgram) {
    // The desktop must read the path back whole, with no field code or
    // variable expanded.
    testing::TemporaryFolder config;
    const std::string program = "/home/a b/$HOME/100%/\"q\"/back\\slash/rz";
    ASSERT_EQ(LoginItem::set(true, true, program, config.path()), std::nullopt);
    const auto text = contents(LoginItem::entryFile(config.path()));
    // Two layers of escaping meet here. Inside the quotes `$`, `"` and `\` take a backslash, and
    // then the file format doubles each backslash: `$` becomes `\\$` in the file and `\` becomes
    // four backslashes. `%` is doubled instead, since a single one starts a field code.
    EXPECT_NE(text.find("Exec=\"/home/a b/\\\\$HOME/100%%/\\\\\"q\\\\\"/back\\\\\\\\slash/rz\"\n"),
              std::string::npos)
        << text;
    // A line break would end the Exec line and begin another key, and a relative path depends on
    // the folder the desktop starts it from; both are declined with a message.
    EXPECT_TRUE(LoginItem::set(true, true, "/bin/rz\nX-Evil=1", config.path()).has_value());
    EXPECT_TRUE(LoginItem::set(true, true, "relative/rz", config.path()).has_value());
}

} // namespace login_item_test
} // namespace rz

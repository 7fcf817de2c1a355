/*
 * Runs DesktopBrowser against a generated shell script that records its arguments, to show what
 * reaches the opener and which addresses are turned away. The script leaves its record in a
 * temporary folder, and the tests wait for that file instead of assuming that the script has ended
 * when open returns.
 */
#include "mail/DesktopBrowser.h"

#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace rz {
namespace desktop_browser_test {

using namespace std::chrono_literals;

// A stand-in for xdg-open that writes how many arguments it got and each on a line.
class FakeOpener {
public:
    // The record is written under another name and then moved into place. A reader that waits for
    // the final name therefore finds the whole text, not a half-written one.
    FakeOpener() {
        std::ofstream script(program());
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << output() << ".part'\nmv '"
               << output() << ".part' '" << output() << "'\n";
        // Closing flushes the script and ends write access; Linux refuses to execute a file that
        // is still open for writing.
        script.close();
        std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
    }
    std::string program() const { return folder_.file("opener"); }
    std::string output() const { return folder_.file("arguments"); }
    // What the opener wrote, once it has; empty when it never ran.
    std::string arguments(std::chrono::milliseconds patience = 5s) const {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!std::filesystem::exists(output()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        std::ifstream input(output());
        std::stringstream text;
        text << input.rdbuf();
        return text.str();
    }

private:
    testing::TemporaryFolder folder_;
};

TEST(DesktopBrowser, hands_the_URL_to_the_opener_as_one_argument_without_a_shell) {
    const FakeOpener opener;
    DesktopBrowser browser(opener.program());
    // A shell would split or run this at the ampersand, semicolon, pipe, backticks and $(...). The
    // recorded count of 1 shows that it arrived whole.
    const std::string url = "https://accounts.example/auth?a=1&b=$(touch%20x);c='d'|e`f`";
    EXPECT_TRUE(browser.open(url));
    EXPECT_EQ(opener.arguments(), "1\n" + url + "\n");
}

TEST(DesktopBrowser, refuses_what_is_not_a_plain_web_address) {
    const FakeOpener opener;
    DesktopBrowser browser(opener.program());
    for (const char* url : {"file:///etc/passwd", "--help", "javascript:alert(1)",
                            "https://a.example/ b", "https://a.example/\nb", ""}) {
        EXPECT_FALSE(browser.open(url)) << url;
    }
    // One wait covers all the refused addresses. It runs its full length when nothing is written,
    // hence the short patience.
    EXPECT_EQ(opener.arguments(200ms), "");
    EXPECT_FALSE(DesktopBrowser(opener.program() + "-missing").open("https://a.example/"));
}

} // namespace desktop_browser_test
} // namespace rz

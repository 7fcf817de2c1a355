#include "bundle/MailProgram.h"

#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace rz {
namespace mail_program_test {

namespace fs = std::filesystem;
using namespace std::chrono;

const MailDraft hostile{{"ada@example.com", "o'brien+tax@example.org"},
                        "$(touch pwned); `id` \"quoted\" --body",
                        "Line one\nLine two & more;\n-- \nAtelier",
                        {"/store/exports/outbox/2026-11-02/a b.pdf", "/tmp/-c.pdf"}};

TEST(DesktopMailProgram, every_text_of_the_draft_is_one_argument) {
    EXPECT_EQ(DesktopMailProgram::arguments(hostile),
              (std::vector<std::string>{
                  "--utf8", "--subject", hostile.subject, "--body", hostile.body, "--attach",
                  "/store/exports/outbox/2026-11-02/a b.pdf", "--attach", "/tmp/-c.pdf",
                  "ada@example.com", "o'brien+tax@example.org"}));
    EXPECT_EQ(DesktopMailProgram::arguments({}), std::vector<std::string>{"--utf8"});

    for (const char* address : {"-x@example.com", "", "nobody", "a b@example.com",
                                "a@example.com\n--attach", "a@b\x7F"}) {
        try {
            DesktopMailProgram::arguments({{address}, "s", "b", {}});
            ADD_FAILURE() << address;
        } catch (const MailProgram::Failure& failure) {
            EXPECT_EQ(failure.failureCase(), MailProgram::Failure::Case::unusableAddress);
            EXPECT_EQ(failure.address(), address);
        }
    }
}

// A stand-in for xdg-email that writes its arguments, one per line, and
// ends with `status`, or keeps running when `status` is negative.
fs::path fakeProgram(const testing::TemporaryFolder& folder, int status) {
    const fs::path program = folder.path() / "fake-xdg-email";
    std::ofstream script(program);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > '"
           << folder.file("arguments") << "'\n"
           << (status < 0 ? "sleep 5\n" : "exit " + std::to_string(status) + "\n");
    script.close();
    fs::permissions(program, fs::perms(0700));
    return program;
}

std::string recorded(const testing::TemporaryFolder& folder) {
    std::ifstream stream(folder.file("arguments"));
    return {std::istreambuf_iterator<char>(stream), {}};
}

TEST(DesktopMailProgram, hands_the_draft_over_without_a_shell) {
    testing::TemporaryFolder folder;
    const fs::path here = fs::current_path();
    fs::current_path(folder.path());
    DesktopMailProgram(fakeProgram(folder, 0)).compose(hostile);
    fs::current_path(here);

    std::string expected;
    for (const auto& argument : DesktopMailProgram::arguments(hostile)) {
        expected += argument + "\n--\n";
    }
    EXPECT_EQ(recorded(folder), expected);
    EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
}

TEST(DesktopMailProgram, reports_a_missing_or_refusing_program) {
    testing::TemporaryFolder folder;
    try {
        DesktopMailProgram(fakeProgram(folder, 3)).compose(hostile);
        ADD_FAILURE() << "a refusal went unnoticed";
    } catch (const MailProgram::Failure& failure) {
        EXPECT_EQ(failure.failureCase(), MailProgram::Failure::Case::refused);
        EXPECT_EQ(failure.exitStatus(), 3);
    }
    try {
        DesktopMailProgram(folder.path() / "no-such-program").compose(hostile);
        ADD_FAILURE() << "a missing program went unnoticed";
    } catch (const MailProgram::Failure& failure) {
        EXPECT_EQ(failure.failureCase(), MailProgram::Failure::Case::unavailable);
    }

    // A mail program that stays open has the message.
    const auto started = steady_clock::now();
    DesktopMailProgram(fakeProgram(folder, -1), milliseconds(200)).compose(hostile);
    EXPECT_LT(steady_clock::now() - started, seconds(4));
}

} // namespace mail_program_test
} // namespace rz

#include "PeerProcess.h"
#include "walk/WalkPhase.h"

#include <QDate>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// The whole month of a small business done with the program, as its people
// do it: the owner sets the program up, takes the month's paperwork in,
// reviews it, closes the month and saves the bundle for her accountant; the
// accountant, on another computer, opens the bundle, writes a note and saves
// the notes; the owner brings the notes back. Each phase is this program
// run again with only that phase's test, in a home folder of its own, on a
// virtual X server, with a session bus and a keyring of its own: nothing of
// the person running the tests is reached. The owner's two phases share her
// home folder, so the second starts the program as she finds it the next
// day. Files go from one person to the other only through the shared folder.

namespace rz::walk {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

struct WalkLanguage {
    const char* name;
    // The walk's own name for it.
    const char* code;
    // The desktop's language settings the person's session starts with.
    const char* locale;
    const char* language;
};

const WalkLanguage walkLanguages[] = {
    {"English", "en", "en_GB.UTF-8", "en_GB"},
    {"French", "fr", "fr_FR.UTF-8", "fr_FR"},
    {"Arabic", "ar", "ar_MA.UTF-8", "ar_MA:ar"},
};

void PrintTo(const WalkLanguage& language, std::ostream* out) {
    *out << language.name;
}

// The longest a phase may take before it counts as stuck; the three fit in
// the CTest entry's time.
constexpr int phaseSeconds = 360;

// Runs one phase of the walk as a program of its own, for `home`'s person,
// and gives its exit status (90: no keyring daemon started).
int runPhase(const std::string& phase, const std::string& test, const WalkLanguage& language,
             const fs::path& home, const fs::path& shared) {
    // The keyring comes up unlocked on the person's own session bus, as a
    // desktop login leaves it; it keeps its file in the home folder, so the
    // owner's second phase finds the key her first one saved.
    std::vector<std::string> command{"env",
                                     "-u",
                                     "DISPLAY",
                                     "-u",
                                     "WAYLAND_DISPLAY",
                                     "-u",
                                     "DBUS_SESSION_BUS_ADDRESS",
                                     "-u",
                                     "LC_ALL",
                                     "-u",
                                     "LC_MESSAGES"};
    const std::vector<std::string> homeEntries = testing::sessionHome(home);
    command.insert(command.end(), homeEntries.begin(), homeEntries.end());
    command.insert(command.end(),
                   {std::string("LANG=") + language.locale,
                    std::string("LANGUAGE=") + language.language, "QT_QPA_PLATFORM=xcb",
                    "QT_QUICK_BACKEND=software",
                    // Drawing is in software: no GL driver is loaded
                    // behind the X server's back (the leak checker
                    // cannot name what one keeps until exit).
                    "QT_XCB_GL_INTEGRATION=none", std::string(phaseVariable) + "=" + phase,
                    std::string(sharedVariable) + "=" + shared.string(),
                    std::string(languageVariable) + "=" + language.code, "timeout",
                    std::to_string(phaseSeconds), RZ_XVFB_SESSION, "-screen 0 1600x1200x24",
                    "dbus-run-session", "--", "sh", "-c", testing::keyringSessionScript, "sh",
                    "walk keyring password", fs::read_symlink("/proc/self/exe").string(), test});
    return testing::runCommand(command, false);
}

// The bundle the owner saved, read by tools that are not ours: unzip tests
// every member's checksum, pdftotext reads the cover sheet inside.
void checkTheBundle(const fs::path& shared) {
    std::vector<fs::path> bundles;
    for (const auto& entry : fs::directory_iterator(shared)) {
        if (entry.path().extension() == ".zip") {
            bundles.push_back(entry.path());
        }
    }
    ASSERT_EQ(bundles.size(), 1u) << "the owner saved one bundle";
    const fs::path bundle = bundles.front();
    EXPECT_EQ(testing::runCommand({"unzip", "-tq", bundle.string()}, false), 0) << bundle;

    const fs::path cover = shared / "read-cover-sheet";
    ASSERT_EQ(testing::runCommand({"sh", "-c",
                                   "unzip -p \"$1\" '*cover-sheet.pdf' > \"$2.pdf\" && "
                                   "pdftotext -layout \"$2.pdf\" \"$2.txt\"",
                                   "sh", bundle.string(), cover.string()},
                                  false),
              0);
    std::string text = testing::readFile(cover.string() + ".txt");
    fs::remove(cover.string() + ".pdf");
    fs::remove(cover.string() + ".txt");
    // The month's totals whatever the sheet's language writes for the
    // decimal mark and between thousands.
    for (const std::string space : {"\u00a0", "\u202f", "\u2009", " "}) {
        for (auto at = text.find(space); at != std::string::npos; at = text.find(space, at)) {
            text.erase(at, space.size());
        }
    }
    std::replace(text.begin(), text.end(), ',', '.');
    const std::string month =
        QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy-MM")).toStdString();
    for (const std::string& shown :
         {std::string("AtelierWalk"), month + "-001", month + "-005", std::string("420.00"),
          std::string("84.00"), std::string("504.00"), std::string("250.00")}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " is not on the cover sheet:\n"
                                                       << text;
    }
}

class Walk : public ::testing::TestWithParam<WalkLanguage> {};

TEST_P(Walk, the_owner_does_her_month_and_her_accountant_takes_it_over) {
    if (inAnyPhase()) {
        GTEST_SKIP() << "a phase's own run";
    }
    const WalkLanguage& language = GetParam();
    const ScratchFolder root;
    const fs::path owner = fs::path(root.path()) / "owner";
    const fs::path accountant = fs::path(root.path()) / "accountant";
    const fs::path shared = fs::path(root.path()) / "shared";
    fs::create_directories(shared);

    ASSERT_EQ(runPhase("owner", "OwnerWalk.*", language, owner, shared), 0)
        << "the owner's month did not go through (124: stuck; 90: no keyring)";
    checkTheBundle(shared);
    ASSERT_EQ(runPhase("accountant", "AccountantWalk.*", language, accountant, shared), 0)
        << "the accountant could not take the bundle over";
    ASSERT_EQ(runPhase("notes", "NotesWalk.*", language, owner, shared), 0)
        << "the owner could not bring the accountant's notes back";
}

INSTANTIATE_TEST_SUITE_P(Languages, Walk, ::testing::ValuesIn(walkLanguages),
                         [](const ::testing::TestParamInfo<WalkLanguage>& shown) {
                             return std::string(shown.param.name);
                         });

} // namespace
} // namespace rz::walk

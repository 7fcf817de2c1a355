/*
 * Checks the settings search: SettingsIndex::matches takes the typed text and the groups a profile
 * is offered, and returns entries in a fixed order. The helper found turns each entry into one
 * string, so a case compares labels, groups and order at once. The cases cover matching by word
 * beginnings, the narrower offer to an accountant, and searching in the interface language, which
 * is a process-wide setting that has to be put back.
 */
#include "Shell/SettingsIndex.h"

#include "Shell/SettingsScreen.h"
#include "core/Localized.h"
#include "store/Profile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace {

// "label (group)" of each match, in result order.
std::vector<std::string> found(const char* typed, const Profile& profile = Profile::owner()) {
    // Decoded as UTF-8 because one of the queries is written in Arabic-Indic digits.
    const QString query = QString::fromUtf8(typed);
    std::vector<std::string> labels;
    for (const SettingsIndex::Entry& entry :
         SettingsIndex::matches(query, settings_screen::offered(profile))) {
        // The group's id is used, not its title, so the expected strings keep "(general)" even
        // when the interface is French.
        labels.push_back(entry.label.toStdString() + " (" +
                         settings_screen::id(entry.group).toStdString() + ")");
    }
    return labels;
}

TEST(SettingsIndex, WordsMatchTheBeginningsOfTokensOfLabelGroupTitleAndSearchWords) {
    // An empty label list means that the query must find nothing.
    struct Case {
        const char* query;
        std::vector<std::string> labels;
    };
    // A query word has to begin a token, in either letter case: "tim" finds the "times" in "3
    // times" and "Timestamp", while "stamp" finds nothing. With several words each has to match,
    // though not in the same place: in "sound notif" the label supplies the first and the group
    // the second. Extra spaces between words don't count, and a blank query gives no results
    // rather than all of them.
    const std::vector<Case> cases{
        {"tim",
         {"Suggest a rule after the same correction 3 times (rules)", "System backups (storage)",
          "Timestamp (signing)", "Timestamp authority (network)"}},
        {"TIME",
         {"Suggest a rule after the same correction 3 times (rules)", "System backups (storage)",
          "Timestamp (signing)", "Timestamp authority (network)"}},
        // The names known from elsewhere find the rows named in this
        // platform's words, and those words find them too.
        {"mac", {"This computer (notifications)", "System backups (storage)"}},
        {"computer", {"This computer (notifications)"}},
        {"touch", {"Require password or fingerprint (security)"}},
        {"finder", {"Logs (advanced)"}},
        {"tray", {"Menu bar (general)"}},
        {"status icon", {"Menu bar (general)"}},
        {"dock", {"Badge (notifications)"}},
        // Inside a token is no match.
        {"stamp", {}},
        {"chine", {}},
        {"tva", {"VAT registered (business)"}},
        {"avis", {"Feedback (advanced)"}},
        // Tokens never hold a colon or a hyphen, terms may.
        {"09", {"Overdue digest (notifications)"}},
        {"٠٩", {"Overdue digest (notifications)"}},
        {"09:00", {}},
        {"al-maghrib", {}},
        {"maghrib", {"Fetch rates (rates)"}},
        {"accountant   kit", {"Accountant kit (categories)", "Accountant kit (export)"}},
        // Found by label and group title alone.
        {"sound notif", {"Sound (notifications)"}},
        {"backup", {"System backups (storage)", "Folder (storage)", "When (storage)",
                    "Last backup (storage)", "Export everything (advanced)"}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.query), c.labels) << c.query;
}

TEST(SettingsIndex, AnAccountantFindsOnlyTheSettingsOfTheGroupsOffered) {
    const Profile accountant = Profile::accountant("Nadia Berrada");
    EXPECT_TRUE(found("notifications", accountant).empty());
    EXPECT_TRUE(found("subject", accountant).empty());
    EXPECT_EQ(found("accountant kit", accountant),
              (std::vector<std::string>{"Accountant kit (categories)", "Accountant kit (export)"}));
    // The same query as for the accountant, now with the owner's groups. Labels such as "Quiet
    // hours" don't contain the word, so a match on the group brings in its rows.
    EXPECT_EQ(found("notifications"),
              (std::vector<std::string>{"This build (notifications)", "This computer (notifications)",
                                        "Notifications (notifications)", "Tell me when (notifications)",
                                        "Payment reminders (notifications)",
                                        "Overdue digest (notifications)", "What they show (notifications)",
                                        "Quiet hours (notifications)", "Sound (notifications)",
                                        "Badge (notifications)"}));
}

TEST(SettingsIndex, LabelsAndGroupTitlesAreSearchedInTheInterfaceLanguage) {
    Interface::setLocale([] { return std::string("fr"); });
    const auto french = found("coffre");
    // The locale is put back before the checks because the last search needs the default language,
    // and later tests in the process would otherwise run in French.
    Interface::setLocale(nullptr);
    EXPECT_FALSE(french.empty());
    EXPECT_EQ(french.front(), "Coffre (general)");
    EXPECT_TRUE(found("coffre").empty());
}

} // namespace
} // namespace rz

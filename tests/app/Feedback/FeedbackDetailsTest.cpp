/*
 * Checks the name and value lines that the settings pane offers to go with a feedback report:
 * their order, how the values are worded, and which lines go missing without a store or after a
 * failed read. Most tests change the sample business through the store's writer, ask the pane for
 * the details afterwards, and compare by name or by the whole list of names. Several expected
 * values are read back with separate SQL, so they follow the sample's data. The last test renders
 * a whole report and searches its text for values taken from the business's own tables.
 */
#include "Settings/SettingsFacet.h"
#include "app/model/SampleModel.h"
#include "core/Preferences.h"
#include "model/Support.h"
#include "records/Record.h"
#include "theme/LanguageStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace rz {
namespace feedback_details_test {

using sample_model::SampleModel;

// Keeps the order and any duplicates, so comparing the result with an expected list also catches a
// line that is moved, repeated or added.
std::vector<std::string> namesOf(const std::vector<FeedbackDetail>& details) {
    std::vector<std::string> names;
    for (const auto& detail : details) {
        names.push_back(detail.name);
    }
    return names;
}

// The first line of that name wins. A missing one gives "(absent)", which lets a test tell a line
// that was left out from one whose value is empty.
std::string valueOf(const std::vector<FeedbackDetail>& details, const std::string& name) {
    for (const auto& detail : details) {
        if (detail.name == name) {
            return detail.value;
        }
    }
    return "(absent)";
}

// The lines that lead the list even when no store is open. Tests copy this and append what they
// expect after it, so its order matters.
const std::vector<std::string> installationNames = {"app",        "system",   "machine", "theme",
                                                    "appearance", "language", "locale"};

// GoogleTest builds a new fixture for each test, so a table renamed or a row added in one test
// doesn't reach the next.
class FeedbackDetails : public ::testing::Test {
protected:
    // Runs after sample_ has been constructed, so this English store is the one in place when the
    // test body asks for details. Its preferences are held in memory.
    void SetUp() override {
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
    }
    SampleModel sample_;
};

TEST_F(FeedbackDetails, the_sample_business_is_described_by_counts_in_a_fixed_order) {
    // Two mailboxes of one provider, one switched off, and a watched folder.
    sample_.store().writer().write([](Connection& db) {
        // The first four placeholders and the last are filled per row; the owning entity is
        // whichever has the lowest id in the sample.
        const char* sql = "INSERT INTO source (id, entity_id, kind, display_name, enabled, "
                          "created_at, provider) VALUES (?, (SELECT MIN(id) FROM entity), ?, ?, "
                          "?, '2026-10-01T09:00:00Z', ?)";
        // A switched off source still counts in its group: the two imap rows share a provider and
        // one has enabled 0, which reads as 2 with "(1 paused)". The folder has no provider, so
        // its kind stands alone before the number.
        db.execute(sql, {"s1", "imap", "Work mail", 1, "gmail"});
        db.execute(sql, {"s2", "imap", "Old mail", 0, "gmail"});
        db.execute(sql, {"s3", "folder", "Scans", 1, DatabaseValue()});
    });
    const auto details = sample_.model.settingsPane().feedbackDetails();
    std::vector<std::string> expected = installationNames;
    // The names must come in this order after the installation lines, since the two lists are
    // compared element by element.
    for (const char* name : {"profile", "businesses", "documents", "documents came from",
                             "sources", "bundles exported", "invoices issued", "rules",
                             "store encrypted"}) {
        expected.push_back(name);
    }
    EXPECT_EQ(namesOf(details), expected);
    EXPECT_EQ(valueOf(details, "language"), "en");
    EXPECT_EQ(valueOf(details, "profile"), "owner");

    // What the database says, counted independently.
    const auto counts = sample_.store().writer().read([](Connection& db) {
        // Gives a count as text, ready to be compared with a detail's value; a query that yields
        // no value counts as 0.
        const auto n = [&db](const char* sql) {
            return std::to_string(db.fetchValue<std::int64_t>(sql).value_or(0));
        };
        // The checks below read this by position: 0 businesses, 1 documents with their split by
        // status, 2 bundles, 3 invoices, 4 rules. A new entry belongs at the end, or the indexes
        // must move with it.
        return std::vector<std::string>{
            n("SELECT COUNT(*) FROM entity"),
            n("SELECT COUNT(*) FROM document") + " (" +
                n("SELECT COUNT(*) FROM document WHERE status = 'approved'") + " approved, " +
                n("SELECT COUNT(*) FROM document WHERE status = 'needs_review'") +
                " to review, " + n("SELECT COUNT(*) FROM document WHERE status = 'rejected'") +
                " rejected)",
            n("SELECT COUNT(*) FROM bundle"), n("SELECT COUNT(*) FROM issued_invoice"),
            n("SELECT COUNT(*) FROM rule")};
    });
    EXPECT_EQ(valueOf(details, "businesses"), counts[0]);
    EXPECT_EQ(valueOf(details, "documents"), counts[1]);
    EXPECT_EQ(valueOf(details, "bundles exported"), counts[2]);
    EXPECT_EQ(valueOf(details, "invoices issued"), counts[3]);
    EXPECT_EQ(valueOf(details, "rules"), counts[4]);
    EXPECT_EQ(valueOf(details, "sources"), "folder 1, imap gmail 2 (1 paused)");
    // The store itself is asked, so the check holds whether or not the sample is encrypted.
    EXPECT_EQ(valueOf(details, "store encrypted"), sample_.store().isEncrypted() ? "yes" : "no");
}

TEST_F(FeedbackDetails, origins_go_largest_first_and_sources_by_kind_then_provider) {
    sample_.store().writer().write([](Connection& db) {
        // The order of these two updates matters: the first covers every document, then the two
        // lowest rowids become attachments. With five documents the line would read "folder 3,
        // attachment 2"; folder leads outright only when there are more than four.
        db.execute("UPDATE document SET origin_kind = 'folder'");
        db.execute("UPDATE document SET origin_kind = 'attachment' WHERE rowid IN "
                   "(SELECT rowid FROM document ORDER BY rowid LIMIT 2)");
        // With nothing switched off, no group may carry a paused count, which is what the search
        // for a bracket at the end relies on.
        db.execute("UPDATE source SET enabled = 1");
    });
    const auto details = sample_.model.settingsPane().feedbackDetails();
    const std::string origins = valueOf(details, "documents came from");
    EXPECT_TRUE(origins.starts_with("folder ")) << origins;
    EXPECT_TRUE(origins.ends_with(", attachment 2")) << origins;

    const std::string sources = valueOf(details, "sources");
    const auto expected = sample_.store().writer().read([](Connection& db) {
        std::string text;
        // The expression "provider IS NOT NULL" is 0 for a source without a provider, so within a
        // kind such a source comes before the named ones.
        db.forEachRow("SELECT kind, provider, COUNT(*) FROM source GROUP BY kind, provider "
                      "ORDER BY kind, provider IS NOT NULL, provider",
                      {}, [&](const Row& row) {
                          text += (text.empty() ? "" : ", ") + row.get<std::string>(0);
                          // A null provider reads as an empty optional and adds no word, leaving
                          // just the kind and the count.
                          if (auto provider = row.get<std::optional<std::string>>(1)) {
                              text += " " + *provider;
                          }
                          text += " " + std::to_string(row.get<std::int64_t>(2));
                      });
        // With no sources at all the line is still there and says "none".
        return text.empty() ? std::string("none") : text;
    });
    EXPECT_EQ(sources, expected);
    EXPECT_EQ(sources.find('('), std::string::npos);
}

// The form describes the installation as the diagnostics and the support
// message do: the same lines with the same values, the log level left out.
TEST_F(FeedbackDetails, the_installation_lines_are_the_shared_description_without_the_log_level) {
    const auto details = sample_.model.settingsPane().feedbackDetails();
    std::vector<FeedbackDetail> about;
    for (const LogField& field : Support::aboutFields()) {
        if (field.name() != "log level") {
            about.push_back({field.name(), field.value()});
        }
    }
    // Ties the fixed list of names to the shared description. If a field is added there, this
    // stops the test before the values are compared.
    ASSERT_EQ(namesOf(about), installationNames);
    for (const FeedbackDetail& line : about) {
        EXPECT_EQ(valueOf(details, line.name), line.value) << line.name;
    }
    EXPECT_TRUE(valueOf(details, "app").ends_with(" (development)")) << valueOf(details, "app");
    EXPECT_EQ(valueOf(details, "log level"), "(absent)");
}

TEST_F(FeedbackDetails, an_empty_store_and_no_store_at_all) {
    // A second model over the sample's folder and clock, with no store opened in it. The business
    // lines then give way to a single "store" line.
    AppModel bare(sample_model::servicesIn(sample_.folder.path(), sample_.clock));
    const auto none = bare.settingsPane().feedbackDetails();
    std::vector<std::string> expected = installationNames;
    expected.push_back("store");
    EXPECT_EQ(namesOf(none), expected);
    EXPECT_EQ(valueOf(none, "store"), "none open");

    const auto folder = sample_.folder.path() / "Empty store";
    std::filesystem::create_directories(folder);
    bare.open(folder);
    ASSERT_TRUE(bare.store());
    const auto empty = bare.settingsPane().feedbackDetails();
    EXPECT_EQ(valueOf(empty, "documents"), "0 (0 approved, 0 to review, 0 rejected)");
    // With no documents there is no origin to rank, so this line is dropped, while the plain
    // counts stay and read 0.
    EXPECT_EQ(valueOf(empty, "documents came from"), "(absent)");
    EXPECT_EQ(valueOf(empty, "sources"), "none");
    EXPECT_EQ(valueOf(empty, "bundles exported"), "0");
    EXPECT_EQ(valueOf(empty, "invoices issued"), "0");
    EXPECT_EQ(valueOf(empty, "rules"), "0");

    // The store that open() makes in an empty folder is an encrypted one.
    EXPECT_EQ(valueOf(empty, "store encrypted"), "yes");
}

// The profile is given a person's name, but its line may show just the role. The loop then looks
// for the first name in every value, not only in the profile's.
TEST_F(FeedbackDetails, an_accountant_is_named_only_by_role) {
    sample_.model.setProfile(Profile::accountant("Salma Bennani"));
    const auto details = sample_.model.settingsPane().feedbackDetails();
    EXPECT_EQ(valueOf(details, "profile"), "accountant");
    for (const auto& detail : details) {
        EXPECT_EQ(detail.value.find("Salma"), std::string::npos) << detail.name;
    }
}

// Renaming one table makes the reading of counts fail. The counts of the tables still in place go
// too, so no half list is shown, while the profile and encryption lines remain.
TEST_F(FeedbackDetails, a_failed_read_leaves_out_only_the_counts) {
    sample_.store().writer().write(
        [](Connection& db) { db.execute("ALTER TABLE rule RENAME TO rule_elsewhere"); });
    std::vector<std::string> expected = installationNames;
    expected.push_back("profile");
    expected.push_back("store encrypted");
    EXPECT_EQ(namesOf(sample_.model.settingsPane().feedbackDetails()), expected);
}

// The report sent over the sample business carries none of its names, none
// of its amounts and no word of its documents.
TEST_F(FeedbackDetails, the_report_holds_nothing_of_the_business) {
    FeedbackReport report;
    report.message = "Please add bank statements.";
    report.appVersion = SettingsFacet::feedbackVersion();
    report.language = "en";
    report.details = sample_.model.settingsPane().feedbackDetails();
    const std::string body = report.body();

    const auto secrets = sample_.store().writer().read([](Connection& db) {
        std::set<std::string> found;
        // Gathers each value that isn't null from every column of the query as text. The set drops
        // duplicates, and the empty strings that COALESCE yields are passed over later for their
        // length.
        const auto take = [&](const char* sql) {
            db.forEachRow(sql, {}, [&](const Row& row) {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    if (!row[i].isNull()) {
                        found.insert(row.get<std::string>(i));
                    }
                }
            });
        };
        take("SELECT name, COALESCE(legal_name, ''), COALESCE(vat_number, '') FROM entity");
        take("SELECT name FROM vendor");
        take("SELECT COALESCE(counterparty_name, ''), COALESCE(doc_number, ''), "
             "COALESCE(original_path, '') FROM document");
        // Each total is looked for in two spellings: 123456 gives "123456" and "1234.56". Totals
        // below 1000 minor units are left out; at exactly 1000, "1000" is too short to be searched
        // for but "10.00" is long enough.
        take("SELECT CAST(total_minor AS TEXT), printf('%.2f', total_minor / 100.0) FROM document "
             "WHERE total_minor IS NOT NULL AND ABS(total_minor) >= 1000");
        take("SELECT name FROM category");
        return found;
    });
    // Without this, an empty set would let the loop pass with nothing compared.
    ASSERT_GT(secrets.size(), 10u);
    for (const std::string& secret : secrets) {
        // Short words ("IT", "1000") could stand in a version or a count by chance.
        if (secret.size() < 5) {
            // The size is in bytes, so a three-letter Arabic word, at two bytes a letter, is still
            // searched for.
            continue;
        }
        EXPECT_EQ(body.find(secret), std::string::npos) << secret << " in " << body;
    }
}

} // namespace feedback_details_test
} // namespace rz

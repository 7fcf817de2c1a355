/*
 * Checks the value types that describe a bundle export: the options it starts from, the errors and
 * warnings it can report, and the rule for when a document counts as voided. The tests share no
 * state and build their values in memory, except the version test, which reads the project's
 * CMakeLists.txt from disk. Error texts are compared word for word, so rewording a message means
 * changing it here too.
 */
#include "bundle/BundleResult.h"

#include "export/BundleOptions.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>

namespace rz {
namespace bundle_result_test {

TEST(BundleOptions, new_options_take_the_defaults) {
    const BundleOptions options(ExportPreset::generic());
    EXPECT_TRUE(options.includeXLSX);
    EXPECT_TRUE(options.includeOriginals);
    EXPECT_TRUE(options.includeEInvoices);
    EXPECT_FALSE(options.includeAllOriginals);
    // No value at all, which is distinct from a limit of zero bytes.
    EXPECT_FALSE(options.splitBytes.has_value());
    EXPECT_EQ(options.warnBytes, 20'000'000);
    EXPECT_EQ(options.appVersion, programVersion());
    EXPECT_TRUE(options.timeZone.empty());
    EXPECT_EQ(options.coverSigner, nullptr);
    EXPECT_FALSE(options.namedPreset.has_value());
}

// The cover sheet and the document list name the version the build gives the
// project, the same one the logs, reports and update check write.
TEST(BundleOptions, the_version_written_is_the_projects_own) {
    std::ifstream file(std::string(RZ_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    std::smatch found;
    // A file that can't be opened leaves the text empty, so it fails here, before found[1] is
    // read. The match points into text, which must therefore stay alive and unchanged.
    ASSERT_TRUE(std::regex_search(text, found, std::regex(R"(project\(\w+ VERSION ([0-9.]+))")));
    EXPECT_EQ(programVersion(), found[1].str());
    EXPECT_EQ(BundleOptions().appVersion, found[1].str());
}

TEST(BundleError, sentences_name_the_document_or_the_period) {
    EXPECT_EQ(
        BundleError::originalMissing("2025-03-007", "Acme", "5 Mar").description(),
        "The original of 2025-03-007 (Acme, 5 Mar) is missing from the store. Run Verify store "
        "in Settings before handing this period over.");
    // An empty date is not dropped from the sentence: the comma and space before it stay.
    EXPECT_EQ(
        BundleError::checksumMismatch("2025-03-007", "Acme", "").description(),
        "The original of 2025-03-007 (Acme, ) doesn't match its checksum. Run Verify store in "
        "Settings before handing this period over.");
    EXPECT_EQ(BundleError::nothingToHandOver("March 2025").description(),
              "March 2025 has nothing to hand over yet: approve some documents first.");
    EXPECT_EQ(BundleError::noStoreFolder().description(), "Bundles need a store folder on disk.");
    EXPECT_EQ(BundleError::originalMissing("1", "A", "d"),
              BundleError::originalMissing("1", "A", "d"));
    // The arguments are the same on both sides, so only the kind of error can tell them apart.
    EXPECT_NE(BundleError::originalMissing("1", "A", "d"),
              BundleError::checksumMismatch("1", "A", "d"));
}

TEST(BundleWarning, equal_only_with_the_same_case_and_count) {
    EXPECT_EQ(BundleWarning::overMailLimit(21'000'000), BundleWarning::overMailLimit(21'000'000));
    EXPECT_NE(BundleWarning::overMailLimit(21'000'000), BundleWarning::overMailLimit(22'000'000));
    // The same number under two cases must not compare equal.
    EXPECT_NE(BundleWarning::needsReview(1), BundleWarning::overMailLimit(1));
    EXPECT_EQ(BundleWarning::notSigned(), BundleWarning::notSigned());
}

TEST(BundleResult, a_voided_document_is_a_rejected_one_with_a_ledger_number) {
    const Instant at{};
    DocumentRecord doc = DocumentRecord::create("d", "e", DocumentRecord::Kind::invoice,
                                                DocumentRecord::OriginKind::manual, at, at);
    struct Case {
        DocumentRecord::Status status;
        std::optional<std::string> ledgerNo;
        bool voided;
    };
    // An empty ledger number counts as none, and a number alone is not enough: the approved
    // document keeps its number and isn't voided.
    const Case cases[] = {
        {DocumentRecord::Status::rejected, "2025-03-001", true},
        {DocumentRecord::Status::rejected, std::nullopt, false},
        {DocumentRecord::Status::rejected, "", false},
        {DocumentRecord::Status::approved, "2025-03-001", false},
    };
    // One record serves all cases, so each round sets both fields and nothing carries over from
    // the round before.
    for (const Case& c : cases) {
        doc.status = c.status;
        doc.ledgerNo = c.ledgerNo;
        EXPECT_EQ(isVoided(doc), c.voided) << c.ledgerNo.value_or("none");
    }
}

} // namespace bundle_result_test
} // namespace rz

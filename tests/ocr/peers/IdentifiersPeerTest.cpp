/*
 * Holds the identifier finder and its validity checks to the verdicts of a Python script, which is
 * run through a pipe. The script prints one case a line as tab-separated fields, the first naming
 * its kind; the rows are parsed once, shared by the tests and filtered by kind. Each test first
 * demands a minimum number of rows, so that a script that fails to run cannot pass as a loop over
 * nothing. Numbers are then judged on their own, found within a line of surrounding text, or both.
 */
#include "ocr/Identifiers.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace rz {
namespace identifiers_peer_test {

std::vector<std::vector<std::string>> judgedCases() {
    const std::string command =
        std::string(RZ_PYTHON3) + " " RZ_SOURCE_DIR "/tests/ocr/peers/identifiers_peer.py";
    // pclose is the deleter, so the pipe is closed on every return. The script's exit status is
    // not looked at: a script that prints nothing gives an empty list.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::vector<std::string>> cases;
    if (!pipe) {
        return cases;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        // fread adds no terminating null, so exactly the n bytes read are appended.
        output.append(buffer, n);
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        // An empty field between two tabs is kept, but one after a final tab is not: "a\t\tb"
        // gives three fields, "a\tb\t" two. An empty line gives none.
        for (std::string field; std::getline(parts, field, '\t');) {
            fields.push_back(field);
        }
        cases.push_back(fields);
    }
    return cases;
}

const std::vector<std::vector<std::string>>& cases() {
    // The script runs on the first call only, and later tests read the same rows.
    static const auto judged = judgedCases();
    return judged;
}

std::vector<std::vector<std::string>> casesOf(const std::string& kind) {
    std::vector<std::vector<std::string>> selected;
    for (const auto& fields : cases()) {
        // A row from an empty line has no first field to compare.
        if (!fields.empty() && fields[0] == kind) {
            selected.push_back(fields);
        }
    }
    return selected;
}

// Our finder checks only the French key; for every other country it checks
// the form. So every number python-stdnum accepts must be found whole, with its
// country.
TEST(IdentifiersPeer, every_vat_number_stdnum_accepts_is_found_with_its_country) {
    const auto numbers = casesOf("vat");
    ASSERT_GE(numbers.size(), 100u) << "the stdnum generator gave too few numbers";
    for (const auto& fields : numbers) {
        // Checked before fields[2] is read; a short row ends the test instead of reading past its
        // end.
        ASSERT_EQ(fields.size(), 3u);
        const auto found =
            Identifiers::taxIDs("N\u00B0 TVA intracom. : " + fields[1] + " - page 1");
        ASSERT_FALSE(found.empty()) << fields[1];
        EXPECT_EQ(found.front(), (TaxID{fields[1], fields[2]})) << fields[1];
    }
}

TEST(IdentifiersPeer, french_keys_are_judged_as_stdnum_judges_them) {
    const auto numbers = casesOf("frvat");
    ASSERT_GE(numbers.size(), 100u);
    std::size_t valid = 0;
    for (const auto& fields : numbers) {
        ASSERT_EQ(fields.size(), 3u);
        const bool expected = fields[2] == "1";
        valid += expected ? 1 : 0;
        EXPECT_EQ(Identifiers::isValidFrenchVAT(fields[1]), expected) << fields[1];
        const auto found = Identifiers::taxIDs("VAT " + fields[1]);
        // For a number judged invalid, the finder may return nothing or something else first, but
        // not this number.
        EXPECT_EQ(!found.empty() && found.front().value == fields[1], expected) << fields[1];
    }
    // Both verdicts must occur, or a check that gave one answer to everything would pass.
    EXPECT_GT(valid, 0u);
    EXPECT_LT(valid, numbers.size());
}

// Run together or with a space after the country, as a page prints it; a
// number with leading zeros (a receipt number read "RO…") is no VAT number.
TEST(IdentifiersPeer, romanian_check_digits_are_judged_as_stdnum_judges_them) {
    const auto numbers = casesOf("rovat");
    ASSERT_GE(numbers.size(), 200u);
    std::size_t valid = 0;
    for (const auto& fields : numbers) {
        ASSERT_EQ(fields.size(), 3u);
        const bool expected = fields[2] == "1";
        valid += expected ? 1 : 0;
        // The second form puts a space after the first two characters: "RO123" becomes "RO 123".
        // Either way the value found must be the unspaced fields[1].
        for (const std::string& printed : {fields[1], "RO " + fields[1].substr(2)}) {
            const auto found = Identifiers::taxIDs("Receipt " + printed + " - thank you");
            EXPECT_EQ(!found.empty() && found.front() == (TaxID{fields[1], "RO"}), expected)
                << printed;
        }
    }
    EXPECT_GT(valid, 0u);
    EXPECT_LT(valid, numbers.size());
}

TEST(IdentifiersPeer, iban_check_digits_are_judged_as_stdnum_judges_them) {
    const auto numbers = casesOf("iban");
    ASSERT_GE(numbers.size(), 300u);
    for (const auto& fields : numbers) {
        ASSERT_EQ(fields.size(), 4u);
        const bool expected = fields[3] == "1";
        EXPECT_EQ(Identifiers::isValidIBAN(fields[1]), expected) << fields[1];
        // The two spellings of a number, fields[1] and fields[2], share the one verdict in
        // fields[3].
        EXPECT_EQ(Identifiers::isValidIBAN(fields[2]), expected) << fields[2];
        const auto found = Identifiers::ibans("IBAN : " + fields[2] + "\nBIC");
        // The whole list is compared: a valid number is found exactly once, in the spelling of
        // fields[1] though the text holds that of fields[2], and an invalid one yields an empty
        // list.
        EXPECT_EQ(found,
                  expected ? std::vector<std::string>{fields[1]} : std::vector<std::string>{})
            << fields[2];
    }
}

} // namespace identifiers_peer_test
} // namespace rz

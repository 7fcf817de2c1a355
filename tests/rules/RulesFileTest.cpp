/*
 * Pins the JSON form of a rules file and what the export puts into it. A hand-built file is
 * encoded, parsed by Python, and read back from both its own text and Python's rearranged text, so
 * writer and reader are held to the same format. A table of small documents then fixes which
 * failure case the reader reports, with a few odd but acceptable documents after it. Last, a
 * business is filled through helpers and raw SQL, exported, and read back, which shows how rows
 * linked by id become names and what is dropped when a link or a stored list cannot be used.
 */
#include "PythonJSON.h"
#include "RuleBooks.h"
#include "rules/RulesTransfer.h"

#include <gtest/gtest.h>

namespace rz {
namespace rules_file_test {

using rule_books::Books;
using rule_books::now;
using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;
using Case = RulesTransfer::Failure::Case;

// The two categories and the two vendors complement each other: one category has a code but no
// parent, the other a parent but no code, and one vendor has all its optional fields while the
// other has none. Later checks address these entries by index, so their order matters. Keep the
// slash in the category name, because the escaping checks depend on it.
RulesFile sampleFile() {
    RulesFile file;
    file.exportedAt = "2026-11-02T09:15:00Z";
    file.categories = {{"Travel/Fuel", CategoryRecord::Kind::expense, std::nullopt, "6061"},
                       {"Sales", CategoryRecord::Kind::income, "Travel/Fuel", std::nullopt}};
    file.vendors = {
        {"Acme GmbH",
         {"ACME"},
         "Travel/Fuel",
         VATTreatment::reverseCharge,
         true,
         {"acme.example"},
         "DE123",
         "DE89 3704"},
        {"Bare", {}, std::nullopt, std::nullopt, false, {}, std::nullopt, std::nullopt}};
    // Disabled and with a priority of 30, so a reader that fell back to an enabled rule or a fixed
    // priority would break the round trip. The second action carries an enum value, whose written
    // form is checked separately.
    file.rules = {{"Fuel",
                   false,
                   30,
                   {Condition::vendorNameContains("shell")},
                   {Action::setCategory("Travel/Fuel"),
                    Action::setPaymentStatus(DocumentRecord::PaymentStatus::notApplicable)}}};
    return file;
}

// Turns a refusal into a value that can be compared. If the bytes are accepted, the runtime_error
// leaves the helper and googletest reports the test as failed, so an accepted file can't pass for
// one of the cases. Exceptions of other types pass through in the same way.
Case refusalOf(std::string_view bytes) {
    try {
        RulesTransfer::read(bytes);
    } catch (const RulesTransfer::Failure& failure) {
        return failure.errorCase();
    }
    throw std::runtime_error("read");
}

TEST(RulesFile, the_written_file_is_sorted_pretty_json_that_python_reads_as_the_same_file) {
    const RulesFile file = sampleFile();
    const std::string text = file.encoded();
    // Python takes a list of texts and gives one reading for each, hence the at(0). A reading
    // holds the parsed value, whether the keys were sorted, and the same data laid out again in
    // Python's way.
    const auto reading = python_json::readings({text}).at(0);
    EXPECT_TRUE(reading["sorted_keys"].get<bool>());
    // The C++ literal is a backslash followed by a slash. JSON allows a slash to be written either
    // way; the writer has to leave it plain, and the next check makes sure the name is really in
    // the text.
    EXPECT_EQ(text.find("\\/"), std::string::npos);
    EXPECT_NE(text.find("\"Travel/Fuel\""), std::string::npos);
    // Fixes the layout itself: two spaces of indentation at the first level and a space on both
    // sides of the colon. A change of JSON printer settings shows up here even though the data
    // would still parse.
    EXPECT_NE(text.find("\n  \"categories\" : ["), std::string::npos);

    const auto& value = reading["value"];
    EXPECT_EQ(value["version"], 1);
    EXPECT_EQ(value["exported_at"], "2026-11-02T09:15:00Z");
    // Absent optional fields are left out, never written as null; lists are
    // always there.
    EXPECT_FALSE(value["categories"][0].contains("parent"));
    EXPECT_FALSE(value["categories"][1].contains("accountant_code"));
    // Index 1 is the vendor without optional fields, so its lists must appear as empty arrays
    // while its four optional keys are missing altogether.
    const auto& bare = value["vendors"][1];
    EXPECT_EQ(bare["aliases"], nlohmann::json::array());
    EXPECT_EQ(bare["email_domains"], nlohmann::json::array());
    for (const char* key : {"default_category", "default_vat_treatment", "vat_number", "iban"}) {
        EXPECT_FALSE(bare.contains(key)) << key;
    }
    // An action is an object with its name as the key and its argument under "_0". The enum is
    // stored by its text, so notApplicable becomes "n/a"; renaming either would make existing
    // files unreadable.
    EXPECT_EQ(value["rules"][0]["then"][1],
              nlohmann::json::parse(R"({"setPaymentStatus":{"_0":"n/a"}})"));

    // Compares whole files, including list order: "Travel/Fuel" stands before "Sales", so a reader
    // or writer that sorted the categories by name would fail here.
    EXPECT_EQ(RulesTransfer::read(text), file);
    // Python's own layout (ASCII escapes, "\/", other order) reads the same.
    EXPECT_EQ(RulesTransfer::read(reading["relaid"].get<std::string>()), file);
}

TEST(RulesFile, reading_refuses_newer_and_damaged_files_whole) {
    // A valid body without its braces and version, so that a case built on it can be refused for
    // its version alone.
    const std::string rest =
        R"("exported_at":"x","categories":[{"name":"Fuel","kind":"expense"}],"vendors":[],"rules":[])";
    struct Refusal {
        std::string text;
        Case expected;
    };
    // The first case has both a newer version and a broken body, and must still be reported as
    // newer: the version is judged before the rest is decoded. A version that is text, missing or
    // fractional is unreadable. A file holding just a vendor counts as empty, since vendors alone
    // don't make it worth importing. The later cases each spoil one thing: a null date, an unknown
    // kind, missing aliases, an amount with a currency in it, and a number in place of a boolean.
    const std::vector<Refusal> refusals{
        {R"({"version":2,"categories":7})", Case::newerVersion},
        {R"({"version":"1",)" + rest + "}", Case::unreadable},
        {"{" + rest + "}", Case::unreadable},
        {"[1]", Case::unreadable},
        {"not json", Case::unreadable},
        {R"({"version":1.5,)" + rest + "}", Case::unreadable},
        {R"({"version":1,"exported_at":"x","categories":[],"vendors":[],"rules":[]})", Case::empty},
        {R"({"version":1,"exported_at":"x","categories":[],"rules":[],)"
         R"("vendors":[{"name":"A","aliases":[],"auto_approve":false,"email_domains":[]}]})",
         Case::empty},
        {R"({"version":1,"exported_at":null,"categories":[{"name":"F","kind":"expense"}],)"
         R"("vendors":[],"rules":[]})",
         Case::unreadable},
        {R"({"version":1,"exported_at":"x","categories":[{"name":"F","kind":"cost"}],)"
         R"("vendors":[],"rules":[]})",
         Case::unreadable},
        {R"({"version":1,"exported_at":"x","categories":[],"vendors":[{"name":"A",)"
         R"("auto_approve":false,"email_domains":[]}],"rules":[{"name":"r","enabled":true,)"
         R"("priority":1,"when":[],"then":[]}]})",
         Case::unreadable},
        {R"({"version":1,"exported_at":"x","categories":[],"vendors":[],"rules":[{"name":"r",)"
         R"("enabled":true,"priority":1,"when":[{"amountAbove":{"_0":"1 EUR"}}],"then":[]}]})",
         Case::unreadable},
        {R"({"version":1,"exported_at":"x","categories":[],"vendors":[],"rules":[{"name":"r",)"
         R"("enabled":1,"priority":1,"when":[],"then":[]}]})",
         Case::unreadable},
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(refusalOf(refusal.text), refusal.expected) << refusal.text;
    }
    // Older versions, nulls in optional places and unknown keys read.
    for (const char* version : {"0", "-3", "1"}) {
        // The version is spliced in as a bare number, so "-3" is a real negative integer and not
        // text. The unknown "comment" key comes along in all three documents.
        const auto file = RulesTransfer::read(
            std::string(R"({"comment":"hi","version":)") + version + "," +
            R"("exported_at":"x","categories":[{"name":"F","kind":"neutral","parent":null}],)"
            R"("vendors":[],"rules":[]})");
        EXPECT_EQ(file.categories.at(0).parent, std::nullopt);
    }
    EXPECT_EQ(RulesTransfer::Failure(Case::newerVersion).description(),
              "This rules file was made by a newer Rizozazez Zudur. Update to import it.");
}

TEST(RulesFile, the_export_names_what_the_store_ties_by_id_and_holds_identifiers_back) {
    Books books;
    // The second business exists to own a category that the first one will wrongly point to.
    const std::string other = books.addBusiness("Atelier Sud", Currency::eur(), 1);
    const std::string foreignParent = rule_books::category(books, "Elsewhere", other);
    // The last argument is the sort order. Fuel, Diesel and Stray are created in that order but
    // numbered 2, 3 and 1, so the expected list starting with Stray shows that the export follows
    // the sort order and not creation.
    const std::string fuel = rule_books::category(books, "Fuel", {}, "6061", 2);
    const std::string child = rule_books::category(books, "Diesel", {}, {}, 3);
    const std::string stray = rule_books::category(books, "Stray", {}, {}, 1);
    books.sql("UPDATE category SET parent_id = ? WHERE id = ?", {fuel, child});
    // Stray is archived and has a parent in the other business. It is still exported, but without
    // a parent, because the name of a foreign category would mean nothing in this file.
    books.sql("UPDATE category SET parent_id = ?, archived = 1 WHERE id = ?",
              {foreignParent, stray});
    // The aliases are given out of order on purpose; the export lists them sorted, as alpha and
    // then zeta.
    const std::string acme = rule_books::vendor(books, "Acme", {"zeta", "alpha"});
    rule_books::vendor(books, "Bolt");
    books.sql("UPDATE vendor SET default_category_id = ?, default_vat_treatment = 'exempt', "
              "auto_approve = 1, email_domains_json = '[\"acme.example\"]', vat_number = 'FR1', "
              "iban = 'FR76' WHERE id = ?",
              {fuel, acme});
    // This is not JSON. The vendor is exported all the same, with an empty domain list, so one bad
    // column doesn't stop the export.
    books.sql("UPDATE vendor SET email_domains_json = 'oops' WHERE name = 'Bolt'");
    rule_books::rule(
        books, {"Fuel", {Condition::vendorNameContains("shell")}, {Action::setCategory("Fuel")}});
    const std::string broken =
        rule_books::rule(books, {"Broken", {Condition::currency("EUR")}, {Action::flag()}});
    // An unclosed array can't be decoded into conditions. Unlike the vendor above, the whole rule
    // is left out, which is why a single rule is expected below.
    books.sql("UPDATE rule SET when_json = '[' WHERE id = ?", {broken});

    RulesTransfer transfer(books.store());
    // Acme has both identifiers set, so their keys would show up in the text if the flag were
    // ignored.
    const std::string withoutIds = transfer.exportFile(false, now());
    EXPECT_EQ(withoutIds.find("vat_number"), std::string::npos);
    EXPECT_EQ(withoutIds.find("iban"), std::string::npos);
    const auto file = RulesTransfer::read(transfer.exportFile(true, now()));
    EXPECT_EQ(file.exportedAt, "2026-11-02T09:15:00Z");
    EXPECT_EQ(file.categories,
              (std::vector<RulesFile::Category>{
                  {"Stray", CategoryRecord::Kind::expense, std::nullopt, std::nullopt},
                  {"Fuel", CategoryRecord::Kind::expense, std::nullopt, "6061"},
                  {"Diesel", CategoryRecord::Kind::expense, "Fuel", std::nullopt}}));
    EXPECT_EQ(
        file.vendors,
        (std::vector<RulesFile::Vendor>{
            {"Acme",
             {"alpha", "zeta"},
             "Fuel",
             VATTreatment::exempt,
             true,
             {"acme.example"},
             "FR1",
             "FR76"},
            {"Bolt", {}, std::nullopt, std::nullopt, false, {}, std::nullopt, std::nullopt}}));
    // Asserted rather than expected, because the lines below index the first rule.
    ASSERT_EQ(file.rules.size(), 1u);
    EXPECT_EQ(file.rules[0].name, "Fuel");
    EXPECT_EQ(file.rules[0].priority, 10);

    // A business with neither categories nor rules exports a file that the
    // import refuses.
    books.store().setActiveEntity(books.addBusiness("Empty", Currency::eur(), 1));
    // The same transfer object now exports the new business, so the active business is looked up
    // at the time of the call and not kept from construction.
    EXPECT_EQ(refusalOf(transfer.exportFile(true, now())), Case::empty);
}

} // namespace rules_file_test
} // namespace rz

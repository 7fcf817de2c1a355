/*
 * Checks setting up and editing a business against stores kept in memory and, where the folder
 * matters, on disk. A test builds its input with one helper that supplies defaults, calls
 * Business, then reads the outcome back through Business or with SQL on the store's writer.
 * Refusals are caught and returned as values, so a test compares the whole failure, including the
 * name it carries. Several tests count rows in the event table, because a call that changes
 * nothing must add none.
 */
#include "store/Business.h"

#include "TestingKeyring.h"
#include "records/ContactRecord.h"
#include "records/Record.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace business_test {

using store_test::computer;
using store_test::now;

// Each test overrides just the fields it is about. The spaces around FR123 are deliberate: the
// first test expects the stored number without them.
Business::NewBusiness atelier(std::string name = "Atelier Nord", std::string country = "FR",
                              bool vat = true) {
    return {std::move(name),
            std::nullopt,
            std::move(country),
            Currency::eur(),
            vat,
            std::string(" FR123 "),
            1,
            "fr"};
}

// Hands the failure back by value so that it can be compared with an expected one. If the body
// throws nothing, the test is marked as failed, and nameMissing is returned merely because a value
// is needed. Exceptions of other types pass through to the test framework.
template <class Body>
Business::Failure thrownBy(Body&& body) {
    try {
        body();
    } catch (const Business::Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "nothing thrown";
    return Business::Failure::nameMissing();
}

// Asks for a business called "Other", so a failure naming a different business must have taken
// that name from what the folder already holds.
Business::Failure thrown(const testing::TemporaryFolder& folder) {
    return thrownBy([&] {
        Business::create(folder.path(), atelier("Other"), testing::testingKeyring(), computer(),
                         now());
    });
}

TEST(BusinessTest, create_makes_the_store_its_first_business_categories_searches_and_event) {
    testing::TemporaryFolder folder;
    auto [store, recovery] = Business::create(folder.path(), atelier("  Atelier Nord\t"),
                                              testing::testingKeyring(), computer(), now());
    EXPECT_TRUE(recovery.has_value());
    const auto businesses = Business::all(*store);
    ASSERT_EQ(businesses.size(), 1u);
    const EntityRecord& row = businesses.front();
    EXPECT_EQ(row.name, "Atelier Nord");
    EXPECT_EQ(row.legalName, "Atelier Nord");
    EXPECT_EQ(row.vatNumber, "FR123");
    EXPECT_EQ(row.vatScheme,
              R"({"registered":true,"country":"FR","rates":[20,10,5.5,2.1],"tax_label":"TVA"})");
    EXPECT_TRUE(row.accountantMayClose);
    EXPECT_FALSE(row.accountantContactId);
    store->writer().read([&](Connection& c) {
        EXPECT_EQ(c.fetchValue<std::int64_t>("SELECT count(*) FROM category"), 25);
        EXPECT_EQ(c.fetchValue<std::string>("SELECT summary FROM event"),
                  "Set up Atelier Nord (FR, EUR)");
        EXPECT_TRUE(Store::setting("search.saved", std::nullopt, c));
    });
    // Lets go of this handle first, so the second set-up meets what the first one left on disk.
    store.reset();
    EXPECT_EQ(thrown(folder), Business::Failure::alreadySetUp("Atelier Nord"));
}

TEST(BusinessTest, names_are_required_and_trimmed_of_spaces_and_tabs_but_not_line_breaks) {
    // The no-break space and the ideographic space go as well as the ordinary space and the tab.
    EXPECT_EQ(Business::trimmed("\t \u00a0Name\u3000 "), "Name");
    EXPECT_EQ(Business::trimmed("Name\n"), "Name\n");
    testing::TemporaryFolder folder;
    EXPECT_THROW(Business::create(folder.path(), atelier(" \t "), testing::testingKeyring(),
                                  computer(), now()),
                 Business::Failure);
    // The blank name must be refused without leaving a manifest behind, or the folder would look
    // set up.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "manifest.json"));
}

TEST(BusinessTest, vat_schemes_come_from_the_table_or_the_short_form) {
    EXPECT_EQ(Business::vatScheme("CH"),
              R"({"registered":true,"country":"CH","rates":[8.1,3.8,2.6],"tax_label":"MWST"})");
    // PL has no entry in the table, and "fr" finds none because codes are matched by exact case.
    EXPECT_EQ(Business::vatScheme("PL"), std::nullopt);
    EXPECT_EQ(Business::vatScheme("fr"), std::nullopt);
    const auto store = Store::inMemory();
    const auto poland = Business::add(*store, atelier("P", "PL"), now());
    EXPECT_EQ(poland.vatScheme, R"({"registered":true,"country":"PL","rates":[]})");
    // This country code would end the JSON string early if it were pasted in unescaped. Parsing
    // the result and finding exactly three members shows that it stayed one value.
    const auto odd = Business::add(*store, atelier("Q", "\"}"), now());
    const auto parsed = nlohmann::json::parse(*odd.vatScheme);
    EXPECT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed["country"], "\"}");
    // Without registration the number that the helper still passes in must be dropped too.
    const auto none = Business::add(*store, atelier("R", "FR", false), now());
    EXPECT_FALSE(none.vatScheme);
    EXPECT_FALSE(none.vatNumber);
}

TEST(BusinessTest, defaults_offered_at_set_up) {
    // JP and the lower-case "fr" show the fallback to USD; CI and MA show that a country can have
    // a currency other than these two.
    const std::pair<const char*, const char*> currencies[] = {
        {"FI", "EUR"}, {"CI", "XOF"}, {"JP", "USD"}, {"fr", "USD"}, {"MA", "MAD"}};
    for (const auto& [country, code] : currencies) {
        EXPECT_EQ(Business::currency(country).code(), code) << country;
    }
    EXPECT_EQ(Business::setupLanguage("fr_FR.UTF-8"), "fr");
    EXPECT_EQ(Business::setupLanguage("ar-MA"), "ar");
    EXPECT_EQ(Business::setupLanguage("de_DE"), "en");
    EXPECT_EQ(Business::setupLanguage(""), "en");
}

TEST(BusinessTest, add_refuses_a_name_in_use_ignoring_case_until_that_business_is_deleted) {
    const auto store = Store::inMemory();
    const auto first = Business::add(*store, atelier("Café Été"), now());
    // Matching É with é needs more than ASCII case folding. The failure carries the name as just
    // typed, whereas a second set-up in a used folder reports the name already stored.
    EXPECT_EQ(thrownBy([&] { Business::add(*store, atelier("CAFÉ ÉTÉ"), now()); }),
              Business::Failure::alreadySetUp("CAFÉ ÉTÉ"));
    // Deletion only marks the row, so the check for names in use has to pass over marked rows.
    store->writer().write([&](Connection& c) {
        c.execute("UPDATE entity SET deleted_at = '2025-01-01T00:00:00Z' WHERE id = ?", {first.id});
    });
    EXPECT_NO_THROW(Business::add(*store, atelier("CAFÉ ÉTÉ"), now()));
}

TEST(BusinessTest, update_reports_what_changed_and_writes_one_event) {
    const auto store = Store::inMemory();
    Business::add(*store, atelier(), now());
    Business::Details details = *Business::details(*store);
    EXPECT_TRUE(Business::update(*store, details, now()).empty());
    details.fiscalYearStartMonth = 13;
    // Month 13 is brought down to 12 and still counts as a change.
    EXPECT_EQ(Business::update(*store, details, now()), std::vector<std::string>{"fiscal year"});
    EXPECT_EQ(Business::details(*store)->fiscalYearStartMonth, 12);
    details = *Business::details(*store);
    // The VAT scheme contains the country, so this one edit is reported as two changes.
    details.country = "BE";
    EXPECT_EQ(Business::update(*store, details, now()),
              (std::vector<std::string>{"country", "VAT registration"}));
    EXPECT_NE(Business::all(*store).front().vatScheme->find("\"BE\""), std::string::npos);
    details.vatRegistered = false;
    EXPECT_EQ(Business::update(*store, details, now()),
              std::vector<std::string>{"VAT registration"});
    EXPECT_FALSE(Business::all(*store).front().vatNumber);
    store->writer().read([](Connection& c) {
        // One event from add and one from each of the three updates that changed something; the
        // first update, with equal details, wrote none.
        EXPECT_EQ(c.fetchValue<std::int64_t>("SELECT count(*) FROM event"), 4);
    });
}

TEST(BusinessTest, accountant_contact_is_made_changed_and_unlinked) {
    const auto store = Store::inMemory();
    Business::add(*store, atelier(), now());
    auto events = [&] {
        return store->writer().read([](Connection& c) {
            return *c.fetchValue<std::int64_t>("SELECT count(*) FROM event");
        });
    };
    Business::setAccountant(*store, " Sara ", "sara@example.com", now());
    Business::setAccountant(*store, "Sara", " sara@example.com ", now());
    // Add wrote one event and the first call the other. The second call differs only in spaces,
    // which are trimmed before comparing.
    EXPECT_EQ(events(), 2);
    const auto contactID = *Business::all(*store).front().accountantContactId;
    Business::setLanguage(*store, contactID, "fr");
    // "de" is not kept: the contact ends with no language, not with the "fr" set just before.
    Business::setLanguage(*store, contactID, std::string("de"));
    store->writer().read([&](Connection& c) {
        const auto contact = *Record::fetchOne<ContactRecord>(c, {contactID});
        EXPECT_EQ(contact.role, ContactRecord::Role::accountant);
        EXPECT_EQ(contact.language, std::nullopt);
    });
    Business::setAccountant(*store, " ", "", now());
    // Nothing is linked any more, so the count stops at 3.
    Business::setAccountant(*store, "", "", now());
    EXPECT_EQ(events(), 3);
    EXPECT_FALSE(Business::all(*store).front().accountantContactId);
}

TEST(StartingDataTest, categories_are_named_in_the_language_ordered_and_grouped_once) {
    const auto store = Store::inMemory();
    const auto business = Business::add(*store, atelier(), now());
    // The total afterwards must still be the 25 rows that a set-up leaves, so seeding that
    // repeated itself would show.
    store->writer().write(
        [&](Connection& c) { Business::seedCategories(business.id, "fr", now(), c); });
    store->writer().read([&](Connection& c) {
        const auto rows = Record::fetchAllFromSql<CategoryRecord>(
            c, "SELECT * FROM category ORDER BY sort_order");
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[0].name, "Hébergement et domaines");
        EXPECT_EQ(rows[24].name, "Apports et retraits");
        EXPECT_EQ(rows[24].sortOrder, 24);
        for (const auto& row : rows) {
            // Rows 8 and 9 belong under row 7, and the rest stand at the top. Indexing by position
            // works because the query sorts by sort_order, which runs from 0 to 24.
            const bool child = row.sortOrder == 8 || row.sortOrder == 9;
            EXPECT_EQ(row.parentId, child ? std::optional(rows[7].id) : std::nullopt) << row.name;
        }
    });
    for (const char* language : {"de", "", "FR"}) {
        EXPECT_EQ(Business::startingCategories()[0].name(language), "Hosting & domains");
    }
}

TEST(StartingDataTest, saved_searches_are_written_once_and_read_back_exactly) {
    const auto store = Store::inMemory();
    store->writer().write([](Connection& c) { Business::seedSavedSearches("ar", now(), c); });
    // The second seeding, in English, must leave the Arabic list alone, as the first name below
    // confirms.
    store->writer().write([](Connection& c) { Business::seedSavedSearches("en", now(), c); });
    const auto value = store->writer().read(
        [](Connection& c) { return *Store::setting("search.saved", std::nullopt, c); });
    const auto list = nlohmann::json::parse(value);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]["name"], "بحاجة إلى مراجعة");
    EXPECT_EQ(list[1]["query"], "date:\"this month\"");
    // Compares the raw text, since parsing would hide a change in member order or spacing.
    EXPECT_EQ(value.rfind(R"([{"id":"needs-review","name":")", 0), 0u) << value;
    EXPECT_NE(value.find(R"(date:\"this month\")"), std::string::npos);

    const auto other = Store::inMemory();
    other->writer().write([](Connection& c) {
        // An empty list counts as a stored setting, so seeding must not fill it again.
        Store::setSetting("search.saved", "[]", std::nullopt, now(), c);
        Business::seedSavedSearches("en", now(), c);
    });
    EXPECT_EQ(other->writer().read(
                  [](Connection& c) { return *Store::setting("search.saved", std::nullopt, c); }),
              "[]");
}

} // namespace business_test
} // namespace rz

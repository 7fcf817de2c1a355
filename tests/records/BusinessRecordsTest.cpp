// The records of businesses, contacts, categories and vendors.
#include "MigratedStore.h"
#include "records/CategoryRecord.h"
#include "records/ContactRecord.h"
#include "records/EntityRecord.h"
#include "records/VendorRecord.h"

namespace rz {
namespace business_records_test {

using record_test::at;
using record_test::expectRawTexts;

using BusinessRecordsTest = record_test::MigratedStore;

EntityRecord business() {
    return EntityRecord::create("e9", "Atelier Nord", "Atelier Nord SARL", "FR", Currency::eur(),
                                "FR12345678901", 4,
                                R"({"country":"FR","rates":[20,10,5.5,2.1],"registered":true})",
                                std::nullopt, at(2025, 3, 1, 9, 30, 0));
}

TEST(VendorNames, normalize_folds_case_and_diacritics_and_collapses_white_space) {
    // Folding touches letters and white space only: the full stop in "acme ltd." and the ampersand
    // stay. The spaces include a tab, a line break, an em space and an ideographic space, and each
    // run of them becomes one plain space.
    const std::pair<const char*, const char*> cases[] = {
        {"  Soci\u00e9t\u00e9   G\u00e9n\u00e9rale\tSA ", "societe generale sa"},
        {"ACME Ltd.", "acme ltd."},
        {"M\u00fcller & S\u00f6hne", "muller & sohne"},
        {"\u00c9COLE 42 GmbH", "ecole 42 gmbh"},
        {"Cafe\u0301\u00a0Noir", "cafe noir"}, // a combining accent; a no-break space
        {"Dar\u2003Al\u3000Kitab\r\nSARL", "dar al kitab sarl"},
        {"", ""},
        {" \t\n\r\u00a0 ", ""},
    };
    // White space at the ends is dropped, not reduced, so a name made of nothing else becomes
    // empty and not a single space.
    for (const auto& [name, normalized] : cases) {
        EXPECT_EQ(VendorRecord::normalize(name), normalized) << name;
    }
}

TEST(VendorNames, a_new_vendor_keeps_its_name_and_gets_the_normal_form) {
    const auto vendor =
        VendorRecord::create("v9", "e1", "  Caf\u00e9  Noir ", "FR", "c1", VATTreatment::standard);
    // The name keeps its accents and spaces exactly as given. Only normalizedName is folded, from
    // "  Café  Noir " to "cafe noir".
    EXPECT_EQ(vendor.name, "  Caf\u00e9  Noir ");
    EXPECT_EQ(vendor.normalizedName, "cafe noir");
    EXPECT_FALSE(vendor.autoApprove);
    EXPECT_EQ(vendor.seenCount, 0);
    EXPECT_FALSE(vendor.vatNumber.has_value());
    EXPECT_FALSE(vendor.firstSeen.has_value());
    EXPECT_FALSE(vendor.lastSeen.has_value());
}

TEST_F(BusinessRecordsTest, a_business_round_trips_and_keeps_the_columns_it_does_not_map) {
    const EntityRecord created = business();
    EXPECT_FALSE(created.archived);
    EXPECT_TRUE(created.accountantMayClose);
    EXPECT_FALSE(created.deletedAt.has_value());
    EXPECT_FALSE(created.defaultCertificateId.has_value());

    write([&](Connection& db) {
        // The business goes in first because the contact names e9 as its owner. That contact is
        // later set as the accountant of the same business.
        Record::insert(db, created);
        Record::insert(db,
                       ContactRecord::create("k1", "e9", "Cabinet Martin", std::nullopt,
                                             ContactRecord::Role::accountant, std::nullopt, "fr"));
    });
    EXPECT_EQ(fetch(created), created);
    EXPECT_EQ(valueOf("SELECT accountant_may_close FROM entity WHERE id = 'e9'"), DatabaseValue(1));
    // The record has no members for these two columns, so they are set with plain SQL. An update
    // that replaced the whole row would wipe them, which the joined query further down would show
    // as null.
    store_.run("UPDATE entity SET export_preset_id = 'x1', colour = '#336699' WHERE id = 'e9'");

    EntityRecord changed = created;
    changed.accountantContactId = "k1";
    changed.defaultCertificateId = "cert1";
    changed.archived = true;
    changed.accountantMayClose = false;
    changed.deletedAt = at(2025, 6, 1, 8, 0, 0);
    // Emptying fields that held a value checks that an update writes null for them. One that
    // skipped empty fields would leave the old scheme and legal name in place.
    changed.vatScheme.reset();
    changed.legalName.reset();
    write([&](Connection& db) { Record::update(db, changed); });
    EXPECT_EQ(fetch(created), changed);
    EXPECT_EQ(valueOf("SELECT export_preset_id || colour FROM entity WHERE id = 'e9'"),
              DatabaseValue("x1#336699"));

    // Currency codes are read in either case, but an unknown code such as QQQ is refused.
    EXPECT_EQ(readWithColumnValue(created, "base_currency", "mad")->baseCurrency, Currency::mad());
    // A null is refused where a value is required, and so is a deletion date without a time. The
    // month is refused as the text "4", although the number 4 is what the business was created
    // with.
    for (const auto& [column, value] :
         std::vector<std::pair<const char*, DatabaseValue>>{{"base_currency", "QQQ"},
                                                            {"country", DatabaseValue()},
                                                            {"archived", DatabaseValue()},
                                                            {"deleted_at", "2025-06-01"},
                                                            {"fiscal_year_start_month", "4"}}) {
        expectDecodingFailure(created, column, value);
    }
}

TEST_F(BusinessRecordsTest, contacts_and_categories_round_trip) {
    // A contact may belong to no business at all. The change below then gives it one and also
    // clears the email, so optional fields are tested in both directions.
    const ContactRecord contact =
        ContactRecord::create("k1", std::nullopt, "Sara Benali", "sara@example.com",
                              ContactRecord::Role::client, "Pays late", "ar");
    EXPECT_FALSE(contact.emailTemplateId.has_value());
    ContactRecord changedContact = contact;
    changedContact.entityId = "e1";
    changedContact.emailTemplateId = "t1";
    changedContact.role = ContactRecord::Role::other;
    changedContact.email.reset();
    expectRoundTrip(contact, changedContact);

    const CategoryRecord category{"c9",   "e1", "Travel", "c1", CategoryRecord::Kind::expense,
                                  "6251", 3,    false};
    CategoryRecord changedCategory = category;
    // The category starts under the parent c1 and becomes a top-level one, which has to reach the
    // table as null.
    changedCategory.parentId.reset();
    changedCategory.kind = CategoryRecord::Kind::neutral;
    changedCategory.archived = true;
    expectRoundTrip(category, changedCategory);

    expectDecodingFailure(contact, "role", "Accountant");
    expectDecodingFailure(contact, "name", DatabaseValue());
    expectDecodingFailure(category, "kind", "Expense");
    expectDecodingFailure(category, "sort_order", DatabaseValue());
}

TEST_F(BusinessRecordsTest, a_vendor_round_trips_and_keeps_the_columns_it_does_not_map) {
    VendorRecord vendor = VendorRecord::create("v9", "e1", "ACME Ltd.", "GB", "c1", std::nullopt);
    write([&](Connection& db) { Record::insert(db, vendor); });
    EXPECT_EQ(fetch(vendor), vendor);
    EXPECT_EQ(valueOf("SELECT default_vat_treatment FROM vendor WHERE id = 'v9'"), DatabaseValue());
    store_.run("UPDATE vendor SET iban = 'GB33BUKB20201555555555', "
               "email_domains_json = '[\"acme.co.uk\"]' WHERE id = 'v9'");

    vendor.vatNumber = "GB123456789";
    // The stored text is "not_recoverable", so the column is checked below and not just the value
    // read back.
    vendor.defaultVatTreatment = VATTreatment::notRecoverable;
    vendor.autoApprove = true;
    vendor.seenCount = 7;
    vendor.firstSeen = at(2025, 1, 2, 8, 0, 0);
    vendor.lastSeen = at(2025, 3, 1, 8, 0, 0);
    write([&](Connection& db) { Record::update(db, vendor); });
    EXPECT_EQ(fetch(vendor), vendor);
    EXPECT_EQ(valueOf("SELECT default_vat_treatment FROM vendor WHERE id = 'v9'"),
              DatabaseValue("not_recoverable"));
    // Both unmapped columns survive the update, because the record writes only the columns it
    // knows.
    EXPECT_EQ(valueOf("SELECT iban || email_domains_json FROM vendor WHERE id = 'v9'"),
              DatabaseValue("GB33BUKB20201555555555[\"acme.co.uk\"]"));

    expectDecodingFailure(vendor, "default_vat_treatment", "Standard");
    expectDecodingFailure(vendor, "normalized_name", DatabaseValue());
    // A time needs the ISO form with T and Z, as in 2025-03-01T08:00:00Z. A space in the middle is
    // refused.
    expectDecodingFailure(vendor, "last_seen", "2025-03-01 08:00:00");
}

TEST(BusinessRecordEnumerations, roles_and_category_kinds_have_their_raw_texts_in_order) {
    using Role = ContactRecord::Role;
    // The texts are lower case and matched exactly, which is why "Accountant" finds no role at the
    // end of this test.
    expectRawTexts<Role>({{Role::accountant, "accountant"},
                          {Role::client, "client"},
                          {Role::vendor, "vendor"},
                          {Role::other, "other"}});
    using Kind = CategoryRecord::Kind;
    expectRawTexts<Kind>(
        {{Kind::expense, "expense"}, {Kind::income, "income"}, {Kind::neutral, "neutral"}});
    EXPECT_FALSE(fromRaw<Role>("Accountant").has_value());
}

} // namespace business_records_test
} // namespace rz

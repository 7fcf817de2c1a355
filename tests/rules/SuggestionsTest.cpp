/*
 * Checks how repeated corrections by a reviewer turn into an offer to remember them. A correction
 * is counted for the document's vendor and for its sender's domain, by attribute and value, and at
 * three an offer appears. The vendor's offer comes first and sets a default on the vendor; the
 * domain's offer comes after it and proposes a rule. The tests correct documents through the
 * helpers, ask for the offer, then accept it, dismiss it or switch suggestions off, and ask again.
 * An existing default or rule also silences an offer.
 */
#include "rules/Suggestions.h"

#include "RuleBooks.h"
#include "ledger/AppSettings.h"
#include "ledger/Corrections.h"
#include "ledger/Edits.h"

#include <gtest/gtest.h>

namespace rz {
namespace suggestions_test {

using rule_books::Books;
using rule_books::day;
using rule_books::now;
using Suggestion = Corrections::Suggestion;
using Scope = Suggestion::Scope;

// The reviewer sets the document's category (or VAT treatment) through the
// edits, which count the correction.
void correct(Books& books, const std::string& document, std::string_view attribute,
             const std::string& value) {
    // For a category the value is its id. For the treatment it is the raw name, such as
    // "reverse_charge"; the result of fromRaw is used unchecked, so any other text breaks the
    // helper.
    if (attribute == "category") {
        Edits(books.store()).setCategory(document, value, now());
    } else {
        Edits(books.store()).setVatTreatment(document, *fromRaw<VATTreatment>(value), now());
    }
}

// The same for a category the edits would refuse (one of another business).
void correctDirectly(Books& books, const std::string& document, const std::string& category) {
    // Changes the row and counts the correction in one write, the two steps that the edits
    // otherwise take care of. The document must exist, since the fetched row is used unchecked.
    books.write([&](Connection& connection) {
        auto row = *Record::fetchOne<DocumentRecord>(connection, {document});
        row.categoryId = category;
        // Names the one column to write, so the rest of the row stays as stored.
        Record::update(connection, row, {"category_id"});
        Corrections::count(row, "category", category, now(), connection);
    });
}

// The vendor's id and the ids of its documents, in the order they were added.
struct Documents {
    std::string vendor;
    std::vector<std::string> ids;
};

// Documents of one vendor, each from a mail of billing@Acme.EXAMPLE.
Documents acmeDocuments(Books& books, int count, std::string vendorName = "Acme") {
    Documents made{rule_books::vendor(books, vendorName), {}};
    for (int i = 0; i < count; ++i) {
        // The capitals in the address matter: the offers must show the domain as "acme.example".
        const std::string message = rule_books::mail(books, "billing@Acme.EXAMPLE", "Receipt");
        made.ids.push_back(books.add([&](DocumentRecord& d) {
            d.vendorId = made.vendor;
            d.messageId = message;
        }));
    }
    return made;
}

// Without an attribute, corrections of either kind may be offered; with one, only that kind.
std::optional<Suggestion> offerAfter(Books& books, const std::string& document,
                                     std::optional<std::string> attribute = {}) {
    return Corrections::suggestion(books.store(), document, attribute);
}

TEST(RuleSuggestions, the_third_correction_of_a_vendor_is_offered_to_remember) {
    Books books;
    const std::string travel = rule_books::category(books, "Travel");
    const auto acme = acmeDocuments(books, 3);
    correct(books, acme.ids[0], "category", travel);
    correct(books, acme.ids[1], "category", travel);
    // Two corrections are not enough. The third, on the next line, tips it.
    EXPECT_EQ(offerAfter(books, acme.ids[1], "category"), std::nullopt);
    correct(books, acme.ids[2], "category", travel);
    const auto offer = offerAfter(books, acme.ids[2], "category");
    ASSERT_TRUE(offer);
    // In order: the scope, the vendor's id and name, the attribute, the value and its display
    // name, the count, and the document the offer came from.
    EXPECT_EQ(*offer, (Suggestion{Scope::vendor, acme.vendor, "Acme", "category", travel, "Travel",
                                  3, acme.ids[2]}));
    EXPECT_EQ(offer->id(), "vendor|" + acme.vendor + "|category|" + travel);
    EXPECT_EQ(offer->text(), "You've set Acme to Travel 3 times. Remember it for Acme?");
    EXPECT_TRUE(offer->remembersVendor());

    Corrections::remember(books.store(), *offer, now(60));
    const auto vendor = books.read([&](Connection& connection) {
        return *Record::fetchOne<VendorRecord>(connection, {acme.vendor});
    });
    // Accepting a vendor offer stores the value as the vendor's default and creates no rule.
    EXPECT_EQ(vendor.defaultCategoryId, travel);
    EXPECT_EQ(books.events().back().summary, "Acme remembers: Travel for Acme");
    // Now the vendor's default: offered neither for the vendor nor for its
    // sender domain, although the domain's counter reached 3 as well.
    EXPECT_EQ(offerAfter(books, acme.ids[2]), std::nullopt);

    // An offer whose document has gone since still remembers, with a history
    // line of the vendor alone.
    Corrections::remember(books.store(),
                          Suggestion{Scope::vendor, acme.vendor, "Acme", "vat_treatment", "exempt",
                                     "exempt", 3, "gone"},
                          now(90));
    EXPECT_EQ(books.read([&](Connection& connection) {
        return Record::fetchOne<VendorRecord>(connection, {acme.vendor})->defaultVatTreatment;
    }),
              VATTreatment::exempt);
    EXPECT_EQ(books.events().back().documentId, std::nullopt);
}

TEST(RuleSuggestions, a_sender_domain_is_offered_as_a_rule_after_the_vendor) {
    Books books;
    const auto acme = acmeDocuments(books, 3);
    for (const auto& id : acme.ids) {
        correct(books, id, "vat_treatment", "reverse_charge");
    }
    const auto vendorOffer = offerAfter(books, acme.ids[2], "vat_treatment");
    ASSERT_TRUE(vendorOffer);
    // The domain has reached three as well, as all three mails come from it, but the vendor takes
    // precedence.
    EXPECT_EQ(vendorOffer->scope, Scope::vendor);
    // Dismissing the vendor's offer leaves the domain's counter alone, which is why the next call
    // still finds an offer.
    Corrections::dismiss(books.store(), *vendorOffer);

    const auto domainOffer = offerAfter(books, acme.ids[2]);
    ASSERT_TRUE(domainOffer);
    // A domain has no separate id, so it stands as both key and name. The value keeps its raw form
    // "reverse_charge" for the rule, while the display name is meant for people.
    EXPECT_EQ(*domainOffer,
              (Suggestion{Scope::senderDomain, "acme.example", "acme.example", "vat_treatment",
                          "reverse_charge", "reverse charge", 3, acme.ids[2]}));
    EXPECT_EQ(domainOffer->text(),
              "You've set mail from acme.example to reverse charge 3 times. Make a rule?");
    EXPECT_EQ(domainOffer->rule(),
              (RuleSpec{"acme.example → reverse charge",
                        {RuleSpec::Condition::senderDomain("acme.example")},
                        {RuleSpec::Action::setVatTreatment(VATTreatment::reverseCharge)}}));
    // Remembering a domain offer is the rule editor's business: nothing here.
    const auto eventsBefore = books.events().size();
    Corrections::remember(books.store(), *domainOffer, now());
    EXPECT_EQ(books.events().size(), eventsBefore);

    // Once a rule sets that treatment, the domain is not offered either.
    rule_books::rule(books, domainOffer->rule());
    EXPECT_EQ(offerAfter(books, acme.ids[2]), std::nullopt);
}

TEST(RuleSuggestions, dismissing_silences_the_vendor_now_and_for_counters_born_later) {
    Books books;
    const std::string travel = rule_books::category(books, "Travel");
    const std::string meals = rule_books::category(books, "Meals");
    // Asks for no documents, to get just the vendor. Those added below have no mail and so no
    // sender domain, which leaves the vendor's counters as the only source of offers.
    const auto acme = acmeDocuments(books, 0);
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(books.add([&](DocumentRecord& d) { d.vendorId = acme.vendor; }));
    }
    for (const auto& id : ids) {
        correct(books, id, "category", travel);
        correct(books, id, "vat_treatment", "exempt");
    }
    const auto offer = offerAfter(books, ids[2], "category");
    ASSERT_TRUE(offer);
    Corrections::dismiss(books.store(), *offer);
    // The treatment also stands at three, so dismissing the category offer has silenced the vendor
    // for every attribute.
    EXPECT_EQ(offerAfter(books, ids[2]), std::nullopt);
    // These corrections start a new counter for "Meals" after the dismissal. It reaches three and
    // must still be silent.
    for (const auto& id : ids) {
        correct(books, id, "category", meals);
    }
    EXPECT_EQ(offerAfter(books, ids[2]), std::nullopt);
    // Looks at the counters themselves: the new one was marked as dismissed too, not merely passed
    // over when offering.
    EXPECT_EQ(
        books.value<std::int64_t>("SELECT count(*) FROM correction_counter WHERE dismissed = 0"),
        0);
}

TEST(RuleSuggestions, the_attribute_edited_rules_and_the_setting_decide_what_is_offered) {
    Books books;
    const std::string travel = rule_books::category(books, "Travel");
    const auto acme = acmeDocuments(books, 3);
    for (const auto& id : acme.ids) {
        correct(books, id, "category", travel);
        correct(books, id, "vat_treatment", "standard");
    }
    // After a VAT edit, only the treatment is offered.
    const auto afterVat = offerAfter(books, acme.ids[2], "vat_treatment");
    ASSERT_TRUE(afterVat);
    EXPECT_EQ(afterVat->attribute, "vat_treatment");
    EXPECT_EQ(
        afterVat->rule().then,
        std::vector<RuleSpec::Action>{RuleSpec::Action::setVatTreatment(VATTreatment::standard)});

    // A rule that already files the vendor under the category (in other
    // capitals) takes the category out.
    rule_books::rule(books, {"Acme",
                             {RuleSpec::Condition::vendorNameContains("acme")},
                             {RuleSpec::Action::setCategory("TRAVEL")}});
    // Asked without an attribute, so the category could be offered if the rule did not already
    // cover it. The treatment is left, because the rule does not set it.
    EXPECT_EQ(offerAfter(books, acme.ids[2])->attribute, "vat_treatment");

    // Suggestions switched off: nothing, however high the counts.
    Corrections::stopSuggesting(books.store(), now(), day("2026-11-02"));
    EXPECT_EQ(
        books.value<std::string>("SELECT value_json FROM setting WHERE key = 'rules.suggest'"),
        "false");
    EXPECT_EQ(offerAfter(books, acme.ids[2]), std::nullopt);
    EXPECT_EQ(offerAfter(books, "gone"), std::nullopt);
}

TEST(RuleSuggestions, a_category_unknown_to_the_business_shows_its_id_and_no_sender_no_count) {
    Books books;
    // The category belongs to the second business, so its name cannot be found for these documents
    // and the offer falls back to the id.
    const std::string elsewhere = rule_books::category(
        books, "Elsewhere", books.addBusiness("Atelier Sud", Currency::eur(), 1));
    const auto acme = acmeDocuments(books, 3);
    for (const auto& id : acme.ids) {
        correctDirectly(books, id, elsewhere);
    }
    const auto offer = offerAfter(books, acme.ids[2]);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->valueName, elsewhere);

    const std::string bare = books.add([](DocumentRecord& d) { d.counterpartyName = "Nobody"; });
    correctDirectly(books, bare, elsewhere);
    // Counts counters, not corrections: the three Acme corrections share one for the vendor and
    // one for the domain. The document with neither a vendor nor a mail adds none.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM correction_counter"), 2);

    // An address without an @ yields no domain to count, although a sender condition in a rule
    // would compare such an address whole.
    const std::string noAt = books.add(
        [&](DocumentRecord& d) { d.messageId = rule_books::mail(books, "NoAt.EXAMPLE", "x"); });
    const auto row = books.document(noAt);
    EXPECT_EQ(books.read([&](Connection& connection) {
        return Corrections::senderDomain(row, connection);
    }),
              std::nullopt);
}

} // namespace suggestions_test
} // namespace rz

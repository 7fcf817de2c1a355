/*
 * Checks two offers that Edits derives from a document: to keep its category and VAT treatment as
 * the vendor's defaults, and to approve the vendor's documents automatically. The first compares
 * the document with the vendor's defaults; the second counts the vendor's approvals made by a user
 * without a correction. An offer takes effect when it is passed back to remember, trust or
 * declineTrust, which write the vendor, an event or a setting. A declined trust offer is kept per
 * business and is not made again there.
 */
#include "EditBooks.h"
#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace vendor_memory_test {

using edit_books::approve;
using edit_books::category;
using edit_books::rows;
using edit_books::vendor;
using edit_books::vendorRow;
using ledger_books::Books;
using ledger_books::now;
using Offer = Edits::MemoryOffer;

// Each call makes a new Edits over the same store, so what one call has to know of an earlier one
// must have been stored.
Edits edits(Books& books) {
    return Edits(books.store());
}

TEST(MemoryOffer, offers_what_differs_from_the_vendor_defaults) {
    const struct {
        std::string name;
        bool documentCategory;
        std::optional<VATTreatment> documentTreatment;
        bool vendorDefaultCategory;
        std::optional<VATTreatment> vendorTreatment;
        // No value stands for no offer at all. A value is offered when the document has it and the
        // vendor's default differs; unknown and a missing value are not offered, even where the
        // vendor has a default.
        std::optional<std::string> question;
    } cases[] = {
        {"same category, unknown treatment", true, VATTreatment::unknown, true, std::nullopt,
         std::nullopt},
        {"a category for a vendor without defaults", true, std::nullopt, false, std::nullopt,
         "Use Hosting for Acme from now on?"},
        {"both", true, VATTreatment::reverseCharge, false, std::nullopt,
         "Use Hosting and reverse charge for Acme from now on?"},
        {"only the treatment", false, VATTreatment::notRecoverable, false, std::nullopt,
         "Use not recoverable for Acme from now on?"},
        {"the treatment is already the default", true, VATTreatment::exempt, true,
         VATTreatment::exempt, std::nullopt},
        {"nothing on the document", false, std::nullopt, false, VATTreatment::exempt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New books for each case, so one case's Acme and its defaults cannot reach the next.
        Books books;
        const auto hosting = category(books, "Hosting");
        const auto acme = vendor(books, "Acme", 1,
                                 c.vendorDefaultCategory ? std::optional(hosting) : std::nullopt,
                                 c.vendorTreatment);
        const auto id = books.add([&](DocumentRecord& d) {
            d.vendorId = acme;
            d.categoryId = c.documentCategory ? std::optional(hosting) : std::nullopt;
            d.vatTreatment = c.documentTreatment;
        });
        const auto offer = edits(books).memoryOffer(id);
        EXPECT_EQ(offer ? std::optional(offer->question()) : std::nullopt, c.question);
    }
}

TEST(MemoryOffer, none_without_a_vendor) {
    Books books;
    const auto hosting = category(books, "Hosting");
    const auto id = books.add([&](DocumentRecord& d) { d.categoryId = hosting; });
    EXPECT_EQ(edits(books).memoryOffer(id), std::nullopt);
    EXPECT_EQ(edits(books).memoryOffer("nobody"), std::nullopt);
    EXPECT_EQ(edits(books).trustOffer(id), std::nullopt);
}

TEST(MemoryOffer, remembering_writes_only_what_was_offered) {
    Books books;
    const auto hosting = category(books, "Hosting");
    const auto travel = category(books, "Travel");
    const auto acme = vendor(books, "Acme", 1, travel, VATTreatment::standard);
    const auto id = books.add([&](DocumentRecord& d) {
        d.vendorId = acme;
        d.categoryId = hosting;
        d.vatTreatment = VATTreatment::exempt;
    });
    auto edit = edits(books);

    // The document's category also differs from the vendor's, but this offer leaves it out, so
    // Travel has to stay.
    edit.remember(Offer{id, "Acme", std::nullopt, VATTreatment::exempt}, now(1));
    auto row = *vendorRow(books, acme);
    EXPECT_EQ(row.defaultCategoryId, travel);
    EXPECT_EQ(row.defaultVatTreatment, VATTreatment::exempt);
    EXPECT_EQ(books.events().back().summary, "Acme remembers: exempt for Acme");

    // The category is the document's, whatever the offer's name says.
    edit.remember(Offer{id, "Acme", "Old name", std::nullopt}, now(2));
    row = *vendorRow(books, acme);
    EXPECT_EQ(row.defaultCategoryId, hosting);
    EXPECT_EQ(row.defaultVatTreatment, VATTreatment::exempt);
    EXPECT_EQ(books.events().back().summary, "Acme remembers: Old name for Acme");
    EXPECT_EQ(books.events().back().documentId, id);

    const auto events = rows(books, "event");
    // Remembering for an unknown document must pass without an event.
    edit.remember(Offer{"nobody", "Acme", "Hosting", std::nullopt}, now(3));
    EXPECT_EQ(rows(books, "event"), events);
}

TEST(MemoryOffer, questions_are_translated) {
    const Offer offer{"d", "Acme", "Hébergement", VATTreatment::reverseCharge};
    Interface::setLocale([] { return std::string("fr"); });
    // The text is made while French is set; the locale is set through a static call and would
    // carry over to later tests, so it is put back before the checks. remembered() therefore
    // answers in English, but the category name, being data, stays as given.
    const auto french = offer.question();
    Interface::setLocale([] { return std::string("en"); });
    EXPECT_EQ(french, "Utiliser Hébergement et autoliquidation pour Acme désormais\u00A0?");
    EXPECT_EQ(offer.remembered(), "Hébergement and reverse charge for Acme");
}

class TrustBooks : public ::testing::Test {
protected:
    // A document of the vendor approved by `approver`, with a typed field or not.
    std::string approved(const std::string& vendorId, bool corrected = false,
                         DocumentRecord::ApprovedBy approver = DocumentRecord::ApprovedBy::user,
                         std::optional<std::string> entity = std::nullopt) {
        const auto id = books.add([&](DocumentRecord& d) {
            d.entityId = entity.value_or(books.entity);
            d.vendorId = vendorId;
            d.docDate = ledger_books::day("2026-10-03");
            d.currency = Currency::eur();
            d.totalMinor = 100;
        });
        // Setting a field before the approval is what makes it count as corrected.
        if (corrected) {
            edits(books).set(id, "doc_number", "N-1", now());
        }
        books.ledger().approve(id, approver, LateChoice::supplement,
                               ledger_books::day("2026-11-20"), now());
        // Returned because trustOffer is asked about one document, the one just approved.
        return id;
    }

    Books books;
};

TEST_F(TrustBooks, the_third_clean_user_approval_brings_the_offer) {
    const auto acme = vendor(books, "Acme", 1);
    approved(acme);
    approved(acme, true);                                     // corrected: not counted
    approved(acme, false, DocumentRecord::ApprovedBy::auto_); // automatic: not counted
    const auto second = approved(acme);
    // Four approvals so far, but only the first and this one count, so the total is 2.
    EXPECT_EQ(edits(books).trustOffer(second), std::nullopt);

    const auto third = approved(acme);
    const auto offer = edits(books).trustOffer(third);
    ASSERT_TRUE(offer);
    EXPECT_EQ(*offer, (Edits::TrustOffer{acme, "Acme", 3}));
    EXPECT_EQ(offer->question(),
              "Acme has been right 3 times. Approve their documents automatically?");

    edits(books).trust(*offer, now(5));
    EXPECT_TRUE(vendorRow(books, acme)->autoApprove);
    const auto event = books.events().back();
    EXPECT_EQ(event.summary, "Acme: approve automatically (after 3 approvals without an edit)");
    // The event belongs to the business, not to a document, since the decision concerns the
    // vendor.
    EXPECT_EQ(event.documentId, std::nullopt);
    EXPECT_EQ(event.entityId, books.entity);
    EXPECT_EQ(edits(books).trustOffer(approved(acme)), std::nullopt); // already trusted
}

TEST_F(TrustBooks, no_offer_after_an_automatic_or_corrected_approval) {
    const auto acme = vendor(books, "Acme", 1);
    for (int i = 0; i < 3; ++i) {
        approved(acme);
    }
    // Three counted approvals already exist, so only the kind of the latest approval holds the
    // offer back.
    EXPECT_EQ(edits(books).trustOffer(approved(acme, true)), std::nullopt);
    EXPECT_EQ(edits(books).trustOffer(approved(acme, false, DocumentRecord::ApprovedBy::auto_)),
              std::nullopt);
    // The corrected and automatic approvals in between do not set the count back to zero.
    EXPECT_TRUE(edits(books).trustOffer(approved(acme)));
}

TEST_F(TrustBooks, a_decline_is_kept_per_business) {
    const auto second = books.addBusiness("Second", Currency::eur(), 1);
    const auto acme = vendor(books, "Acme", 1);
    const auto beta = vendor(books, "Beta", 1);
    // Has the same name in the second business but is a vendor of its own, so declining the first
    // Acme must not silence it.
    const auto other = vendor(books, "Acme", 1, std::nullopt, std::nullopt, second);
    for (int i = 0; i < 3; ++i) {
        approved(acme);
        approved(beta);
        approved(other, false, DocumentRecord::ApprovedBy::user, second);
    }
    const auto offer = *edits(books).trustOffer(approved(acme));
    edits(books).declineTrust(offer, now(1));
    // Declining twice must not list the vendor twice.
    edits(books).declineTrust(offer, now(2));
    edits(books).declineTrust(*edits(books).trustOffer(approved(beta)), now(3));
    EXPECT_EQ(edits(books).trustOffer(approved(acme)), std::nullopt);
    EXPECT_TRUE(
        edits(books).trustOffer(approved(other, false, DocumentRecord::ApprovedBy::user, second)));

    const auto stored = books.value<std::string>(
        "SELECT value_json FROM setting WHERE key = 'review.trust_declined' AND entity_id = ?",
        {books.entity});
    // The stored list is sorted by id and the ids are not known here, so the expected text is
    // built in whichever order applies.
    const auto expected = std::min(acme, beta) == acme ? "[\"" + acme + "\",\"" + beta + "\"]"
                                                       : "[\"" + beta + "\",\"" + acme + "\"]";
    EXPECT_EQ(stored, expected);
    // IS NOT also counts rows whose entity_id is NULL, which a plain inequality would skip, so a
    // decline stored for no business would be caught too.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM setting WHERE key = "
                                        "'review.trust_declined' AND entity_id IS NOT ?",
                                        {books.entity}),
              0);
    EXPECT_FALSE(vendorRow(books, acme)->autoApprove);
}

TEST_F(TrustBooks, an_unreadable_decline_list_counts_as_empty) {
    const auto acme = vendor(books, "Acme", 1);
    books.setting("review.trust_declined", R"({"not":"a list"})");
    // Two approvals here and one in the offer call below make the three that are needed.
    for (int i = 0; i < 2; ++i) {
        approved(acme);
    }
    const auto offer = edits(books).trustOffer(approved(acme));
    ASSERT_TRUE(offer);
    edits(books).declineTrust(*offer, now());
    // The decline replaces the unreadable value with a list that holds just this vendor.
    EXPECT_EQ(books.read([&](Connection& connection) {
        return Edits::declinedTrust(books.entity, connection);
    }),
              std::set<std::string>{acme});
}

} // namespace vendor_memory_test
} // namespace rz

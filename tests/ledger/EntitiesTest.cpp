/*
 * Checks how a document passes from one business to another, and how the same document is found in
 * other businesses. One still in review moves itself and keeps its id, while an approved one stays
 * behind as a void and a copy goes to review in the target. Category and vendor are replaced by
 * the target's own, and amounts converted into the old base currency are dropped. The fixture
 * gives every test two businesses with different base currencies, and the tests read the results
 * back from the store.
 */
#include "ledger/Entities.h"

#include "EditBooks.h"
#include "records/DocumentIndex.h"

#include <gtest/gtest.h>
#include <regex>

namespace rz {
namespace entities_test {

using edit_books::approve;
using edit_books::category;
using edit_books::extractedField;
using edit_books::history;
using edit_books::rate;
using edit_books::rows;
using edit_books::vendor;
using edit_books::vendorRow;
using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using Status = DocumentRecord::Status;

// Catches only failures of Entities; any other exception passes through and fails the test. If the
// call throws nothing, the runtime_error does the same, so a move that wrongly succeeds cannot go
// unnoticed.
Entities::Failure failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Entities::Failure& failure) {
        return failure;
    }
    throw std::runtime_error("expected an entities failure");
}

// The first business is the one Books comes with, Atelier Nord, which keeps euros. The second
// keeps dirhams, so each move between them also changes the base currency.
class TwoBusinesses : public ::testing::Test {
protected:
    TwoBusinesses() : second(books.addBusiness("Maison Sud", Currency::mad(), 1)) {}

    Entities entities() { return Entities(books.store()); }

    // A dollar invoice of the first business with its vendor and category.
    std::string dollarInvoice(const std::string& vendorId, const std::string& categoryId) {
        // A euro rate for the invoice's own date, without which the dollar invoice could not be
        // approved in the test that does so.
        rate(books, Currency::usd(), Currency::eur(), "2026-10-03", "0.9");
        return books.add(
            [&](DocumentRecord& d) {
                d.docDate = day("2026-10-03");
                d.docNumber = "F-77";
                d.vendorId = vendorId;
                d.categoryId = categoryId;
                d.vatTreatment = VATTreatment::standard;
                d.notes = "keep";
                d.reviewReasonsJson = R"([{"code":"LOW_CONFIDENCE","text":"x"}])";
                d.setAmounts(Money{1000, Currency::usd()}, Money{200, Currency::usd()},
                             Money{1200, Currency::usd()});
            },
            DocumentRecord::Kind::invoice);
    }

    // Must stay declared before second, whose initializer calls addBusiness on it.
    Books books;
    std::string second;
};

TEST_F(TwoBusinesses, a_document_in_review_moves_itself_with_its_history) {
    // The two hosting categories differ only in case and must still be matched by name. "Other" is
    // there so that the target has a wrong one to choose.
    const auto hosting = category(books, "Hosting");
    category(books, "Other", second);
    const auto targetHosting = category(books, "hosting", second);
    const auto acme = vendor(books, "Acme Cloud", 4);
    books.sql("UPDATE vendor SET vat_number = 'FR123' WHERE id = ?", {acme});
    const auto id = dollarInvoice(acme, hosting);
    // The invoice stays in review, so its conversion is written by hand: 1200 at 0.9 makes 1080.
    // The move has to clear all of it.
    books.sql("UPDATE document SET base_currency = 'EUR', rate_to_base = '0.9', rate_source = "
              "'ecb', rate_date = '2026-10-03', total_base_minor = 1080 WHERE id = ?",
              {id});
    // The id is kept to show later that the field row itself stayed with the document and was not
    // copied.
    const auto typed = extractedField(books, id, "total", "12.00", 1200);
    books.sql("INSERT INTO line_item (id, document_id, position, description) VALUES "
              "('l1', ?, 1, 'Server')",
              {id});

    // The same id comes back because nothing was booked yet, so no void has to remain in the first
    // business.
    EXPECT_EQ(entities().move(id, second, now(40)), id);
    const auto moved = books.document(id);
    EXPECT_EQ(moved.entityId, second);
    EXPECT_EQ(moved.status, Status::needsReview);
    EXPECT_EQ(moved.categoryId, targetHosting);
    // The old rate led to euros and means nothing in dirhams, so rate, source, date and converted
    // total are emptied. The amounts in the invoice's own currency stay.
    EXPECT_EQ(moved.baseCurrency, Currency::mad());
    EXPECT_EQ(moved.rateToBase, std::nullopt);
    EXPECT_EQ(moved.rateSource, std::nullopt);
    EXPECT_EQ(moved.rateDate, std::nullopt);
    EXPECT_EQ(moved.totalBaseMinor, std::nullopt);
    EXPECT_EQ(moved.totalMinor, 1200);
    EXPECT_EQ(moved.currency, Currency::usd());
    EXPECT_EQ(moved.docNumber, "F-77");
    EXPECT_EQ(moved.notes, "keep");
    EXPECT_EQ(moved.vatTreatment, VATTreatment::standard);
    // The document is still in review, so its open reasons go with it.
    EXPECT_EQ(moved.reviewReasonsJson, R"([{"code":"LOW_CONFIDENCE","text":"x"}])");
    EXPECT_EQ(moved.updatedAt, now(40));
    EXPECT_EQ(history(books, id, "total").front().id, typed);
    EXPECT_EQ(books.value<std::string>("SELECT document_id FROM line_item"), id);

    // The vendor is the target's own, made there with the same facts.
    const auto target = *vendorRow(books, *moved.vendorId);
    EXPECT_NE(target.id, acme);
    EXPECT_EQ(target.entityId, second);
    EXPECT_EQ(target.name, "Acme Cloud");
    EXPECT_EQ(target.vatNumber, "FR123");
    EXPECT_EQ(target.country, "FR");
    // The new vendor starts its own record: seen first and last at the time of the move, with a
    // count of 0, although the original was created with 4. The move itself is not counted as a
    // sighting.
    EXPECT_EQ(target.firstSeen, now(40));
    EXPECT_EQ(target.lastSeen, now(40));
    EXPECT_EQ(target.seenCount, 0);
    EXPECT_EQ(target.defaultCategoryId, std::nullopt);

    const auto events = books.events();
    // Each business gets its own event: the first records the departure, the second the arrival.
    EXPECT_EQ(events[events.size() - 2].summary, "Moved to Maison Sud");
    EXPECT_EQ(events[events.size() - 2].entityId, books.entity);
    EXPECT_EQ(events.back().summary, "Moved here from Atelier Nord");
    EXPECT_EQ(events.back().entityId, second);
    EXPECT_EQ(events.back().kind, EventRecord::Kind::movedEntity);

    // A second document of the vendor finds the vendor made by the first.
    const auto again = dollarInvoice(acme, hosting);
    // Taken after the second invoice is created and before it moves, so any vendor added by the
    // move would show.
    const auto vendors = rows(books, "vendor");
    entities().move(again, second, now(50));
    EXPECT_EQ(books.document(again).vendorId, target.id);
    EXPECT_EQ(rows(books, "vendor"), vendors);
}

TEST_F(TwoBusinesses, an_approved_document_leaves_a_void_and_moves_as_a_copy) {
    const auto hosting = category(books, "Hosting");
    const auto acme = vendor(books, "Acme", 4);
    const auto id = dollarInvoice(acme, hosting);
    extractedField(books, id, "doc_number", "F-7");
    // Gives the number an old and a current value. Only the current F-77 may reach the copy, where
    // it is the single entry of its history.
    Edits(books.store()).set(id, "doc_number", "F-77", now(1));
    books.write([&](Connection& connection) {
        DocumentIndex::write(
            connection, id,
            {"Acme", std::nullopt, "F-77", std::nullopt, "serveur dédié", std::nullopt});
    });
    const auto approval = approve(books, id);

    const auto copyId = entities().move(id, second, now(40));
    // A new id, because the approved entry has to stay in the first business with its ledger
    // number, as a void.
    EXPECT_NE(copyId, id);
    const auto left = books.document(id);
    EXPECT_EQ(left.status, Status::rejected);
    EXPECT_EQ(left.ledgerNo, approval.ledgerNo);
    EXPECT_EQ(left.entityId, books.entity);
    EXPECT_EQ(left.updatedAt, now(40));
    EXPECT_TRUE(left.isVoid());

    const auto copy = books.document(copyId);
    EXPECT_EQ(copy.entityId, second);
    // Unlike a move to another date, the copy is not approved. It has no number, period or
    // approval time until someone approves it in the second business.
    EXPECT_EQ(copy.status, Status::needsReview);
    EXPECT_EQ(copy.ledgerNo, std::nullopt);
    EXPECT_EQ(copy.periodId, std::nullopt);
    EXPECT_EQ(copy.approvedAt, std::nullopt);
    EXPECT_EQ(copy.createdAt, now(40));
    EXPECT_EQ(copy.categoryId, std::nullopt); // the target has no such category
    EXPECT_EQ(copy.totalBaseMinor, std::nullopt);
    const auto numbers = history(books, copyId, "doc_number");
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].valueText, "F-77");
    EXPECT_TRUE(std::regex_match(numbers[0].id, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(books.value<std::string>("SELECT group_concat(document_id) FROM document_fts WHERE "
                                       "document_fts MATCH 'serveur' ORDER BY rowid"),
              id + "," + copyId);

    const auto events = books.events();
    // The departure event also names the number that is now void, and it belongs to the original
    // document; the arrival event belongs to the copy.
    EXPECT_EQ(events[events.size() - 2].summary,
              "Moved to Maison Sud; " + approval.ledgerNo + " is void here");
    EXPECT_EQ(events[events.size() - 2].documentId, id);
    EXPECT_EQ(events.back().documentId, copyId);
}

TEST_F(TwoBusinesses, refusals_change_nothing) {
    // A business marked as deleted, whose row still exists. As a target it must be refused just
    // like an unknown id.
    const auto third = books.addBusiness("Gone", Currency::eur(), 1);
    books.sql("UPDATE entity SET deleted_at = '2026-10-01T00:00:00Z' WHERE id = ?", {third});
    const auto inReview = books.receipt("2026-10-03", 100);
    const auto frozen = books.receipt("2026-10-04", 100);
    approve(books, frozen);
    // The flag is set only after approval, and October stays open, so this case tests the flag
    // alone.
    books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {frozen});
    // Dated in September so that closing its period leaves October, with the frozen receipt,
    // untouched. It is approved first, since the approval gives it the period that is then closed.
    const auto inClosed = books.receipt("2026-09-04", 100);
    approve(books, inClosed);
    books.sql("UPDATE period SET status = 'closed' WHERE id = ?",
              {*books.document(inClosed).periodId});

    const struct {
        std::string document;
        std::string target;
        Entities::Failure expected;
    } cases[] = {
        {inReview, books.entity, Entities::Failure::sameBusiness()},
        {"nobody", second, Entities::Failure::notFound()},
        {inReview, "no-business", Entities::Failure::notFound()},
        {inReview, third, Entities::Failure::notFound()},
        {frozen, second, Entities::Failure::closed("October 2026", "Atelier Nord")},
        {inClosed, second, Entities::Failure::closed("September 2026", "Atelier Nord")},
    };
    // All cases share the same books, as no refusal may change them. One comparison after the loop
    // therefore covers them all.
    const auto documents = rows(books, "document");
    const auto events = rows(books, "event");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document + " to " + c.target);
        EXPECT_EQ(failureOf([&] { entities().move(c.document, c.target, now()); }), c.expected);
    }
    EXPECT_EQ(rows(books, "document"), documents);
    EXPECT_EQ(rows(books, "event"), events);
    EXPECT_EQ(books.document(inReview).entityId, books.entity);
    EXPECT_EQ(books.document(inClosed).status, Status::approved);
}

TEST_F(TwoBusinesses, the_same_document_elsewhere) {
    const auto third = books.addBusiness("Gone", Currency::eur(), 1);
    books.sql("UPDATE entity SET deleted_at = '2026-10-01T00:00:00Z' WHERE id = ?", {third});
    const auto acme = vendor(books, "Acme", 1);
    // Vendors belong to one business, so the same firm has a different id in each. The match has
    // to go by name, ignoring case.
    const auto acmeThere = vendor(books, "ACME", 1, std::nullopt, std::nullopt, second);
    const auto betaThere = vendor(books, "Beta", 1, std::nullopt, std::nullopt, second);
    // Raised for each document, so creation times differ and rise in the order of the calls below.
    // The expected list is in that same order.
    int minute = 0;
    const auto document = [&](const std::string& entity, std::optional<std::string> vendorId,
                              std::optional<std::string> number,
                              std::optional<std::string> sha = std::nullopt,
                              std::optional<std::string> counterparty = std::nullopt) {
        return books.add([&](DocumentRecord& d) {
            d.entityId = entity;
            d.vendorId = vendorId;
            d.docNumber = number;
            d.originalSha256 = sha;
            d.counterpartyName = counterparty;
            d.currency = Currency::eur();
            d.totalMinor = 1200;
            d.createdAt = now(++minute);
        });
    };
    // The spaces belong to the test: " F-12 " must match "f-12" and "F-12 ", so numbers are
    // compared trimmed and without regard to case.
    const auto mine = document(books.entity, acme, " F-12 ", "hash-1");
    const auto sameNumber = document(second, acmeThere, "f-12");
    // Has no vendor at all; the counterparty's name stands in for it in the match.
    const auto byCounterparty = document(second, std::nullopt, "F-12 ", std::nullopt, "acme");
    // Same number and total but another vendor, so it must not be found.
    const auto otherVendor = document(second, betaThere, "F-12");
    // Vendor and number both differ, yet the equal file hash is enough by itself.
    const auto sameFile = document(second, betaThere, "X-1", "hash-1");
    const auto otherTotal = document(second, acmeThere, "F-12");
    // The helper gives every document a total of 1200, so this one is changed afterwards. Same
    // vendor and number with a different total is no match.
    books.sql("UPDATE document SET total_minor = 1300 WHERE id = ?", {otherTotal});
    const auto rejected = document(second, acmeThere, "F-12");
    books.sql("UPDATE document SET status = 'rejected' WHERE id = ?", {rejected});
    const auto deleted = document(second, acmeThere, "F-12");
    books.sql("UPDATE document SET deleted_at = '2026-10-01T00:00:00Z' WHERE id = ?", {deleted});
    // Would match by its hash, but its business is deleted.
    document(third, std::nullopt, "F-12", "hash-1");
    document(books.entity, acme, "F-12", "hash-1"); // the same business is not elsewhere

    const auto found = Entities(books.store()).alsoIn(mine);
    const auto entry = [&](const std::string& id, bool file) {
        // The last value tells why a document was found: true for the same file, false for the
        // same number, vendor and total.
        return Entities::AlsoIn{"Maison Sud", second, id, std::nullopt, Status::needsReview, file};
    };
    EXPECT_EQ(found,
              (std::vector<Entities::AlsoIn>{entry(sameNumber, false), entry(byCounterparty, false),
                                             entry(sameFile, true)}));
    (void)otherVendor;

    // Without hash and number, or with a number of spaces only, nothing matches.
    const auto bare = document(books.entity, acme, std::nullopt);
    const auto blank = document(books.entity, acme, "   ");
    EXPECT_TRUE(Entities(books.store()).alsoIn(bare).empty());
    EXPECT_TRUE(Entities(books.store()).alsoIn(blank).empty());
    // An unknown id gives an empty list, where move reports a failure.
    EXPECT_TRUE(Entities(books.store()).alsoIn("nobody").empty());
}

} // namespace entities_test
} // namespace rz

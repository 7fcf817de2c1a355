/*
 * Checks what a merged document could give its survivor and how a document's origins are written
 * as lines. Cases put documents, field rows and origin rows into a fresh DuplicateBooks, then
 * compare the whole vector that offers() or origins() returns, so order, labels and percents count
 * as much as content. Nothing is merged here: the one origin that came from another document is
 * moved by SQL.
 */
#include "DuplicateBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace duplicate_offers_test {

using duplicate_books::day;
using duplicate_books::DuplicateBooks;
using duplicate_books::failureOf;
using duplicate_books::LocalTimeZone;
using Offer = Duplicates::Offer;
using Origin = Duplicates::Origin;

// An offer needs a value on the merged side that differs from the survivor's. If the survivor
// holds one too, the merged side's whole percent must be higher, with a missing field row standing
// at 0: 0.004 comes to 0 and offers nothing, while 0.01 comes to 1 and does.
TEST(DuplicateOffers, offer_a_value_the_survivor_lacks_or_holds_with_less_confidence) {
    const struct {
        const char* name;
        std::optional<std::string> mine;
        std::optional<double> myConfidence;
        std::optional<std::string> theirs;
        std::optional<double> theirConfidence;
        // Empty means no offer is expected, whereas 0 means an offer with no confidence behind it.
        std::optional<std::int64_t> offeredPercent;
    } cases[] = {
        {"survivor has none", std::nullopt, std::nullopt, "F-2", 0.1, 10},
        {"no percent behind it", std::nullopt, std::nullopt, "F-2", std::nullopt, 0},
        {"more sure already", "F-1", 0.95, "F-2", 0.80, std::nullopt},
        {"less sure", "F-1", 0.60, "F-2", 0.80, 80},
        {"equally sure", "F-1", 0.80, "F-2", 0.80, std::nullopt},
        {"the same value", "F-2", 0.10, "F-2", 0.99, std::nullopt},
        {"nothing to offer", "F-1", 0.10, std::nullopt, 0.99, std::nullopt},
        {"no row against a percent of 0", "F-1", std::nullopt, "F-2", 0.004, std::nullopt},
        {"no row against a percent of 1", "F-1", std::nullopt, "F-2", 0.01, 1},
    };
    for (const auto& c : cases) {
        DuplicateBooks books;
        const auto survivor = books.document([&](DocumentRecord& d) { d.docNumber = c.mine; });
        const auto merged = books.document([&](DocumentRecord& d) { d.docNumber = c.theirs; });
        // Without a confidence no row is written at all, which keeps "no row" apart from a row
        // that holds 0.
        if (c.myConfidence) {
            books.field(survivor, "doc_number", *c.myConfidence);
        }
        if (c.theirConfidence) {
            // An older, superseded row does not count; of two current rows
            // the higher does.
            books.field(merged, "doc_number", 1.0);
            // This has to run before the next two rows are added, or they would be superseded as
            // well. If the 1.0 row counted, "more sure already" would see 100 against 95 and make
            // an offer.
            books.sql("UPDATE field SET superseded_by = id WHERE document_id = ?", {merged});
            books.field(merged, "doc_number", *c.theirConfidence);
            // Half the confidence goes in last, so taking the newest row instead of the highest
            // fails: in "less sure", 40 would lose to the survivor's 60 and the offer of 80 would
            // vanish.
            books.field(merged, "doc_number", *c.theirConfidence / 2);
        }
        const auto offers = books.duplicates().offers(survivor, merged);
        if (c.offeredPercent) {
            EXPECT_EQ(offers,
                      (std::vector<Offer>{{"doc_number", "Number", *c.theirs, *c.offeredPercent}}))
                << c.name;
        } else {
            EXPECT_TRUE(offers.empty()) << c.name;
        }
    }
}

TEST(DuplicateOffers, offer_amounts_only_in_the_same_currency_and_nothing_to_a_settled_survivor) {
    DuplicateBooks books;
    // Both shapes hold the same VAT amount and treatment, so what full() has over lacking() is the
    // two dates, the net and the total.
    const auto full = [](std::optional<Currency> currency) {
        return [=](DocumentRecord& d) {
            d.docDate = day("2026-10-15");
            d.dueDate = day("2026-11-15");
            d.currency = currency;
            d.netMinor = 1000;
            d.vatMinor = 200;
            d.totalMinor = 1200;
            d.vatTreatment = VATTreatment::standard;
        };
    };
    const auto lacking = [](std::optional<Currency> currency) {
        return [=](DocumentRecord& d) {
            d.currency = currency;
            d.vatMinor = 200;
            d.vatTreatment = VATTreatment::standard;
        };
    };
    const auto survivor = books.document(lacking(Currency::eur()));
    const auto euros = books.document(full(Currency::eur()));
    const auto dirhams = books.document(full(Currency::mad()));
    auto duplicates = books.duplicates();
    // The percents are 0 because no field rows are written in this test. Day, month and year are
    // joined by no-break spaces, and the dates come before the amounts.
    const std::vector<Offer> dates{
        {"doc_date", "Date", "15\u00A0Oct\u00A02026", 0},
        {"due_date", "Due", "15\u00A0Nov\u00A02026", 0},
    };
    auto withAmounts = dates;
    withAmounts.push_back({"total", "Total", "€12.00", 0});
    withAmounts.push_back({"net", "Net", "€10.00", 0});
    EXPECT_EQ(duplicates.offers(survivor, euros), withAmounts);
    // A dirham amount placed under the survivor's euros would change its worth, so the amounts
    // drop out while the dates, which need no currency, stay.
    EXPECT_EQ(duplicates.offers(survivor, dirhams), dates);

    // Neither has a currency: amounts without one have no text to offer.
    const auto bare = books.document(lacking(std::nullopt));
    const auto bareFull = books.document(full(std::nullopt));
    EXPECT_EQ(duplicates.offers(bare, bareFull), dates);

    // A survivor already booked, or frozen, takes nothing.
    books.approve(euros);
    EXPECT_EQ(duplicates.offers(euros, dirhams), std::vector<Offer>{});
    books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {survivor});
    // The same call returned two dates above, so the empty list comes from the frozen flag.
    EXPECT_EQ(duplicates.offers(survivor, dirhams), std::vector<Offer>{});
    EXPECT_EQ(failureOf([&] { duplicates.offers(survivor, "gone"); }),
              Duplicates::Failure::notFound());
    EXPECT_EQ(failureOf([&] { duplicates.offers("gone", survivor); }),
              Duplicates::Failure::notFound());
}

TEST(DuplicateOffers, origins_read_as_lines_in_their_order) {
    // Pins the local zone for the expected times: Paris is one hour ahead of UTC on these days, so
    // 13:07Z reads as 14:07.
    const LocalTimeZone paris("Europe/Paris");
    DuplicateBooks books;
    const auto document = books.document([](DocumentRecord&) {});
    const auto earlier = books.document([](DocumentRecord&) {});
    const auto invoices = books.message("Invoice October", "Work mail");
    const auto unnamed = books.message(std::nullopt, "Personal");
    // Stored in an order that is none of the expected one.
    books.origin(document, "folder", "2026-11-05T10:00:00Z", false, "/scans/in/scan 12.pdf");
    books.origin(document, "attachment", "2026-11-01T10:00:00Z", true, std::nullopt, invoices);
    books.origin(document, "iphone", "2026-11-03T13:07:00Z", false, std::nullopt, std::nullopt,
                 "2026-11-03T13:07:00Z");
    books.origin(document, "email_body", "2026-11-04T10:00:00Z", false, std::nullopt, unnamed);
    books.origin(document, "manual", "2026-11-06T10:00:00Z", false, "/Users/me/Desktop/bill.pdf");
    books.origin(document, "issued", "2026-11-07T10:00:00Z", false);
    books.origin(document, "attachment", "not a time", false);
    books.origin(document, "folder", "2026-11-09T10:00:00Z", false);
    // The primary origin of a document merged into this one, received earlier.
    books.origin(earlier, "iphone", "2026-10-31T08:00:00Z", true, std::nullopt, std::nullopt,
                 std::nullopt, "Pixel");
    // Moves the row as a merge does: it gets a new document, and its former owner goes into
    // merged_from.
    books.sql("UPDATE document_origin SET document_id = ?, merged_from = ? WHERE document_id = ?",
              {document, earlier, earlier});

    // The moved origin was stored as primary but reads as not primary here. Folder lines give the
    // full path, lines for files added by hand just the file name. The unreadable instant sorts
    // last, although its line shows 2 Nov.
    const std::vector<Origin> expected{
        {"Pixel · 31\u00A0Oct 09:00", false, earlier},
        {"Work mail · “Invoice October” · 1\u00A0Nov", true, std::nullopt},
        {"Phone · 3\u00A0Nov 14:07", false, std::nullopt},
        {"Personal · 4\u00A0Nov", false, std::nullopt},
        {"Folder /scans/in/scan 12.pdf", false, std::nullopt},
        {"Added by hand · bill.pdf", false, std::nullopt},
        {"Issued · 7\u00A0Nov", false, std::nullopt},
        {"Folder ", false, std::nullopt},
        // No readable instant: the document's own arrival (2 Nov).
        {"Email · 2\u00A0Nov", false, std::nullopt},
    };
    EXPECT_EQ(books.duplicates().origins(document), expected);
    // An unknown document gives an empty list, where offers() fails with notFound.
    EXPECT_EQ(books.duplicates().origins("gone"), std::vector<Origin>{});
}

} // namespace duplicate_offers_test
} // namespace rz

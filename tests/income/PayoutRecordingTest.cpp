/*
 * Checks how payout documents become payout records, and how much of a payout's gross is left once
 * invoices are matched to it. Each test builds its own books, adds documents and whatever text or
 * file they are read from, and then asks Income for the result. That material has to be in place
 * before the first recording, because a document that already has payouts gets its stored rows
 * back. Amounts are compared in minor units, so 48.25 is 4825.
 */
#include "income/PayoutBooks.h"
#include "ocr/TextDocument.h"
#include "records/VendorRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace payout_recording_test {

using payout_books::Books;
using payout_books::day;
using payout_books::now;
using payout_books::StoredBooks;

// A payout document of the business shaped by `shape`.
std::string payoutDocument(Books& books, const std::function<void(DocumentRecord&)>& shape) {
    // The kind decides whether anything is recorded: the receipt at the end of the second test
    // gives no payout.
    return books.add(shape, DocumentRecord::Kind::payout);
}

TEST(PayoutRecording, an_export_gives_one_payout_per_line_once) {
    StoredBooks stored;
    Books& books = stored.books;
    const std::string path = "originals/2026/export.csv";
    stored.writeFile(path, "Date,Type,Currency,Gross,Fee,Net,Transaction ID,Name\n"
                           "2026-10-03,Payment,EUR,50.00,-1.75,48.25,A1,Atelier Sud\n"
                           "2026-10-01,Payment Refund,,-20.00,0.00,-20.00,A2,\n");
    const auto id = payoutDocument(books, [&](DocumentRecord& d) {
        d.mime = "text/csv";
        d.originalPath = path;
        // This date differs from both line dates, so the periods checked below can be seen to come
        // from the lines.
        d.docDate = day("2026-10-31");
        d.currency = Currency::usd();
    });
    Income income(books.store());
    const auto recorded = income.recordPayouts(id, now());
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].provider, PayoutRecord::Provider::paypal);
    EXPECT_EQ(recorded[0].documentId, id);
    EXPECT_EQ(recorded[0].periodFrom, day("2026-10-03"));
    EXPECT_EQ(recorded[0].periodTo, day("2026-10-03"));
    EXPECT_EQ(recorded[0].grossMinor, 5000);
    // The export writes the fee as -1.75 and the record holds it as a positive cost: 5000 - 175 =
    // 4825.
    EXPECT_EQ(recorded[0].feesMinor, 175);
    EXPECT_EQ(recorded[0].netMinor, 4825);
    EXPECT_EQ(recorded[0].currency, Currency::eur());
    EXPECT_EQ(recorded[0].reference, "Atelier Sud");
    // A line without currency takes the document's; without reference, none.
    EXPECT_EQ(recorded[1].currency, Currency::usd());
    EXPECT_EQ(recorded[1].reference, std::nullopt);
    EXPECT_EQ(recorded[1].netMinor, -2000);

    // Once recorded, the rows come back by their last day, whatever changed.
    books.sql("UPDATE document SET doc_date = '2027-01-01' WHERE id = ?", {id});
    const auto again = income.recordPayouts(id, now(5));
    // The line of 1 October now precedes the line of 3 October, the reverse of the file order
    // returned by the first call.
    EXPECT_EQ(again, (std::vector{recorded[1], recorded[0]}));
    // The single form gives the first row of that same ordered list.
    EXPECT_EQ(income.recordPayout(id, now(6)), recorded[1]);
    // Three recordings of one document still leave two rows in the table.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM payout"), 2);
}

TEST(PayoutRecording, a_statement_is_read_from_its_text_model_else_its_search_text) {
    StoredBooks stored;
    Books& books = stored.books;
    const auto vendor =
        VendorRecord::create("vendor-stripe", books.entity, "Stripe Payments Europe", std::nullopt,
                             std::nullopt, std::nullopt);
    // The document carries just the vendor's id, so the vendor must be stored before recording for
    // its name to decide the provider.
    books.write([&](Connection& connection) { Record::insert(connection, vendor); });
    const auto modelled = payoutDocument(books, [&](DocumentRecord& d) {
        d.vendorId = vendor.id;
        d.serviceFrom = day("2026-10-01");
        d.serviceTo = day("2026-10-15");
        d.currency = Currency::eur();
        // A decoy: fees come out as 130, which shows that rows found in the text win over the
        // document's total.
        d.totalMinor = 999;
    });
    // Label and amount are separate lines of the text model: rows join them.
    TextDocument text;
    TextPage page;
    TextBlock block;
    // Each label shares its y with its amount, while rows are 20 points apart and 10 high, so
    // neighbouring rows don't overlap.
    for (const auto& [label, amount, y] : {std::tuple{"Gross volume", "9.00", 700.0},
                                           {"Fees", "0.30", 680.0},
                                           {"Refunds", "1.00", 660.0},
                                           {"Net payout", "7.70", 640.0}}) {
        block.lines.push_back(TextLine{label, 1, Box{50, y, 80, 10}, {}});
        block.lines.push_back(TextLine{amount, 1, Box{400, y, 30, 10}, {}});
    }
    page.blocks = {block};
    text.pages = {page};
    // The text model is found by the document's id in this path.
    stored.writeFile("derived/" + modelled + "/text.json", text.json());
    // This search text holds no amounts, so the figures below must come from the model.
    payout_books::index(books, modelled, "something else entirely");

    Income income(books.store());
    const auto statement = income.recordPayout(modelled, now());
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->provider, PayoutRecord::Provider::stripe); // from the vendor's name
    EXPECT_EQ(statement->grossMinor, 900);
    EXPECT_EQ(statement->feesMinor, 130); // fees and refunds
    EXPECT_EQ(statement->netMinor, 770);
    // A service period takes precedence here; the cases further down set none and start on the
    // document's date.
    EXPECT_EQ(statement->periodFrom, day("2026-10-01"));
    EXPECT_EQ(statement->periodTo, day("2026-10-15"));
    EXPECT_EQ(statement->reference, std::nullopt);

    struct Case {
        const char* text;
        std::optional<std::int64_t> gross, fees, net;
        PayoutRecord::Provider provider;
    };
    // These documents are given no vendor, so the provider comes from words in the text. Amounts
    // that are present are not reconciled: in the first case 100.00 less 90.00 is 10.00, yet the
    // fees stay at 9.99. In the second, 97.00 + 2.00 + 1.00 gives the gross of 100.00.
    const Case cases[] = {
        // No fees row: the document's total; the refunds are then not added.
        {"BANQUE Populaire\nGross 100.00\nRefunds 5.00\nNet 90.00", 10000, 999, 9000,
         PayoutRecord::Provider::bank},
        // No gross: net plus fees and refunds.
        {"Paypal\nFees 2.00\nRefunds 1.00\nNet 97.00", 10000, 300, 9700,
         PayoutRecord::Provider::paypal},
        // Only gross and fees: the net is the rest.
        {"Gross 50.00\nFrais 1.50", 5000, 150, 4850, PayoutRecord::Provider::other},
        // A CSV that is not an export falls back on the text too.
        {"", std::nullopt, 999, std::nullopt, PayoutRecord::Provider::other},
    };
    for (const auto& c : cases) {
        // A new document for each case, since a recorded one would return its earlier rows.
        const auto id = payoutDocument(books, [&](DocumentRecord& d) {
            d.docDate = day("2026-10-20");
            d.currency = Currency::eur();
            d.totalMinor = 999;
            d.mime = "text/csv";
            // No file is written at this path, which forces the fall back on the indexed text.
            d.originalPath = "originals/2026/missing.csv";
        });
        payout_books::index(books, id, c.text);
        const auto recorded = income.recordPayout(id, now());
        ASSERT_TRUE(recorded) << c.text;
        EXPECT_EQ(recorded->grossMinor, c.gross) << c.text;
        EXPECT_EQ(recorded->feesMinor, c.fees) << c.text;
        EXPECT_EQ(recorded->netMinor, c.net) << c.text;
        EXPECT_EQ(recorded->provider, c.provider) << c.text;
        EXPECT_EQ(recorded->periodFrom, day("2026-10-20"));
    }

    // An unknown id gives an empty list, not an exception.
    EXPECT_TRUE(income.recordPayouts("no-such-document", now()).empty());
    const auto receipt = books.receipt("2026-10-02", 100);
    EXPECT_FALSE(income.recordPayout(receipt, now()));
}

TEST(PayoutRecording, the_unmatched_gross_is_the_gross_less_its_matches) {
    Books books;
    const auto paying = payout_books::payout(books, 10000);
    const auto without = payout_books::payout(books, std::nullopt);
    const auto a = payout_books::invoice(books, "F-1", payout_books::eur(7000));
    const auto b = payout_books::invoice(books, "F-2", payout_books::eur(7000));
    // The matches are read from the database on every call, so the same payout object gives a new
    // rest after matches are inserted.
    const auto rest = [&](const PayoutRecord& payout) {
        return books.read(
            [&](Connection& connection) { return Income::unmatchedGross(payout, connection); });
    };
    EXPECT_EQ(rest(paying), 10000);
    // An unknown gross stays unknown; it isn't treated as zero.
    EXPECT_EQ(rest(without), std::nullopt);
    books.write([&](Connection& connection) {
        Record::insert(connection, PayoutMatchRecord{paying.id, a.id, 7000, 7000, Currency::eur(),
                                                     std::nullopt});
        Record::insert(connection, PayoutMatchRecord{paying.id, b.id, 5000, 5000, Currency::eur(),
                                                     std::nullopt});
    });
    // 10000 - 7000 - 5000 = -2000: matches beyond the gross show as a negative rest and are not
    // cut off at zero.
    EXPECT_EQ(rest(paying), -2000);
}

} // namespace payout_recording_test
} // namespace rz

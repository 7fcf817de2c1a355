/*
 * Checks the sheets that Snapshot::workbook() builds: which ones exist, how text becomes typed
 * cells, and how documents add up in the totals. The data takes two separate routes. The ledger
 * sheet is filled from the rows passed in, while the totals, currencies and rates come from the
 * snapshot's own documents. That is why a test can pass rows that match no document, or no rows at
 * all, and still check the other sheets.
 */
#include "export/Snapshot.h"

#include <gtest/gtest.h>

namespace rz {
namespace workbook_test {

using Cell = XLSXSheet::Cell;
using Kind = DocumentRecord::Kind;
using Status = DocumentRecord::Status;

// For real dates only. The impossible 2024-02-30 used below goes into a row as plain text and must
// not pass through here.
LocalDate day(const char* iso) {
    return *LocalDate::fromIso(iso);
}

Snapshot snapshot() {
    const auto period =
        PeriodRecord::create("p1", "e1", PeriodRecord::Kind::month, day("2026-10-01"),
                             day("2026-10-31"), PeriodRecord::Status::open, 0, 0);
    return Snapshot{.entity = EntityRecord::create("e1", "Atelier", std::nullopt, "FR",
                                                   Currency::eur(), std::nullopt, 1, std::nullopt,
                                                   std::nullopt, Instant{}),
                    .period = period,
                    .periods = {period}};
}

// Net equals total, VAT is zero and the treatment is exempt, so a document adds no VAT, decided or
// undecided, until a test changes these fields. The base amounts repeat the same number for any
// currency: 1000 in USD also counts as 10.00 EUR.
DocumentRecord document(std::string id, Kind kind, Status status, std::int64_t total,
                        Currency currency = Currency::eur()) {
    auto d = DocumentRecord::create(std::move(id), "e1", kind, DocumentRecord::OriginKind::folder,
                                    Instant{}, Instant{});
    d.status = status;
    d.periodId = "p1";
    d.ledgerNo = "2026-10-0001";
    d.currency = currency;
    d.totalMinor = total;
    d.netMinor = total;
    d.vatMinor = 0;
    d.baseCurrency = Currency::eur();
    d.totalBaseMinor = total;
    d.netBaseMinor = total;
    d.vatBaseMinor = 0;
    d.vatTreatment = VATTreatment::exempt;
    return d;
}

// Keeps the order of the sheets, so comparing the result checks their positions too. The tests
// rely on this when they pick sheets by index.
std::vector<std::string> sheetNames(const std::vector<XLSXSheet>& sheets) {
    std::vector<std::string> names;
    for (const auto& s : sheets) {
        names.push_back(s.name);
    }
    return names;
}

TEST(Workbook, empty_scope_still_has_five_sheets_and_the_fixed_totals) {
    const auto sheets = snapshot().workbook({});
    EXPECT_EQ(sheetNames(sheets), (std::vector<std::string>{"Ledger", "Totals", "Currencies",
                                                            "Rates", "Issued invoices"}));
    EXPECT_EQ(sheets[0].headers.size(), 35u);
    EXPECT_EQ(sheets[0].widths[0], 13);
    EXPECT_TRUE(sheets[0].rows.empty());
    const auto& totals = sheets[1];
    EXPECT_EQ(totals.widths, (std::vector<double>{12, 34, 16, 11, 14, 14, 22, 14}));
    // These rows are present even without documents, and the checked amounts are a written 0.00,
    // not empty cells.
    ASSERT_EQ(totals.rows.size(), 7u);
    EXPECT_EQ(totals.rows[2][1], Cell::text("Net result (income \u2212 expenses)"));
    EXPECT_EQ(totals.rows[2][7], Cell::number("0.00", 2));
    EXPECT_EQ(totals.rows[6][5], Cell::number("0.00", 2));
}

TEST(Workbook, ledger_cells_kinds_rates_and_issued_invoices) {
    Snapshot s = snapshot();
    auto usd1 = document("u1", Kind::invoice, Status::approved, 1000, Currency::usd());
    usd1.rateToBase = "0.92";
    usd1.rateDate = day("2026-10-05");
    usd1.rateSource = ExchangeRate::Source::ecb;
    // A full copy, so currency, date, source and rate are all the same and the two documents share
    // one rate row.
    auto usd2 = usd1;
    usd2.id = "u2";
    auto home = document("h", Kind::receipt, Status::approved, 500);
    home.rateToBase = "1";
    home.rateDate = day("2026-10-05");
    auto credit = document("c", Kind::creditNote, Status::approved, 200);
    // Still in review, so its kind must not appear in the totals. Otherwise there would be four
    // kind rows instead of three.
    auto review = document("r", Kind::payout, Status::needsReview, 1);
    s.docs = {usd1, usd2, home, credit, review};

    // Written by hand and unrelated to the documents above; it affects only the ledger sheet.
    LedgerRow row;
    row.values = {{LedgerColumn::net, "12.5"},           {LedgerColumn::vat, "n/a"},
                  {LedgerColumn::docDate, "2024-02-30"}, {LedgerColumn::dueDate, "2024-01-31"},
                  {LedgerColumn::notes, "2024-01-31"},   {LedgerColumn::total, "-3.125"},
                  {LedgerColumn::totalBase, "40"},       {LedgerColumn::currency, ""}};
    const auto sheets = s.workbook({row});
    const auto& cells = sheets[0].rows.at(0);
    // The enum value is used as the column index, so the order of LedgerColumn must match the
    // order of the cells.
    const auto at = [&](LedgerColumn c) { return cells.at(static_cast<std::size_t>(c)); };
    // The number of decimals follows the text: one for "12.5", three for "-3.125", none for "40".
    // Text that is not a number stays text, even in an amount column.
    EXPECT_EQ(at(LedgerColumn::net), Cell::number("12.5", 1));
    EXPECT_EQ(at(LedgerColumn::vat), Cell::text("n/a"));
    // A date column accepts only real dates; 30 February stays text. The column decides as well as
    // the content: the same string becomes a date as the due date but stays text in the notes.
    EXPECT_EQ(at(LedgerColumn::docDate), Cell::text("2024-02-30"));
    EXPECT_EQ(at(LedgerColumn::dueDate), Cell::date(day("2024-01-31")));
    EXPECT_EQ(at(LedgerColumn::notes), Cell::text("2024-01-31"));
    EXPECT_EQ(at(LedgerColumn::total), Cell::number("-3.125", 3));
    EXPECT_EQ(at(LedgerColumn::totalBase), Cell::number("40", 0));
    // An empty value and a column missing from the row both give an empty cell.
    EXPECT_EQ(at(LedgerColumn::currency), Cell::empty());
    EXPECT_EQ(at(LedgerColumn::ledgerNo), Cell::empty());

    // Kind rows: only approved documents; credit notes count against the others.
    std::vector<std::vector<Cell>> kinds;
    // Rows are picked by their first cell, so the check does not depend on where the kind rows
    // stand among the other totals.
    for (const auto& r : sheets[1].rows) {
        if (r[0] == Cell::text("Kind")) {
            kinds.push_back(r);
        }
    }
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0][1], Cell::text("invoice"));
    EXPECT_EQ(kinds[0][3], Cell::integer(2));
    // Two documents of 1000 minor units make 20.00. The credit note below is stored as 200 and
    // turns into -2.00 because of its kind.
    EXPECT_EQ(kinds[0][7], Cell::number("20.00", 2));
    EXPECT_EQ(kinds[2][1], Cell::text("credit_note"));
    EXPECT_EQ(kinds[2][7], Cell::number("-2.00", 2));

    // One rate row for the two USD documents; none for the document in euros.
    ASSERT_EQ(sheets[3].rows.size(), 1u);
    EXPECT_EQ(sheets[3].rows[0],
              (std::vector<Cell>{Cell::text("USD"), Cell::date(day("2026-10-05")),
                                 Cell::text("ecb"), Cell::number("0.92", 2)}));

    // Currency groups: USD then EUR (the credit note subtracted).
    ASSERT_EQ(sheets[2].rows.size(), 2u);
    // Row 0 holds the euros: 500 - 200 = 300, shown as 3.00. Row 1 holds the dollars, 1000 + 1000
    // = 2000.
    EXPECT_EQ(sheets[2].rows[0][0], Cell::text("EUR"));
    EXPECT_EQ(sheets[2].rows[0][4], Cell::number("3.00", 2));
    EXPECT_EQ(sheets[2].rows[1][5], Cell::number("20.00", 2));
}

// The workbook keeps sales and purchase VAT, income and expenses, on rows of
// their own, and names VAT nobody has decided on apart.
TEST(Workbook, vat_and_currencies_by_side_and_undecided_vat_apart) {
    Snapshot s = snapshot();
    s.categories = {CategoryRecord{"sales", "e1", "Sales", std::nullopt,
                                   CategoryRecord::Kind::income, std::nullopt, 0, false}};
    auto sale = document("s", Kind::invoice, Status::approved, 12000);
    sale.categoryId = "sales";
    sale.vatTreatment = VATTreatment::standard;
    // Only the base VAT is set and vatMinor stays zero, so the 20.00 expected below can come only
    // from the base amount.
    sale.vatBaseMinor = 2000;
    auto purchase = document("p", Kind::receipt, Status::approved, 6000);
    purchase.vatTreatment = VATTreatment::standard;
    purchase.vatBaseMinor = 1000;
    auto undecided = document("u", Kind::receipt, Status::approved, 1200);
    // Clears the exempt treatment set by document(). Exempt is a decision; no treatment means that
    // none has been made.
    undecided.vatTreatment.reset();
    undecided.vatBaseMinor = 200;
    s.docs = {sale, purchase, undecided};
    const auto sheets = s.workbook({});

    std::vector<std::pair<Cell, Cell>> vat;
    std::vector<std::pair<Cell, Cell>> results;
    for (const auto& r : sheets[1].rows) {
        if (r[0] == Cell::text("VAT")) {
            vat.emplace_back(r[1], r[5]);
        } else if (r[0] == Cell::text("Result")) {
            results.emplace_back(r[1], r[5]);
        }
    }
    // Expenses come before income, and within the expenses "n/a" comes before "standard". The sale
    // and the purchase share a treatment but keep rows of their own, so 20.00 and 10.00 are not
    // added up.
    EXPECT_EQ(vat, (std::vector<std::pair<Cell, Cell>>{
                       {Cell::text("expenses \u00B7 n/a"), Cell::number("2.00", 2)},
                       {Cell::text("expenses \u00B7 standard"), Cell::number("10.00", 2)},
                       {Cell::text("income \u00B7 standard"), Cell::number("20.00", 2)}}));
    // Searched for by content, as the position among the result rows is not part of the check. The
    // same 2.00 also stands in the VAT row for "n/a".
    EXPECT_NE(std::find(results.begin(), results.end(),
                        std::pair{Cell::text("Expenses: VAT not decided"), Cell::number("2.00", 2)}),
              results.end());

    // The side is the last column, which is why the rows are read with back().
    ASSERT_EQ(sheets[2].headers.back(), "side");
    ASSERT_EQ(sheets[2].rows.size(), 2u);
    EXPECT_EQ(sheets[2].rows[0].back(), Cell::text("expenses"));
    // The purchase and the undecided document fall on the expense side: 6000 + 1200 = 7200, or
    // 72.00.
    EXPECT_EQ(sheets[2].rows[0][4], Cell::number("72.00", 2));
    EXPECT_EQ(sheets[2].rows[1].back(), Cell::text("income"));
    EXPECT_EQ(sheets[2].rows[1][4], Cell::number("120.00", 2));
}

} // namespace workbook_test
} // namespace rz

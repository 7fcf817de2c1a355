/*
 * Turns a filled Snapshot into the sheets of a workbook, without touching the database. The caller
 * supplies the ledger rows as text, and the other sheets are computed from the snapshot's own
 * documents, categories and issued invoices. Small helpers turn money, number texts and dates into
 * typed cells, so that a spreadsheet can calculate with them. Sheets are appended in the order
 * they are built, which is the order the caller receives. The issued invoices are read only by a
 * full take, so a light snapshot leaves that sheet with its headers alone.
 */
#include "core/ExchangeRate.h"
#include "core/MoneyFormat.h"
#include "export/Snapshot.h"
#include "income/PeriodTotals.h"

#include <set>

namespace rz {

namespace {

using WorkbookCell = XLSXSheet::Cell;

// The decimals come from the currency, so amounts in different currencies can show different
// numbers of decimals within one column.
WorkbookCell workbookMoney(const Money& money) {
    return WorkbookCell::number(MoneyFormat::digits(money, "", "."), money.currency.minorUnits());
}

// Decimals of a number text: the length of what follows the first ".",
// empty pieces dropped; 0 without a fraction.
std::int64_t workbookDecimals(std::string_view text) {
    // For "1.0825" the pieces are "1" and "0825", which gives 4; "5." leaves one piece and gives
    // 0. The pieces are views into text and do not outlive the call.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dot = text.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? text.size() : dot;
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return pieces.size() > 1 ? static_cast<std::int64_t>(pieces[1].size()) : 0;
}

// A missing or unreadable date becomes an empty cell, so nothing but real dates reaches a date
// column filled through here.
WorkbookCell workbookDay(const std::optional<std::string>& text) {
    if (text) {
        if (const auto day = LocalDate::fromIso(*text)) {
            return WorkbookCell::date(*day);
        }
    }
    return WorkbookCell::empty();
}

} // namespace

std::vector<XLSXSheet> Snapshot::workbook(const std::vector<LedgerRow>& rows) const {
    const Currency base = entity.baseCurrency;
    std::vector<XLSXSheet> sheets;

    // Ledger
    std::vector<std::string> ledgerHeaders;
    // Headers and cells both walk allCases in the same order; that alone keeps each value under
    // its heading.
    for (LedgerColumn column : allCases<LedgerColumn>()) {
        ledgerHeaders.emplace_back(toRaw(column));
    }
    XLSXSheet ledger("Ledger", ledgerHeaders);
    ledger.rows.reserve(rows.size());
    for (const LedgerRow& row : rows) {
        std::vector<WorkbookCell> cells;
        cells.reserve(ledgerHeaders.size());
        for (LedgerColumn column : allCases<LedgerColumn>()) {
            // Every row must hold a value for every column, even an empty one, as there is no
            // fallback for a missing entry.
            const std::string& text = row.values.at(column);
            if (text.empty()) {
                // Order matters: empty text is settled first, then a column's type applies only if
                // the text really fits it. An unreadable date or amount is kept as plain text, so
                // nothing from the ledger is lost.
                cells.push_back(WorkbookCell::empty());
            } else if (isDate(column) && LocalDate::fromIso(text)) {
                cells.push_back(WorkbookCell::date(*LocalDate::fromIso(text)));
            } else if (isAmount(column) && XLSXWriter::isPlainNumber(text)) {
                // Keeps as many decimals as the text has, so "12.50" is shown with two.
                cells.push_back(WorkbookCell::number(text, workbookDecimals(text)));
            } else {
                cells.push_back(WorkbookCell::text(text));
            }
        }
        ledger.rows.push_back(std::move(cells));
    }
    sheets.push_back(std::move(ledger));

    // Totals
    const PeriodTotals totals = PeriodTotals::compute(docs, categories, base);
    // One table holds several sections, told apart by the first column. The same document can be
    // counted under Category, Kind and Result, so adding up a whole column would count it more
    // than once. The widths run parallel to the headers and must change with them.
    XLSXSheet sheet("Totals",
                    {"section", "item", "accountant_code", "documents", "net_base", "vat_base",
                     "vat_base_not_recoverable", "total_base"},
                    std::vector<double>{12, 34, 16, 11, 14, 14, 22, 14});
    const auto empty = WorkbookCell::empty();
    for (const CategoryTotal& line : totals.categories) {
        // Stays empty for a line without a category, or for one whose category has no accountant
        // code.
        WorkbookCell code = empty;
        for (const CategoryRecord& c : categories) {
            if (line.categoryId && c.id == *line.categoryId && c.accountantCode) {
                code = WorkbookCell::text(*c.accountantCode);
            }
        }
        sheet.rows.push_back({WorkbookCell::text("Category"), WorkbookCell::text(line.name), code,
                              WorkbookCell::integer(line.line.documents),
                              workbookMoney(line.line.net), workbookMoney(line.line.vatRecoverable),
                              workbookMoney(line.line.vatNotRecoverable),
                              workbookMoney(line.line.total)});
    }
    // VAT on income and VAT on expenses are rows of their own, never one sum.
    for (const VATGroup& group : vatGroups()) {
        std::string item =
            std::string(group.key.income ? "income" : "expenses") + " \u00B7 " + group.key.treatment;
        if (!group.key.baseCurrency.empty()) {
            item += " (" + group.key.baseCurrency + ")";
        }
        // VAT rows reuse the accountant_code column for the rate, and the VAT amount sits under
        // vat_base.
        sheet.rows.push_back({WorkbookCell::text("VAT"), WorkbookCell::text(item),
                              WorkbookCell::text(group.key.rate),
                              WorkbookCell::integer(group.count), empty, workbookMoney(group.vat),
                              empty, empty});
    }
    // One row for each kind that has approved documents. Rejected documents are skipped here and
    // show up only in the void count.
    for (DocumentRecord::Kind kind : allCases<DocumentRecord::Kind>()) {
        std::int64_t count = 0;
        Money sum = Money::zero(base);
        for (const DocumentRecord& d : docs) {
            if (d.kind != kind || d.status != DocumentRecord::Status::approved) {
                continue;
            }
            // Counted before the currency check, so the count can cover more documents than the
            // sum does: of three invoices, one without a base total, the row says 3 but adds up
            // two.
            ++count;
            // Only base totals in the business's currency add up here.
            if (d.totalBaseMinor && d.baseCurrency && *d.baseCurrency == base) {
                const Money amount{*d.totalBaseMinor, base};
                // Credit notes are taken off, so their row comes out negative: two of 50.00 and
                // 20.00 give -70.00.
                sum = kind == DocumentRecord::Kind::creditNote ? sum - amount : sum + amount;
            }
        }
        if (count > 0) {
            sheet.rows.push_back(
                {WorkbookCell::text("Kind"), WorkbookCell::text(std::string(toRaw(kind))), empty,
                 WorkbookCell::integer(count), empty, empty, empty, workbookMoney(sum)});
        }
    }
    sheet.rows.push_back({WorkbookCell::text("Result"), WorkbookCell::text("Income"), empty,
                          WorkbookCell::integer(totals.income.documents),
                          workbookMoney(totals.income.net), empty, empty,
                          workbookMoney(totals.income.total)});
    sheet.rows.push_back(
        {WorkbookCell::text("Result"), WorkbookCell::text("Expenses"), empty,
         WorkbookCell::integer(totals.expenses.documents), workbookMoney(totals.expenses.net),
         workbookMoney(totals.expenses.vatRecoverable),
         workbookMoney(totals.expenses.vatNotRecoverable), workbookMoney(totals.expenses.total)});
    // VAT nobody has decided on is in neither VAT column: its own rows.
    for (const auto& [name, line] : {std::pair{"Income: VAT not decided", &totals.income},
                                     std::pair{"Expenses: VAT not decided", &totals.expenses}}) {
        if (line->vatUndecided.minor != 0) {
            sheet.rows.push_back({WorkbookCell::text("Result"), WorkbookCell::text(name), empty,
                                  empty, empty, workbookMoney(line->vatUndecided), empty, empty});
        }
    }
    sheet.rows.push_back({WorkbookCell::text("Result"),
                          WorkbookCell::text("Net result (income \u2212 expenses)"), empty, empty,
                          empty, empty, empty,
                          workbookMoney(totals.income.total - totals.expenses.total)});
    std::int64_t approved = 0;
    for (const DocumentRecord& d : docs) {
        approved += d.status == DocumentRecord::Status::approved ? 1 : 0;
    }
    // The count rows stop after the documents column; the money columns have nothing to hold.
    sheet.rows.push_back({WorkbookCell::text("Counts"), WorkbookCell::text("approved"), empty,
                          WorkbookCell::integer(approved)});
    sheet.rows.push_back({WorkbookCell::text("Counts"), WorkbookCell::text("void"), empty,
                          WorkbookCell::integer(totals.voidCount)});
    // Counted while the snapshot was taken, since documents in review are not in docs.
    sheet.rows.push_back({WorkbookCell::text("Counts"),
                          WorkbookCell::text("excluded (needs review)"), empty,
                          WorkbookCell::integer(excludedInReview)});
    sheet.rows.push_back({WorkbookCell::text("Rounding"), WorkbookCell::text("absorbed in VAT"),
                          empty, empty, empty, workbookMoney(absorbedTotal())});
    sheets.push_back(std::move(sheet));

    // Currencies
    const std::vector<std::string> currencyHeaders{"currency", "documents",  "net", "vat",
                                                   "total",    "total_base", "side"};
    XLSXSheet currencies("Currencies", currencyHeaders);
    // Net, VAT and total are in the group's own currency and can be added only within a row's
    // currency; total_base is the column to compare across rows.
    for (const CurrencyGroup& group : currencyGroups()) {
        currencies.rows.push_back({WorkbookCell::text(group.currency.code()),
                                   WorkbookCell::integer(group.count), workbookMoney(group.net),
                                   workbookMoney(group.vat), workbookMoney(group.total),
                                   workbookMoney(group.totalBase),
                                   WorkbookCell::text(group.income ? "income" : "expenses")});
    }
    sheets.push_back(std::move(currencies));

    // Rates
    std::set<std::string> keys;
    for (const DocumentRecord& d : docs) {
        // Documents in the base currency need no rate, and one lacking its date or rate has
        // nothing complete to list.
        if (d.currency && d.currency->code() != base.code() && d.rateDate && d.rateToBase) {
            keys.insert(d.currency->code() + "|" + d.rateDate->iso() + "|" +
                        (d.rateSource ? std::string(toRaw(*d.rateSource)) : std::string()) + "|" +
                        *d.rateToBase);
        }
    }
    XLSXSheet rates("Rates", {"currency", "rate_date", "rate_source", "rate"});
    for (const std::string& key : keys) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        // Splits at the first three bars only. "USD|2024-03-01||1.0825" gives "USD", the date, an
        // empty source and, as the rest, "1.0825" with 4 decimals. The first three parts must
        // therefore never contain a bar themselves, and their order must match the way the key is
        // joined above.
        for (int i = 0; i < 3; ++i) {
            const std::size_t bar = key.find('|', start);
            pieces.push_back(key.substr(start, bar - start));
            start = bar + 1;
        }
        pieces.push_back(key.substr(start)); // the rate text, whatever it holds
        rates.rows.push_back({WorkbookCell::text(pieces[0]), workbookDay(pieces[1]),
                              WorkbookCell::text(pieces[2]),
                              WorkbookCell::number(pieces[3], workbookDecimals(pieces[3]))});
    }
    sheets.push_back(std::move(rates));

    // Issued invoices
    XLSXSheet issuedSheet("Issued invoices", {"number", "issue_date", "due_date", "currency",
                                              "total", "status", "paid_date"});
    for (const Row& row : issued) {
        const auto code = row.get<std::optional<std::string>>("currency");
        const auto minor = row.get<std::optional<std::int64_t>>("total_minor");
        const auto currency = code ? Currency::fromCode(*code) : std::nullopt;
        WorkbookCell total = empty;
        // An amount in minor units cannot be placed without knowing the currency's decimals, so
        // the total stays empty if the code is unknown or does not read back exactly. The code
        // itself is still written as text, which lets the reader see why.
        if (currency && currency->code() == *code && minor) {
            total = workbookMoney(Money{*minor, *currency});
        }
        issuedSheet.rows.push_back(
            {WorkbookCell::text(row.get<std::optional<std::string>>("number").value_or("")),
             workbookDay(row.get<std::optional<std::string>>("issue_date")),
             workbookDay(row.get<std::optional<std::string>>("due_date")),
             WorkbookCell::text(code.value_or("")), total,
             WorkbookCell::text(row.get<std::optional<std::string>>("status").value_or("")),
             workbookDay(row.get<std::optional<std::string>>("paid_date"))});
    }
    sheets.push_back(std::move(issuedSheet));
    return sheets;
}

} // namespace rz

/*
 * Turns ledger documents, counts and totals into the localized strings that the ledger table, its
 * header and its totals strip draw. For a table row, rowCells gathers everything and takes its
 * description, VAT treatment and exchange rate from detail, treatment and rate; the other
 * functions write the header line, the column heads, the figures and the list of what the totals
 * leave out. Nothing is kept between calls. The language and number style are applied while a
 * string is built, so texts already made must be built again when either changes.
 */
#include "Ledger/LedgerTexts.h"

#include "Documents/DocumentRowTexts.h"
#include "Ledger/LedgerFacet.h"
#include "core/Decimal.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace rz::LedgerTexts {

namespace {

// Stands for a value that can't be shown. It is also a signal: rowCells compares the text from
// rate() with it to set rateShown, so both must keep using this same constant.
const QString ledgerDash = QStringLiteral("—");

QString ledgerText(const std::string& text) {
    return QString::fromStdString(text);
}

QString ledgerDigits(const Money& amount) {
    return ledgerText(Interface::amountDigits(amount));
}

// Goes by the ledger number alone: "-S" anywhere in it marks a supplement, so "12-S1" is one and
// an entry without a number never is.
bool ledgerIsSupplement(const DocumentRecord& entry) {
    return entry.ledgerNo && entry.ledgerNo->find("-S") != std::string::npos;
}

// A void is a rejected entry that still has its ledger number. A rejected document without a
// number doesn't count as one.
bool ledgerIsVoid(const DocumentRecord& entry) {
    return entry.status == DocumentRecord::Status::rejected && entry.ledgerNo.has_value();
}

// The standard rate in whole percent, halves away from zero; none when the
// quotient has no 64-bit whole number (a VAT some 10^17 times its net).
std::optional<long long> standardPercent(std::int64_t net, std::int64_t vat) {
    // The caller must rule out a zero net first. A net of 10000 and a VAT of 1999 give 19.99, so
    // 20.
    const double percent = std::round(static_cast<double>(vat) / static_cast<double>(net) * 100.0);
    // Converting a double outside the range of the integer type is undefined, so the limit sits
    // just under 2^63, about 9.223e18.
    if (!std::isfinite(percent) || std::fabs(percent) >= 9.2e18)
        return std::nullopt;
    return static_cast<long long>(percent);
}

} // namespace

QString detail(const AppModel& model, const DocumentRecord& entry) {
    QStringList parts;
    // Income is tested first, so an income entry is described as an issued invoice whatever its
    // kind. An entry that is neither income, statement nor contract starts directly with its
    // category.
    if (model.isIncome(entry)) {
        parts << (entry.docNumber ? ledgerText(L("Issued invoice %@", {*entry.docNumber}))
                                  : ledgerText(L("Issued invoice")));
    } else if (entry.kind == DocumentRecord::Kind::statement ||
               entry.kind == DocumentRecord::Kind::contract) {
        parts << ledgerText(Format::kind(entry.kind));
    }
    parts << model.categoryName(entry);
    if (ledgerIsVoid(entry))
        parts << ledgerText(L("void"));
    return parts.join(QString::fromStdString(Interface::separator()));
}

QString treatment(const DocumentRecord& entry) {
    // Without a total the treatment is not shown, even when one is recorded.
    if (!entry.total())
        return ledgerDash;
    switch (entry.vatTreatment.value_or(VATTreatment::unknown)) {
    case VATTreatment::standard:
        // A percentage needs both amounts and a net other than zero to divide by. Net 10000 with
        // VAT 2000 reads "std 20%"; when no percentage can be worked out, the plain "std" below is
        // used.
        if (entry.netMinor && entry.vatMinor && *entry.netMinor != 0) {
            if (const auto percent = standardPercent(*entry.netMinor, *entry.vatMinor))
                return ledgerText(L("std %lld%%", {*percent}));
        }
        return ledgerText(L("std"));
    case VATTreatment::reverseCharge:
        return ledgerText(L("rev. ch."));
    case VATTreatment::exempt:
        return ledgerText(L("exempt"));
    case VATTreatment::notRecoverable:
        return ledgerText(L("not rec."));
    case VATTreatment::unknown:
        break;
    }
    return ledgerText(L("n/a"));
}

QString rate(const DocumentRecord& entry) {
    // A rate says nothing when the document is already in the base currency. When only the base
    // currency is missing, the rate is still shown if there is one.
    if (!entry.currency || (entry.baseCurrency && *entry.baseCurrency == *entry.currency))
        return ledgerDash;
    if (!entry.rateToBase)
        return ledgerDash;
    const auto value = Decimal::fromText(*entry.rateToBase);
    if (!value)
        return ledgerDash;
    std::optional<std::int64_t> scaled;
    try {
        // Scaling by 10^4 before rounding keeps four decimals in a whole number: "10.81237"
        // becomes 108123.7, then 108124, and is written as 10.8124.
        scaled = value->timesPowerOfTen(4).roundedToInteger().toInt64();
    } catch (const std::exception&) {
        scaled.reset();
    }
    // A rate too large for 64 bits once scaled is shown as it was stored, without rounding or the
    // interface's number style.
    if (!scaled)
        return QString::fromStdString(*entry.rateToBase);
    const bool negative = *scaled < 0;
    // The negation is done on the unsigned value because the lowest 64-bit integer has no positive
    // counterpart, and negating it as signed would overflow.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(*scaled) : static_cast<std::uint64_t>(*scaled);
    std::string fraction = std::to_string(magnitude % 10000);
    // Restores the leading zeros lost by the remainder: 100500 leaves 500, which must become
    // "0500" to give 10.0500 and not 10.500. The remainder has at most four digits, so the pad
    // length can't go below zero.
    fraction.insert(0, 4 - fraction.size(), '0');
    // The sign is written apart from the whole part, which would lose it for values between -1 and
    // 0: -5000 gives "-0.5000".
    return QString::fromStdString(Interface::decimal(
        (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction));
}

RowCells rowCells(const AppModel& model, const DocumentRecord& entry) {
    RowCells cells;
    cells.income = model.isIncome(entry);
    cells.isVoid = ledgerIsVoid(entry);
    const auto total = entry.total();
    cells.hasAmount = total.has_value();
    const auto digits = [](const Money& amount) { return ledgerDigits(amount); };

    cells.number =
        entry.ledgerNo ? ledgerText(Interface::ledgerNumber(*entry.ledgerNo)) : QString();
    cells.date = ledgerText(Format::shortDate(entry.docDate));
    cells.vendor = model.vendorName(entry);
    cells.detail = detail(model, entry);
    // A credit note counts against the totals: its amounts show a "-", an
    // income entry's others a "+".
    cells.original =
        total ? DocumentRowTexts::signedText(DocumentRowTexts::signedAmount(entry, *total),
                                             cells.income, DocumentRowTexts::originalMoney)
              : ledgerDash;
    cells.base = entry.totalBase() ? DocumentRowTexts::signedText(
                                         DocumentRowTexts::signedAmount(entry, *entry.totalBase()),
                                         cells.income, digits)
                                   : ledgerDash;
    // VAT is shown only beside a known total, even if the VAT itself is recorded.
    cells.vatShown = total && entry.vatBase();
    // The income flag is passed as false here, so VAT on an issued invoice is not marked as income
    // the way its original and base amounts are.
    cells.vat = cells.vatShown
                    ? DocumentRowTexts::signedText(
                          DocumentRowTexts::signedAmount(entry, *entry.vatBase()), false, digits)
                    : ledgerDash;
    cells.treatment = treatment(entry);
    // An entry with no treatment recorded compares unequal, so this is false for it.
    cells.notRecoverable = entry.vatTreatment == VATTreatment::notRecoverable;
    cells.rate = rate(entry);
    cells.rateShown = cells.rate != ledgerDash;
    return cells;
}

// Unlike approved() and voids(), which count the entries they are given, this count comes from the
// model's ledger facet.
std::int64_t pending(const AppModel& model, const PeriodRecord& period) {
    return model.ledger().awaitingReviewIn(period);
}

// Voids are rejected entries, so they are never counted here; an entry with any other status is in
// neither count.
std::int64_t approved(const std::vector<DocumentRecord>& entries) {
    return std::count_if(entries.begin(), entries.end(), [](const DocumentRecord& entry) {
        return entry.status == DocumentRecord::Status::approved;
    });
}

std::int64_t voids(const std::vector<DocumentRecord>& entries) {
    return std::count_if(entries.begin(), entries.end(), ledgerIsVoid);
}

// Returns copies in the order of the entries given, which is also the order notInTotals lists them
// in.
std::vector<DocumentRecord> supplements(const std::vector<DocumentRecord>& entries) {
    std::vector<DocumentRecord> found;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(found), ledgerIsSupplement);
    return found;
}

QString countsLine(std::int64_t approvedCount, std::int64_t pendingCount, const QString& baseCode) {
    // Each count takes its own plural form: "1 still needs review".
    return ledgerText(L("%lld approved", {static_cast<long long>(approvedCount)},
                        "Ledger header count: the period's approved entries")) +
           QString::fromStdString(Interface::separator()) +
           ledgerText(L("%lld still need review", {static_cast<long long>(pendingCount)},
                        "Ledger header count: the documents dated in the period still in review")) +
           QString::fromStdString(Interface::separator()) +
           ledgerText(L("base %@ · rates at document date", {baseCode.toStdString()},
                        "Ledger header: the base currency's code"));
}

QStringList columnHeads(const std::optional<Currency>& base) {
    // Without a base currency both the amount head and the VAT head fall back to "MAD". The base
    // and VAT cells are written by ledgerDigits from the amount alone, so these heads are what
    // names their currency.
    const QString code = base ? ledgerText(base->code()) : QStringLiteral("MAD");
    return {ledgerText(L("No.")),
            ledgerText(L("Date")),
            ledgerText(L("Vendor · Category")),
            ledgerText(L("Original")),
            code,
            ledgerText(L("VAT %@", {code.toStdString()})),
            ledgerText(L("Treat.")),
            ledgerText(L("Rate"))};
}

// Gives expenses, recoverable VAT and income in that order, then the outstanding amount when one
// is passed. Only income sets the last field to true.
std::vector<Figure> figures(const PeriodTotals& totals,
                            const std::optional<Income::Outstanding>& outstanding) {
    const QString code = ledgerText(totals.baseCurrency.code());
    std::vector<Figure> shown;
    shown.push_back({ledgerText(L("Expenses · net")), ledgerDigits(totals.expenses.net), code,
                     ledgerText(L("%lld documents, %lld with amounts",
                                  {static_cast<long long>(totals.expenses.documents),
                                   static_cast<long long>(totals.expenses.documentsWithAmounts)})),
                     false});
    // Kept in a variable because both forms of the line under the VAT figure use it. The longer
    // form depends on the undecided VAT being other than zero, so a negative sum is named too.
    const std::string notRecoverable = Interface::amountDigits(totals.expenses.vatNotRecoverable);
    // VAT whose treatment is not decided yet is not recoverable yet either:
    // it is named apart until someone decides.
    shown.push_back(
        {ledgerText(L("VAT · recoverable")), ledgerDigits(totals.expenses.vatRecoverable), code,
         totals.expenses.vatUndecided.minor != 0
             ? ledgerText(
                   L("+ %@ not recoverable · %@ not decided yet",
                     {notRecoverable, Interface::amountDigits(totals.expenses.vatUndecided)}))
             : ledgerText(L("+ %@ not recoverable", {notRecoverable})),
         false});
    shown.push_back(
        {ledgerText(L("Income")), ledgerDigits(totals.income.total), code,
         ledgerText(L("%lld issued invoices", {static_cast<long long>(totals.income.documents)})),
         true});
    // With 5 unpaid invoices of which 2 could not be converted, the line reads "5 unpaid at period
    // end, 2 without a rate"; with none unconverted the second part is left out.
    if (outstanding) {
        const QString under =
            outstanding->unconverted > 0
                ? ledgerText(L("%lld unpaid at period end, %lld without a rate",
                               {static_cast<long long>(outstanding->invoices),
                                static_cast<long long>(outstanding->unconverted)}))
                : ledgerText(L("%lld unpaid at period end",
                               {static_cast<long long>(outstanding->invoices)}));
        shown.push_back(
            {ledgerText(L("Outstanding")), ledgerDigits(outstanding->total), code, under, false});
    }
    return shown;
}

// Lists pending documents first, then one line per supplement, then the voids. Counts of zero add
// no line.
QStringList notInTotals(std::int64_t pendingCount, const std::vector<DocumentRecord>& found,
                        std::int64_t voidCount) {
    QStringList lines;
    if (pendingCount > 0)
        lines << ledgerText(
            L("%lld documents still need review", {static_cast<long long>(pendingCount)}));
    for (const DocumentRecord& supplement : found) {
        lines << ledgerText(L("Supplement %@ (%@)",
                              {Interface::ledgerNumber(supplement.ledgerNo.value_or(std::string())),
                               DocumentRowTexts::amountText(supplement).toStdString()}));
    }
    if (voidCount > 0)
        lines << ledgerText(L("%lld void", {static_cast<long long>(voidCount)}));
    // The list is never returned empty: a period with nothing left out says so in one line.
    if (lines.isEmpty())
        lines << ledgerText(L("Nothing"));
    return lines;
}

} // namespace rz::LedgerTexts

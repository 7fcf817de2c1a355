/*
 * Turns period totals, review items and document records into the rows and sentences of the
 * hand-over screen. The functions share no mutable state: each works only from its arguments, so
 * they can be called in any order. Fixed wording goes through L and comes back as a QString, while
 * amounts and counts are formatted by the Interface and Format helpers. Several functions return
 * an empty string when there is nothing to say, and table cells without a figure hold a dash.
 */
#include "HandOver/HandOverTexts.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "ledger/BundleNaming.h"
#include "model/Format.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <filesystem>

namespace rz {
namespace HandOverTexts {
namespace {

QString handOverText(const std::string& text) {
    return QString::fromStdString(text);
}

// This order is what spanKinds() hands out, and spanFromRaw() recognises only the kinds listed
// here. A new kind has to be added here and in both switches below, otherwise it reads as
// "custom".
constexpr std::array<HandOverSpanKind, 4> handOverKinds{
    HandOverSpanKind::month, HandOverSpanKind::quarter, HandOverSpanKind::year,
    HandOverSpanKind::custom};

// The table's digits, the currency standing in the column's head.
QString tableDigits(const Money& money) {
    return handOverText(Interface::amountDigits(money));
}

// An amount needs both its total and its currency. With either one missing, the dash stands in the
// sentence where the amount would be.
std::string pendingAmount(const DocumentRecord& document) {
    if (!document.totalMinor || !document.currency) {
        return "—";
    }
    return Interface::amount(Money{*document.totalMinor, *document.currency});
}

// Builds one row. The net and recoverable columns depend on whether any document of the line
// carries an amount, the non-recoverable column on its own value. Three documents without amounts
// give "3" followed by muted dashes.
TableLine handOverLine(QString title, const AmountLine& line, const char* role) {
    TableLine out;
    out.title = std::move(title);
    out.docs = handOverText(Interface::count(line.documents));
    // Tests the count of documents with amounts, not the sum, so a net that really comes to zero
    // is still printed as digits and not muted.
    const bool amounts = line.documentsWithAmounts > 0;
    out.net = amounts ? tableDigits(line.net) : QStringLiteral("—");
    out.netMuted = !amounts;
    out.vatRecoverable = amounts ? tableDigits(line.vatRecoverable) : QStringLiteral("—");
    out.vatRecoverableMuted = !amounts;
    // Here zero itself becomes a muted dash, even when the line has amounts.
    const bool nonRecoverable = line.vatNotRecoverable.minor != 0;
    out.vatNotRecoverable =
        nonRecoverable ? tableDigits(line.vatNotRecoverable) : QStringLiteral("—");
    out.vatNotRecoverableMuted = !nonRecoverable;
    out.role = QString::fromLatin1(role);
    return out;
}

// Being rejected is not enough: only a rejected entry that already holds a ledger number is a
// void. One rejected without a number does not count as voided.
bool isVoidedEntry(const DocumentRecord& entry) {
    return entry.status == DocumentRecord::Status::rejected && entry.ledgerNo.has_value();
}

} // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const HandOverSpanKind> spanKinds() {
    return handOverKinds;
}

QString spanRaw(HandOverSpanKind kind) {
    switch (kind) {
    case HandOverSpanKind::month:
        return QStringLiteral("month");
    case HandOverSpanKind::quarter:
        return QStringLiteral("quarter");
    case HandOverSpanKind::year:
        return QStringLiteral("year");
    case HandOverSpanKind::custom:
        break;
    }
    // Reached by custom through its break, and by any value outside the enum.
    return QStringLiteral("custom");
}

// Reverses spanRaw() by comparing against each kind's own text, so the two can't drift apart. The
// match is exact: "month" is found, while "Month" gives nullopt.
std::optional<HandOverSpanKind> spanFromRaw(std::string_view raw) {
    for (const HandOverSpanKind kind : handOverKinds) {
        if (spanRaw(kind).toStdString() == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

QString spanTitle(HandOverSpanKind kind) {
    switch (kind) {
    case HandOverSpanKind::month:
        return handOverText(L("Month"));
    case HandOverSpanKind::quarter:
        return handOverText(L("Quarter"));
    case HandOverSpanKind::year:
        return handOverText(L("Year"));
    case HandOverSpanKind::custom:
        break;
    }
    return handOverText(L("Custom…"));
}

// Both ends of the range count, and a document without a date is never pending. A closed month
// gives an empty list whatever waits in review. The review order is kept, which decides the
// document pendingSentence() names.
std::vector<ReviewItem> pendingReview(const std::vector<ReviewItem>& review, LocalDate start,
                                      LocalDate end, bool closedMonth) {
    std::vector<ReviewItem> pending;
    if (closedMonth) {
        return pending;
    }
    for (const ReviewItem& item : review) {
        const std::optional<LocalDate>& day = item.document.docDate;
        if (day && start <= *day && *day <= end) {
            pending.push_back(item);
        }
    }
    return pending;
}

// Counts all the pending documents but describes only the first. The arguments must stay in the
// order of the placeholders: count, vendor, amount, kind.
QString pendingSentence(const std::vector<ReviewItem>& pending) {
    if (pending.empty()) {
        return {};
    }
    const ReviewItem& first = pending.front();
    std::string kind = Format::kind(first.document.kind);
    // The kind reads inside the sentence, so it loses its capital.
    kind = QString::fromStdString(kind).toLower().toStdString();
    return handOverText(
        L("%lld documents still need review. They're left out of the bundle until approved — "
          "including %@'s %@ %@.",
          // The vendor and the amount with its code keep their own order
          // inside a right-to-left sentence.
          {static_cast<std::int64_t>(pending.size()),
           Interface::isolated(Format::shortVendor(first.vendor)),
           Interface::isolated(pendingAmount(first.document)), kind}));
}

// Rows come in a fixed order: expense categories with documents, the expenses total, then income
// categories with documents. The total is added even when no category qualifies. Travel with 2
// documents, Income with 1 and Office with 0 give Travel, Expenses, Income.
std::vector<TableLine> tableLines(const PeriodTotals& totals) {
    std::vector<TableLine> lines;
    for (const CategoryTotal& category : totals.categories) {
        if (category.line.documents > 0 && category.kind != CategoryRecord::Kind::income) {
            // The totals name the line of documents without a category in
            // English; the screen says it in the interface language.
            const QString title = category.categoryId ? handOverText(category.name)
                                                      : handOverText(L("Uncategorised"));
            lines.push_back(handOverLine(title, category.line, "line"));
        }
    }
    lines.push_back(handOverLine(handOverText(L("Expenses")), totals.expenses, "total"));
    for (const CategoryTotal& category : totals.categories) {
        if (category.line.documents > 0 && category.kind == CategoryRecord::Kind::income) {
            // The category named exactly "Income" gets the plain title. Any other income category
            // is prefixed, so "Rent" reads "Income · Rent".
            const QString title = category.name == "Income"
                                      ? handOverText(L("Income"))
                                      : handOverText(L("Income · %@", {category.name}));
            lines.push_back(handOverLine(title, category.line, "income"));
        }
    }
    return lines;
}

// The currency code belongs in this heading because the cells below hold digits only.
QString netHead(const PeriodTotals& totals) {
    return handOverText(L("Net %@", {totals.baseCurrency.code()}));
}

// Names the sources in the order given, joined by commas. An empty list means nothing was
// converted, and the date basis then plays no part.
QString conversionSentence(const std::vector<ExchangeRate::Source>& sources,
                           LedgerSettings::DateBasis basis) {
    if (sources.empty()) {
        return handOverText(L("No conversion needed."));
    }
    QStringList names;
    for (const ExchangeRate::Source source : sources) {
        switch (source) {
        case ExchangeRate::Source::bam:
            names.append(handOverText(L("Bank Al-Maghrib reference rates")));
            break;
        case ExchangeRate::Source::document:
            names.append(handOverText(L("rates printed on the invoice")));
            break;
        case ExchangeRate::Source::ecb:
            names.append(handOverText(L("ECB reference rates")));
            break;
        case ExchangeRate::Source::ecbCross:
            names.append(handOverText(L("ECB cross rates")));
            break;
        case ExchangeRate::Source::user:
            names.append(handOverText(L("rates you entered")));
            break;
        }
    }
    const std::string joined = names.join(QStringLiteral(", ")).toStdString();
    // The basis selects between two whole sentences, so each can be translated as a unit. Any
    // basis other than the payment date reads as the document's date.
    return handOverText(
        basis == LedgerSettings::DateBasis::paymentDate
            ? L("Foreign amounts converted with %@ on each payment's date; original amount, "
                "currency, rate and source are columns in the ledger.",
                {joined})
            : L("Foreign amounts converted with %@ on each document's date; original amount, "
                "currency, rate and source are columns in the ledger.",
                {joined}));
}

QString undecidedVATSentence(const PeriodTotals& totals) {
    const Money undecided = totals.expenses.vatUndecided + totals.income.vatUndecided;
    if (undecided.minor == 0) {
        return {};
    }
    // Expenses and income each name their own: one side's VAT is never
    // added to the other's.
    if (totals.expenses.vatUndecided.minor != 0 && totals.income.vatUndecided.minor != 0) {
        return handOverText(L("VAT whose treatment is not decided yet is in neither VAT column: "
                              "%@ on expenses, %@ on income. Decide it on each document.",
                              {Interface::amount(totals.expenses.vatUndecided),
                               Interface::amount(totals.income.vatUndecided)}));
    }
    // At this point one of the two sides is zero, so the sum is exactly the other side's amount
    // and nothing has been mixed.
    return handOverText(L("VAT whose treatment is not decided yet is in neither VAT column: %@. "
                          "Decide it on each document.",
                          {Interface::amount(undecided)}));
}

// The conversion sentence always comes first. A longer span looks only at summaryPeriods and adds
// its sentence from two periods up. A month span looks only at otherSupplements and adds one
// sentence per label.
QString footnote(bool monthSpan, std::size_t summaryPeriods,
                 const std::vector<QString>& otherSupplements, const QString& conversion) {
    QString text = conversion;
    if (!monthSpan) {
        if (summaryPeriods >= 2) {
            text += QLatin1Char(' ') +
                    handOverText(L("Late documents booked in these months (supplements) are in "
                                   "this bundle too; the originals go in one folder per period."));
        }
        return text;
    }
    for (const QString& label : otherSupplements) {
        text += QLatin1Char(' ') +
                handOverText(L("%@'s late documents go out as their own supplement bundle, not "
                               "in this one.",
                               {label.toStdString()}));
    }
    return text;
}

// Shows the first and last file names in ledger order as a hint of the bundle's contents. Entries
// lacking a ledger number or a date are passed over. No names gives a general phrase, and a single
// name stands alone without the ellipsis.
QString fileRange(const std::vector<DocumentRecord>& entries,
                  const std::map<std::string, VendorRecord>& vendors) {
    // Sorts pointers so that the records aren't copied. They point into entries, which must stay
    // unchanged while they are in use.
    std::vector<const DocumentRecord*> sorted;
    sorted.reserve(entries.size());
    for (const DocumentRecord& entry : entries) {
        sorted.push_back(&entry);
    }
    // Ledger numbers compare as text, so they follow numeric order when padded to the same width.
    // Entries without a number sort first as empty strings and are skipped below.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return a->ledgerNo.value_or(std::string()) < b->ledgerNo.value_or(std::string());
    });
    std::vector<std::string> names;
    for (const DocumentRecord* entry : sorted) {
        if (!entry->ledgerNo || !entry->docDate) {
            continue;
        }
        std::string vendor;
        // An entry without a vendor id and one whose id is not in the map both end up at end(),
        // and so fall back to the counterparty's name, then to "Unknown".
        if (const auto found = entry->vendorId ? vendors.find(*entry->vendorId) : vendors.end();
            found != vendors.end()) {
            vendor = found->second.name;
        } else {
            vendor = entry->counterpartyName.value_or("Unknown");
        }
        std::string extension;
        // An XML e-invoice is listed as a PDF whatever its stored path says.
        if (entry->isEInvoiceXML()) {
            extension = "pdf";
        } else {
            extension = std::filesystem::path(entry->originalPath.value_or(std::string()))
                            .extension()
                            .string();
            // The path's extension includes its dot, which is dropped here: "scan.jpg" gives
            // "jpg". A missing path or a name without an extension falls back to "pdf".
            if (!extension.empty() && extension.front() == '.') {
                extension.erase(0, 1);
            }
            if (extension.empty()) {
                extension = "pdf";
            }
        }
        names.push_back(
            BundleNaming::originalFileName(*entry->ledgerNo, vendor, *entry->docDate, extension,
                                           entry->status == DocumentRecord::Status::rejected));
    }
    if (names.empty()) {
        return handOverText(L("by ledger number"));
    }
    if (names.size() == 1) {
        return QString::fromStdString(names.front());
    }
    QString last = QString::fromStdString(names.back());
    // A name made of several pieces begins with its period ("2026-10-"):
    // the range shows the last one from its sequence number on. A voided
    // one keeps its mark in front, so that it still reads as a void.
    const QString voidMark = QStringLiteral("VOID_");
    const bool voided = last.startsWith(voidMark);
    // The mark has to come off before the cut below. Left on, its five characters would count
    // towards the eight, and "VOID_2026-10-0007" would become "6-10-0007".
    if (voided) {
        last = last.mid(voidMark.size());
    }
    const QStringList pieces = last.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (pieces.size() > 1) {
        // Eight is the length of a prefix like "2026-10-", so "2026-10-0042_Acme.pdf" becomes
        // "0042_Acme.pdf". A name in one piece is left whole.
        last = last.mid(8);
    }
    if (voided) {
        last = voidMark + last;
    }
    return QString::fromStdString(names.front()) + QStringLiteral(" … ") + last;
}

// Counts originals without the voided entries, although fileRange() can still name those with
// their mark.
std::int64_t fileCount(const std::vector<DocumentRecord>& entries) {
    return std::count_if(entries.begin(), entries.end(),
                         [](const DocumentRecord& entry) { return !isVoidedEntry(entry); });
}

// An entry that meets both tests counts once. The PDF test looks only at the path's ending and the
// document number; the file itself is not opened.
std::int64_t eInvoiceCount(const std::vector<DocumentRecord>& entries) {
    return std::count_if(entries.begin(), entries.end(), [](const DocumentRecord& entry) {
        const std::string path = entry.originalPath.value_or(std::string());
        const bool numberedPDF = path.ends_with(".pdf") && entry.docNumber.has_value();
        return numberedPDF || entry.isEInvoiceXML();
    });
}

// Takes the first letters of at most the first two words: "anna maria lopez" gives "AM". A blank
// name gives an empty string.
QString initials(const QString& name) {
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // at(0) is valid because empty parts were dropped in the split.
        letters += words[i].at(0);
    }
    return letters.toUpper();
}

// A name that is empty or only spaces has no words, so the check must come before front().
QString firstName(const QString& name) {
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.front();
}

// Tells three cases apart: no signer means the sheet is unsigned, an empty name means signed with
// a certificate that has no name to show, and otherwise the name is quoted.
QString signingSentence(const std::optional<QString>& signer) {
    if (!signer) {
        return handOverText(
            L("The table on the left, totals by VAT rate, SHA-256 of every file. Not signed: make "
              "a certificate in Settings › Signing to sign it."));
    }
    const std::string name = signer->isEmpty() ? L("your certificate") : signer->toStdString();
    return handOverText(L("The table on the left, totals by VAT rate, SHA-256 of every file, "
                          "cryptographically signed with %@.",
                          {name}));
}

// The count covers the originals only. The other files are named in the text itself, with the
// spreadsheet listed on request.
QString contentsLine(std::int64_t files, bool includeXLSX) {
    return handOverText(
        includeXLSX ? L("%lld originals · ledger.csv · ledger.xlsx · manifest.csv · "
                        "cover-sheet.pdf",
                        {files})
                    : L("%lld originals · ledger.csv · manifest.csv · cover-sheet.pdf", {files}));
}

// A count of zero still produces a label, so a caller wanting no button has to check first.
QString supplementButton(std::int64_t count) {
    return handOverText(L("Supplement · %lld documents · build", {count}));
}

// The limit itself is still accepted: a warning appears only above warnBytes. The 20–25 MB in the
// sentence is fixed text and does not follow that argument.
QString mailSizeWarning(std::int64_t bytes, std::int64_t warnBytes) {
    if (bytes <= warnBytes) {
        return {};
    }
    return handOverText(L("%@. Most mail providers refuse attachments over 20–25 MB. Continue, "
                          "split into parts, or save and share the folder yourself.",
                          {Format::megabytes(bytes)}));
}

} // namespace HandOverTexts
} // namespace rz

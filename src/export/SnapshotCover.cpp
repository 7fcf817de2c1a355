/*
 * Assembles the content of an export's cover sheet, in French or English, as plain data: a title,
 * label and value facts, three tables, paragraphs, a file list and a signature statement. One
 * const method does the work from top to bottom. It computes the period totals once, counts the
 * documents, and fills a single content object that it returns. File-local helpers without state
 * turn dates, enum values and stored codes into words. Grouped figures, rate sources, absorbed
 * differences and the phrases about part payments and repeated receipts come from other methods of
 * the same snapshot. The order of the statements is the order of the result.
 */
#include "core/MoneyFormat.h"
#include "export/Snapshot.h"
#include "income/PeriodTotals.h"
#include "ledger/PeriodCalendar.h"
#include "records/VATTreatment.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {
namespace {

// "s" after a count other than exactly one.
std::string coverPlural(std::int64_t count) {
    // One rule serves both languages, so zero takes the plural in French too: a count of 0 prints
    // as "0 versements".
    return count == 1 ? "" : "s";
}

// Writes the instant as local time in the given zone, followed by its numeric offset, so the time
// can be read without knowing the zone. The lower-case "xxx" prints UTC as "+00:00" and not as
// "Z". The POSIX locale keeps the digits and layout the same whatever the language of the sheet or
// the machine.
std::string coverGenerated(Instant generated, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("yyyy-MM-dd HH:mm xxx"),
                                 icu::Locale("en_US_POSIX"), status);
    // The formatter takes ownership of the zone that createTimeZone() allocates, so nothing here
    // deletes it. The length is passed explicitly because a string view need not end in a null
    // character. For an identifier it doesn't know, ICU returns a zone that behaves like GMT, not
    // a null pointer.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
        icu::StringPiece(timeZone.data(), static_cast<std::int32_t>(timeZone.size())))));
    // ICU's UDate is a count of milliseconds held in a double, so the instant is converted to that
    // unit first. Handing over the raw tick count of a finer clock would give a date far off.
    // Fractions of a millisecond are cut.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(generated.time_since_epoch());
    icu::UnicodeString text;
    format.format(static_cast<UDate>(milliseconds.count()), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

// The words are plural and lower-case because they are joined into a list in the middle of the
// rates paragraph. The switch has no default, so a compiler that checks enum switches can point
// out a source added later.
std::string coverSource(ExchangeRate::Source source, bool french) {
    switch (source) {
    case ExchangeRate::Source::bam:
        return french ? "cours de r\u00E9f\u00E9rence Bank Al-Maghrib"
                      : "Bank Al-Maghrib reference rates";
    case ExchangeRate::Source::document:
        return french ? "cours imprim\u00E9s sur la facture" : "rates printed on the invoice";
    case ExchangeRate::Source::ecb:
        return french ? "cours de r\u00E9f\u00E9rence BCE" : "ECB reference rates";
    case ExchangeRate::Source::ecbCross:
        return french ? "cours crois\u00E9s BCE" : "ECB cross rates";
    case ExchangeRate::Source::user:
        return french ? "cours saisis par vous" : "rates you entered";
    }
    // Reached only for a value outside the cases above. The empty text would still take its place
    // in the joined list, with a separator beside it.
    return {};
}

// The separator goes between items only: an empty list gives an empty string and a single item
// comes back unchanged. Empty items are kept, so a caller that wants none must leave them out
// beforehand.
std::string coverJoined(const std::vector<std::string>& items, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += items[i];
    }
    return joined;
}

// Used for two separate settings, the ledger date and the rate date. Anything other than the
// payment date reads as the document date.
std::string coverBasis(LedgerSettings::DateBasis basis, bool french) {
    if (basis == LedgerSettings::DateBasis::paymentDate) {
        return french ? "date de paiement" : "payment date";
    }
    return french ? "date du document" : "document date";
}

// A VAT treatment's stored code as the accountant reads it.
std::string coverTreatment(std::string_view code, bool french) {
    // A missing treatment and an undecided one are different answers. vatGroups() writes "n/a" for
    // a document that has no treatment, and that code has to stay one that fromRaw() can't map, or
    // such groups would stop reading as "No treatment".
    const auto treatment = fromRaw<VATTreatment>(code);
    if (!treatment) {
        return french ? "Sans r\u00E9gime" : "No treatment";
    }
    switch (*treatment) {
    case VATTreatment::standard:
        return french ? "Normal" : "Standard";
    case VATTreatment::reverseCharge:
        return french ? "Autoliquidation" : "Reverse charge";
    case VATTreatment::exempt:
        return french ? "Exon\u00E9r\u00E9" : "Exempt";
    case VATTreatment::notRecoverable:
        return french ? "Non r\u00E9cup\u00E9rable" : "Not recoverable";
    // A treatment stored as unknown leaves the switch and shares the last return, so it reads as
    // "Not decided".
    case VATTreatment::unknown:
        break;
    }
    return french ? "Non d\u00E9cid\u00E9" : "Not decided";
}

// The side a group's amounts are on, in the words of the totals table.
std::string coverSide(bool income, bool french) {
    if (income) {
        return french ? "Produits" : "Income";
    }
    return french ? "Charges" : "Expenses";
}

} // namespace

// Leaves the snapshot unchanged and returns a self-contained value: the string views are copied
// into strings, so they need to live only as long as the call. The preset matters only for the FEC
// paragraph, allOriginals only for one sentence about repeated originals, and signer only for the
// signature text.
CoverSheetContent Snapshot::coverSheet(CoverSheetContent::Language language,
                                       const ExportPreset& preset,
                                       std::vector<std::pair<std::string, std::string>> files,
                                       std::string_view bundleId, Instant generated,
                                       std::string_view timeZone, std::string_view appVersion,
                                       const std::optional<std::string>& signer,
                                       bool allOriginals) const {
    const bool french = language == CoverSheetContent::Language::fr;
    // The row methods take a language enum of their own. Both choices follow from the same flag,
    // so phrases borrowed from alsoReceived() and partPhrase() match the rest of the sheet. Any
    // language other than French gives English.
    const ExportLanguage rowLanguage = french ? ExportLanguage::fr : ExportLanguage::en;
    const Currency base = entity.baseCurrency;
    const std::string& BASE = base.code();
    // With two decimals, 123450 minor units read "1 234,50" in French and "1,234.50" in English.
    // The currency is not part of the text, so places where it isn't clear from a header or a
    // column add the code themselves.
    const auto amount = [&](const Money& money) {
        return french ? MoneyFormat::digits(money, " ", ",") : MoneyFormat::digits(money, ",", ".");
    };

    // Computed once and read for the void count, the category rows and the two sum rows, so those
    // figures can't disagree with each other.
    const PeriodTotals totals = PeriodTotals::compute(docs, categories, base);
    // The French wording comes from this class and the English from the calendar. Both need the
    // first month of the fiscal year, because the number of a quarter depends on it.
    const std::string label = french ? frenchLabel(period, entity.fiscalYearStartMonth)
                                     : PeriodCalendar::label(period, entity.fiscalYearStartMonth);
    // Stays empty for an ordinary export, so the title and the period line can append it without a
    // test. Supplement 2 gives " — supplement 2".
    const std::string supplement =
        supplementNo ? (french ? " \u2014 compl\u00E9ment " : " \u2014 supplement ") +
                           std::to_string(*supplementNo)
                     : std::string();

    std::int64_t approved = 0;
    std::int64_t issuedInvoices = 0;
    std::int64_t payouts = 0;
    // The counters overlap and need not add up. Every approved document raises the first, and the
    // same document may also raise the payouts and the issued invoices. Voided documents are
    // skipped here because their number comes from the totals.
    for (const DocumentRecord& d : docs) {
        if (d.status != DocumentRecord::Status::approved) {
            continue;
        }
        ++approved;
        if (d.kind == DocumentRecord::Kind::payout) {
            ++payouts;
        }
        // An approved document counts as an issued invoice when its category is of the income
        // kind, whatever the document's own kind. This gives the same answer as isIncome(). A
        // document without a category, or with an id that isn't in the list, adds nothing.
        if (d.categoryId) {
            for (const CategoryRecord& c : categories) {
                if (c.id == *d.categoryId) {
                    issuedInvoices += c.kind == CategoryRecord::Kind::income ? 1 : 0;
                    break;
                }
            }
        }
    }
    const std::int64_t voids = totals.voidCount;
    const auto n = [](std::int64_t count) { return std::to_string(count); };

    CoverSheetContent content;
    content.language = language;
    // The match is exact, so a country has to be stored as "US" or "CA" in capitals to get Letter.
    // Any other value, an empty one included, gets A4.
    content.paper = entity.country == "US" || entity.country == "CA"
                        ? CoverSheetContent::Paper::letter
                        : CoverSheetContent::Paper::a4;
    content.title = (french ? "Pi\u00E8ces comptables \u2014 " : "Paperwork for ") + label +
                    supplement + " \u2014 " + entity.name;

    // Facts appear in the order they are added. A missing value doesn't drop its line: the legal
    // name falls back to the entity's name and the VAT number to a dash, so these lines keep their
    // places.
    auto& facts = content.facts;
    facts.emplace_back(french ? "Entit\u00E9" : "Entity", entity.name);
    facts.emplace_back(french ? "Raison sociale" : "Legal name",
                       entity.legalName.value_or(entity.name));
    facts.emplace_back(french ? "N\u00B0 TVA / ICE" : "VAT number",
                       entity.vatNumber.value_or("\u2014"));
    facts.emplace_back(french ? "Pays" : "Country", entity.country);
    facts.emplace_back(french ? "Devise de r\u00E9f\u00E9rence" : "Base currency", BASE);
    facts.emplace_back(french ? "P\u00E9riode" : "Period", label + supplement + " (" +
                                                               period.startDate.iso() + " \u2013 " +
                                                               period.endDate.iso() + ")");
    // Added only for a span with more than one period. The overload of fileLabel() that takes a
    // period leaves out the supplement suffix and gives the same text in both languages, such as
    // "2025-Q1" when the fiscal year starts in January.
    if (groupsByPeriod()) {
        std::vector<std::string> labels;
        for (const PeriodRecord& p : periods) {
            labels.push_back(fileLabel(p));
        }
        facts.emplace_back(french ? "P\u00E9riodes" : "Periods",
                           coverJoined(labels, ", ") +
                               (french ? " (un dossier par p\u00E9riode dans originals/)"
                                       : " (one folder each in originals/)"));
    }
    facts.emplace_back(french ? "G\u00E9n\u00E9r\u00E9 le" : "Generated",
                       coverGenerated(generated, timeZone) + " \u00B7 Rizozazez Zudur " +
                           std::string(appVersion));
    const std::string dot = " \u00B7 ";
    // Each French participle agrees with its own count, as in "1 approuvé" beside "3 annulés", and
    // "facture émise" takes the ending twice. In English only the nouns change. The excluded count
    // is a field of the snapshot, not something counted here.
    const std::string documents =
        french
            ? n(approved) + " approuv\u00E9" + coverPlural(approved) + dot + n(voids) +
                  " annul\u00E9" + coverPlural(voids) + dot + n(excludedInReview) + " exclu" +
                  coverPlural(excludedInReview) + " (\u00E0 v\u00E9rifier)" + dot +
                  n(issuedInvoices) + " facture" + coverPlural(issuedInvoices) + " \u00E9mise" +
                  coverPlural(issuedInvoices) + dot + n(payouts) + " versement" +
                  coverPlural(payouts)
            : n(approved) + " approved" + dot + n(voids) + " void" + dot + n(excludedInReview) +
                  " excluded (need review)" + dot + n(issuedInvoices) + " issued invoice" +
                  coverPlural(issuedInvoices) + dot + n(payouts) + " payout" + coverPlural(payouts);
    facts.emplace_back("Documents", documents);
    facts.emplace_back(french ? "Date comptable" : "Ledger date",
                       coverBasis(settings.ledgerDateBasis, french));
    facts.emplace_back(french ? "Lot" : "Bundle", std::string(bundleId));

    // Totals by category, then the expenses and income lines in bold.
    CoverSheetContent::Table byCategory{
        (french ? "Totaux par cat\u00E9gorie (" : "Totals by category (") + BASE + ")",
        french ? std::vector<std::string>{"Cat\u00E9gorie", "Compte", "Docs", "HT", "TVA",
                                          "TVA non r\u00E9cup.", "TTC"}
               : std::vector<std::string>{"Category", "Code", "Docs", "Net", "VAT",
                                          "VAT not recov.", "Total"},
        {3.2, 1.2, 0.7, 1.5, 1.3, 1.4, 1.5},
        {},
        2};
    // VAT whose treatment nobody has decided is neither recoverable nor not:
    // it gets a column of its own while there is any.
    const bool undecided = totals.expenses.vatUndecided.minor != 0 ||
                           totals.income.vatUndecided.minor != 0 ||
                           std::any_of(totals.categories.begin(), totals.categories.end(),
                                       [](const CategoryTotal& line) {
                                           // The category lines are tested as well as the two sums
                                           // because amounts can cancel out. With 20.00 undecided
                                           // in one expense category and -20.00 in another, the
                                           // expenses sum is zero, yet both rows still need the
                                           // column.
                                           return line.line.vatUndecided.minor != 0;
                                       });
    // Header and width go in just before the last entry, so the total stays the last column.
    // amountCells() has to put its value in the same place. The table then has eight columns
    // instead of seven, and the rows match: three leading cells plus five amounts instead of four.
    if (undecided) {
        byCategory.headers.insert(byCategory.headers.end() - 1,
                                  french ? "TVA non d\u00E9cid\u00E9e" : "VAT not decided");
        byCategory.widths.insert(byCategory.widths.end() - 1, 1.4);
    }
    // Dashes stand for a line in which no document has amounts, which keeps it apart from a real
    // sum of 0.00. The number of dashes, 4 or 5, must equal the number of cells built below, or
    // the row would no longer fit the headers. The two sum rows pass true and so show zeros.
    const auto amountCells = [&](const AmountLine& line, bool always) {
        if (!always && line.documentsWithAmounts < 1) {
            return std::vector<std::string>(undecided ? 5 : 4, "\u2014");
        }
        std::vector<std::string> cells{amount(line.net), amount(line.vatRecoverable),
                                       amount(line.vatNotRecoverable)};
        if (undecided) {
            cells.push_back(amount(line.vatUndecided));
        }
        cells.push_back(amount(line.total));
        return cells;
    };
    // A total carries the category's id but not its accountant code, so the code is looked up
    // here. It stays empty for a total without a category, for an id that isn't found and for a
    // category that has no code.
    for (const CategoryTotal& total : totals.categories) {
        std::string code;
        if (total.categoryId) {
            for (const CategoryRecord& c : categories) {
                if (c.id == *total.categoryId) {
                    code = c.accountantCode.value_or("");
                    break;
                }
            }
        }
        std::vector<std::string> row{total.name, code, n(total.line.documents)};
        const auto cells = amountCells(total.line, false);
        row.insert(row.end(), cells.begin(), cells.end());
        byCategory.rows.push_back(std::move(row));
    }
    // The pairs hold pointers to the sums inside the totals, so the totals must stay alive during
    // the loop. The code cell is left empty, because a sum covers several categories.
    for (const auto& [name, line] : {std::pair{french ? "Charges" : "Expenses", &totals.expenses},
                                     std::pair{french ? "Produits" : "Income", &totals.income}}) {
        std::vector<std::string> row{name, "", n(line->documents)};
        const auto cells = amountCells(*line, true);
        row.insert(row.end(), cells.begin(), cells.end());
        byCategory.rows.push_back(std::move(row));
    }

    CoverSheetContent::Table byVAT{
        (french ? "TVA par r\u00E9gime et taux (" : "VAT by treatment and rate (") + BASE + ")",
        french ? std::vector<std::string>{"Sens", "R\u00E9gime", "Taux", "Docs", "TVA"}
               : std::vector<std::string>{"Side", "Treatment", "Rate", "Docs", "VAT"},
        {1.5, 2.5, 1, 1, 2},
        {},
        0};
    // VAT charged on income and VAT paid on expenses stay on rows of their
    // own; a group booked in another base currency names it.
    for (const VATGroup& group : vatGroups()) {
        std::string vat = amount(group.vat);
        // vatGroups() leaves this code empty when the group's base currency is the business's own,
        // so no comparison is needed here. With EUR in the header, a group booked in MAD prints
        // "200.00 MAD".
        if (!group.key.baseCurrency.empty()) {
            vat += " " + group.key.baseCurrency;
        }
        // The rate is text taken over as stored, so its decimal sign doesn't follow the language.
        // A group without a rate shows a dash instead of a lone percent sign.
        byVAT.rows.push_back({coverSide(group.key.income, french),
                              coverTreatment(group.key.treatment, french),
                              group.key.rate.empty() ? "\u2014" : group.key.rate + " %",
                              n(group.count), vat});
    }

    CoverSheetContent::Table byCurrency{
        french ? "Par devise d'origine" : "By original currency",
        french ? std::vector<std::string>{"Sens", "Devise", "Docs", "TTC (devise)",
                                          "TTC (" + BASE + ")"}
               : std::vector<std::string>{"Side", "Currency", "Docs", "Total (original)",
                                          "Total (" + BASE + ")"},
        {1.5, 1.5, 1, 2, 2},
        {},
        0};
    // The original total needs no code because the row has a currency column. The base total names
    // its currency only when it differs from the one in the header, since such an amount can't be
    // added to the others in that column.
    for (const CurrencyGroup& group : currencyGroups()) {
        std::string totalBase = amount(group.totalBase);
        if (group.totalBase.currency != base) {
            totalBase += " " + group.totalBase.currency.code();
        }
        byCurrency.rows.push_back({coverSide(group.income, french), group.currency.code(),
                                   n(group.count), amount(group.total), totalBase});
    }
    content.tables = {std::move(byCategory), std::move(byVAT), std::move(byCurrency)};

    // How foreign amounts were converted.
    std::vector<std::string> sources;
    for (const ExchangeRate::Source source : rateSources(docs, base)) {
        sources.push_back(coverSource(source, french));
    }
    const std::string sourceText = sources.empty()
                                       ? (french ? "aucune conversion" : "no conversion needed")
                                       : coverJoined(sources, ", ");
    // Only the plus sign is added by hand, because a negative amount brings its own minus. With
    // two decimals, 125 minor units read "+1.25", and zero reads "+0.00".
    const Money absorbedMoney = absorbedTotal();
    const std::string absorbedText =
        (absorbedMoney.minor >= 0 ? "+" : "") + amount(absorbedMoney) + " " + BASE;
    // This is the rate setting, not the ledger setting shown among the facts, so the sheet can
    // name a different date in each place.
    const std::string basis = coverBasis(settings.rateDateBasis, french);
    // These words tell the reader how amounts were converted, so they have to change together with
    // the conversion rule. Half-even sends a tie to the even neighbour: 0.125 becomes 0.12 and
    // 0.135 becomes 0.14.
    content.paragraphs.push_back(
        french ? "Cours : " + basis + " ; " + sourceText +
                     " ; conversions arrondies au pair le plus proche, montant par montant ; "
                     "\u00E9carts d'une unit\u00E9 absorb\u00E9s dans la TVA : " +
                     absorbedText + " sur la p\u00E9riode."
               : "Rates: " + basis + "; " + sourceText +
                     "; conversions rounded half-even per amount; 1-minor-unit differences "
                     "absorbed in VAT: " +
                     absorbedText + " this period.");

    // Documents received more than once.
    std::vector<std::string> repeated;
    // There is no test of the status here, so a voided document that arrived more than once is
    // listed too. Documents without other originals drop out because alsoReceived() returns
    // nothing for them.
    for (const DocumentRecord& d : docs) {
        if (auto phrase = alsoReceived(d, rowLanguage)) {
            repeated.push_back(d.ledgerNo.value_or("") + " " + *phrase);
        }
    }
    if (!repeated.empty()) {
        std::string paragraph =
            french ? "Re\u00E7us plus d'une fois (le meilleur original est celui "
                     "num\u00E9rot\u00E9) : " +
                         coverJoined(repeated, " ; ") + "."
                   : "Received more than once (the best original is the numbered one): " +
                         coverJoined(repeated, "; ") + ".";
        // The sentence points at files in the bundle, so it depends on the caller's word that the
        // other originals are in it.
        if (allOriginals) {
            paragraph += french ? " Les autres originaux sont joints, \u00AB _aussi-N \u00BB dans "
                                  "leur nom."
                                : " The other originals are included, \"_also-N\" in their names.";
        }
        content.paragraphs.push_back(std::move(paragraph));
    }

    // Invoices paid, and booked, in several parts.
    std::vector<std::string> invoiceOrder;
    std::map<std::string, std::vector<std::string>> invoiceItems;
    // The map collects the payments of an invoice, while the separate list keeps the order in
    // which invoices first appear. The map alone would sort the numbers as text, with "10" before
    // "9". Documents for invoices 9, 10 and 9 give two entries, the first with two payments.
    for (const DocumentRecord& d : docs) {
        const auto part = parts.find(d.id);
        if (part == parts.end()) {
            continue;
        }
        const std::string& number = part->second.invoiceNumber;
        // This test has to come before the item is stored, because storing it creates the map
        // entry and the number would then never reach the ordered list.
        if (!invoiceItems.contains(number)) {
            invoiceOrder.push_back(number);
        }
        // The invoice number is left out of the phrase because it stands once in front of the
        // whole group.
        std::string item =
            d.ledgerNo.value_or("") + " " + partPhrase(part->second, rowLanguage, false);
        // A rejected part stays in the list and is marked, so the numbering of the payments has no
        // unexplained gap.
        if (d.status == DocumentRecord::Status::rejected) {
            item += french ? " (annul\u00E9)" : " (void)";
        }
        invoiceItems[number].push_back(std::move(item));
    }
    if (!invoiceOrder.empty()) {
        std::vector<std::string> invoices;
        for (const std::string& number : invoiceOrder) {
            invoices.push_back((french ? "facture " : "invoice ") + number + " \u2014 " +
                               coverJoined(invoiceItems[number], french ? " ; " : "; "));
        }
        content.paragraphs.push_back(
            french ? "Factures comptabilis\u00E9es en plusieurs paiements (comptabilit\u00E9 de "
                     "tr\u00E9sorerie : une ligne par paiement re\u00E7u) : " +
                         coverJoined(invoices, dot) + "."
                   : "Invoices booked in parts (cash basis: one row per payment received): " +
                         coverJoined(invoices, dot) + ".");
    }

    // Presets are compared by id, so a copy of the preset with other settings but the same id
    // still gets this notice.
    if (preset.id == ExportPreset::frFECLike().id) {
        content.paragraphs.push_back(
            french ? "ledger.csv suit une pr\u00E9sentation proche du FEC mais n'est pas un FEC "
                     "valide : une ligne par pi\u00E8ce, sans \u00E9critures \u00E9quilibr\u00E9es "
                     "en partie double."
                   : "ledger.csv is FEC-like, not a valid FEC: one line per document, not "
                     "balanced double-entry lines.");
    }

    content.files = std::move(files);
    // The signer is only a name at this point and nothing in this method signs anything. The
    // caller must pass it only when the document really gets a signature, or the sheet would claim
    // one it doesn't have.
    content.signature =
        signer ? (french ? "Sign\u00E9 cryptographiquement avec le certificat de " + *signer +
                               ". Ouvrez ce PDF dans Adobe Reader ou un autre lecteur PDF pour "
                               "v\u00E9rifier qu'il n'a pas chang\u00E9."
                         : "Cryptographically signed with the certificate of " + *signer +
                               ". Open this PDF in Adobe Reader or another PDF reader to check it "
                               "hasn't changed.")
               : (french ? "Non sign\u00E9 \u2014 aucun certificat de signature pour l'instant."
                         : "Not signed \u2014 no signing certificate yet.");
    return content;
}

} // namespace rz

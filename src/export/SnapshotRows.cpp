/*
 * Turns one document into one row of the ledger, with each column as text plus two flags for
 * income and void. The row method looks up the vendor, the message and the category, then fills
 * the columns, and it gathers the notes from three sources at the end. The phrases for part
 * payments and for repeated receipts are methods of their own because the cover sheet uses them
 * too. Language affects only those phrases: amounts, codes and dates read the same in French and
 * English.
 */
#include "core/AsciiCase.h"
#include "core/ExchangeRate.h"
#include "core/MoneyFormat.h"
#include "export/Snapshot.h"
#include "records/VATTreatment.h"

#include <set>

namespace rz {

namespace {

std::string rowDay(const std::optional<LocalDate>& day) {
    return day ? day->iso() : std::string();
}

// Signed plain digits of an amount, or empty when the amount or its currency is missing.
std::string rowAmount(const std::optional<std::int64_t>& minor,
                      const std::optional<Currency>& currency, std::int64_t sign) {
    if (!minor || !currency) {
        return {};
    }
    const Money money{sign < 0 ? Money::zero(*currency).subtracting(Money{*minor, *currency}).minor
                               : *minor,
                      *currency};
    // No grouping and a point as decimal sign in both languages, so a program can read the cell.
    // With two decimals, 1250 on a credit note gives "-12.50".
    return MoneyFormat::digits(money, "", ".");
}

// The text cut at CR LF pairs and remaining line feeds; a lone CR stays.
std::vector<std::string> rowLines(std::string_view text) {
    // Starts with one empty line, so empty text gives one line and not none. A line feed at the
    // end adds an empty last line.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.emplace_back();
            // Steps over the line feed of the pair, which would otherwise start a second, empty
            // line.
            ++i;
        } else if (text[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

std::string rowJoined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += pieces[i];
    }
    return joined;
}

bool rowIsImage(std::string_view path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "scans.v2/page" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return false;
    }
    const std::string extension = asciiLower(path.substr(dot + 1));
    static const std::set<std::string> images{"jpg", "jpeg", "png", "heic", "heif", "tif", "tiff"};
    return images.contains(extension);
}

} // namespace

// Gives "payment 2 of invoice 9: 500.00 of 1,500.00 EUR", or "payment 2, 500.00 of 1,500.00 EUR"
// without the invoice. The code is written once, after both amounts, and it is that of the part.
// The total is left out when it isn't known.
std::string Snapshot::partPhrase(const InvoicePart& part, ExportLanguage language,
                                 bool withInvoice) {
    const bool french = language == ExportLanguage::fr;
    const std::string_view grouping = french ? " " : ",";
    const std::string_view decimal = french ? "," : ".";
    std::string money = MoneyFormat::digits(part.amount, grouping, decimal);
    if (part.invoiceTotal) {
        money += french ? " sur " : " of ";
        money += MoneyFormat::digits(*part.invoiceTotal, grouping, decimal);
    }
    money += " " + part.amount.currency.code();
    const std::string index = std::to_string(part.index);
    if (withInvoice) {
        return french ? "paiement " + index + " de la facture " + part.invoiceNumber + " : " + money
                      : "payment " + index + " of invoice " + part.invoiceNumber + ": " + money;
    }
    return (french ? "paiement " : "payment ") + index + ", " + money;
}

std::optional<std::string> Snapshot::partNote(const DocumentRecord& document,
                                              std::string_view notes,
                                              ExportLanguage language) const {
    const auto found = parts.find(document.id);
    if (found == parts.end()) {
        return std::nullopt;
    }
    // Notes that already name the invoice in these words get no second phrase. The text searched
    // for has to stay in step with the English wording of partPhrase().
    if (notes.find("of invoice " + found->second.invoiceNumber) != std::string_view::npos) {
        return std::nullopt;
    }
    return partPhrase(found->second, language, true);
}

std::optional<std::string> Snapshot::alsoReceived(const DocumentRecord& document,
                                                  ExportLanguage language) const {
    const auto found = otherOriginals.find(document.id);
    // An empty list counts the same as no entry at all.
    if (found == otherOriginals.end() || found->second.empty()) {
        return std::nullopt;
    }
    const bool french = language == ExportLanguage::fr;
    const std::string email = french ? "aussi re\u00E7u par e-mail" : "also received by email";
    const std::string folder =
        french ? "aussi re\u00E7u depuis un dossier" : "also received from a folder";
    const std::string scan = french ? "aussi re\u00E7u en scan" : "also received as scan";
    const std::string hand = french ? "aussi ajout\u00E9 \u00E0 la main" : "also added by hand";
    std::vector<std::string> phrases;
    for (const OtherOriginal& other : found->second) {
        std::string phrase;
        switch (other.kind) {
        case DocumentRecord::OriginKind::attachment:
        case DocumentRecord::OriginKind::emailBody:
            phrase = email;
            break;
        case DocumentRecord::OriginKind::folder:
            // The file's extension decides here: an image from a folder is described as a scan,
            // any other file as coming from the folder. Files added by hand follow the same split.
            phrase = rowIsImage(other.path) ? scan : folder;
            break;
        case DocumentRecord::OriginKind::iphone:
            phrase = scan;
            break;
        case DocumentRecord::OriginKind::manual:
            phrase = rowIsImage(other.path) ? scan : hand;
            break;
        case DocumentRecord::OriginKind::issued:
            // This continues the loop over the originals, not just the switch, so an issued
            // original adds no phrase.
            continue;
        }
        // Each phrase appears once, in the order first met: two attachments and a phone picture
        // give "also received by email; also received as scan". The search is linear, which is
        // enough for four possible phrases.
        if (std::find(phrases.begin(), phrases.end(), phrase) == phrases.end()) {
            phrases.push_back(phrase);
        }
    }
    if (phrases.empty()) {
        return std::nullopt;
    }
    return rowJoined(phrases, "; ");
}

LedgerRow Snapshot::row(const DocumentRecord& d, std::string_view fileName,
                        ExportLanguage language) const {
    using C = LedgerColumn;
    LedgerRow row;
    // Credit notes are written with the opposite sign in both the original and the base columns,
    // so a column can simply be added up.
    const std::int64_t sign = d.kind == DocumentRecord::Kind::creditNote ? -1 : 1;
    // Both pointers lead into the snapshot's own maps, which this const method doesn't change, and
    // null means that nothing was found.
    const VendorRecord* vendor = nullptr;
    if (d.vendorId) {
        if (const auto found = vendors.find(*d.vendorId); found != vendors.end()) {
            vendor = &found->second;
        }
    }
    const Message* message = nullptr;
    if (d.messageId) {
        if (const auto found = messages.find(*d.messageId); found != messages.end()) {
            message = &found->second;
        }
    }
    // A document with a currency but no base currency counts as foreign. The rate, its source and
    // its date are filled only for foreign documents, so a rate stored on any other document
    // doesn't show.
    const bool foreign =
        d.currency.has_value() && (!d.baseCurrency || d.currency->code() != d.baseCurrency->code());
    const std::optional<CategoryRecord> cat = category(d);
    // Void needs both a rejection and a ledger number. Every other document is written as
    // "approved", so the caller has to choose which documents get a row.
    const bool isVoid = d.status == DocumentRecord::Status::rejected && d.ledgerNo.has_value();
    const std::string notes = d.notes.value_or("");

    auto& v = row.values;
    v[C::ledgerNo] = d.ledgerNo.value_or("");
    v[C::status] = isVoid ? "void" : "approved";
    v[C::period] = periodLabel(d);
    v[C::kind] = std::string(toRaw(d.kind));
    v[C::docDate] = rowDay(d.docDate);
    v[C::dueDate] = rowDay(d.dueDate);
    v[C::serviceFrom] = rowDay(d.serviceFrom);
    v[C::serviceTo] = rowDay(d.serviceTo);
    v[C::counterparty] = vendor ? vendor->name : d.counterpartyName.value_or("");
    v[C::counterpartyVatNumber] = vendor ? vendor->vatNumber.value_or("") : "";
    v[C::counterpartyCountry] = vendor ? vendor->country.value_or("") : "";
    v[C::docNumber] = d.docNumber.value_or("");

    std::optional<std::string> description;
    // The description takes the first text it finds: the first line of the notes that isn't empty,
    // then the subject of the message, then the last part of the origin path, then the file name.
    // A path "in/march/a.pdf" gives "a.pdf".
    for (const std::string& line : rowLines(notes)) {
        if (!line.empty()) {
            description = line;
            break;
        }
    }
    if (!description && message && message->subject && !message->subject->empty()) {
        description = *message->subject;
    }
    if (!description && d.originPath) {
        const auto slash = d.originPath->rfind('/');
        description = slash == std::string::npos ? *d.originPath : d.originPath->substr(slash + 1);
    }
    v[C::description] = description.value_or(std::string(fileName));

    v[C::category] = categoryPath(cat);
    v[C::accountantCode] = cat ? cat->accountantCode.value_or("") : "";
    v[C::currency] = d.currency ? d.currency->code() : "";
    v[C::net] = rowAmount(d.netMinor, d.currency, sign);
    v[C::vat] = rowAmount(d.vatMinor, d.currency, sign);
    if (const auto rate = vatRates.find(d.id); rate != vatRates.end()) {
        v[C::vatRate] = rate->second;
    } else {
        // Written even when empty, so the column has an entry in each row.
        v[C::vatRate] = "";
    }
    v[C::total] = rowAmount(d.totalMinor, d.currency, sign);
    v[C::vatTreatment] = d.vatTreatment ? std::string(toRaw(*d.vatTreatment)) : "";
    v[C::baseCurrency] = entity.baseCurrency.code();
    v[C::rate] = foreign ? d.rateToBase.value_or("") : "";
    v[C::rateSource] = foreign && d.rateSource ? std::string(toRaw(*d.rateSource)) : "";
    v[C::rateDate] = foreign ? rowDay(d.rateDate) : "";
    v[C::netBase] = rowAmount(d.netBaseMinor, d.baseCurrency, sign);
    v[C::vatBase] = rowAmount(d.vatBaseMinor, d.baseCurrency, sign);
    v[C::totalBase] = rowAmount(d.totalBaseMinor, d.baseCurrency, sign);
    v[C::paymentStatus] = d.paymentStatus ? std::string(toRaw(*d.paymentStatus)) : "";
    v[C::paymentDate] = rowDay(d.paymentDate);
    // An empty name means there is no file to point at, so the folder prefix is left out as well.
    v[C::fileName] = fileName.empty() ? std::string() : "originals/" + std::string(fileName);
    v[C::sha256] = d.originalSha256.value_or("");

    switch (d.originKind) {
    case DocumentRecord::OriginKind::folder:
        v[C::origin] = "folder";
        break;
    case DocumentRecord::OriginKind::iphone:
        v[C::origin] = "iphone";
        break;
    case DocumentRecord::OriginKind::manual:
        v[C::origin] = "manual";
        break;
    case DocumentRecord::OriginKind::issued:
        v[C::origin] = "issued";
        break;
    case DocumentRecord::OriginKind::attachment:
    case DocumentRecord::OriginKind::emailBody:
        // The text has three parts parted by colons, and a missing sender or date leaves its part
        // empty. Without a message only the word "email" remains.
        v[C::origin] =
            message ? "email:" + message->from.value_or("") + ":" + message->date.value_or("")
                    : "email";
        break;
    }
    v[C::documentId] = d.id;

    std::vector<std::string> noteParts;
    if (!notes.empty()) {
        // The line breaks become a visible sign, so several lines of notes fit on one line of the
        // ledger and can still be told apart.
        noteParts.push_back(rowJoined(rowLines(notes), " \u23CE "));
    }
    // The document's own notes come first, then the payment phrase, then the repeated receipts.
    // Empty parts are left out, so no separator stands alone.
    if (auto part = partNote(d, notes, language); part && !part->empty()) {
        noteParts.push_back(*part);
    }
    if (auto also = alsoReceived(d, language); also && !also->empty()) {
        noteParts.push_back(*also);
    }
    v[C::notes] = rowJoined(noteParts, " \u00B7 ");

    const bool income = cat.has_value() && cat->kind == CategoryRecord::Kind::income;
    // The flags repeat what the category and status say, so users of the row needn't read it back
    // from the text. A row without a category isn't income.
    row.isIncome = income;
    row.isVoid = isVoid;
    return row;
}

} // namespace rz

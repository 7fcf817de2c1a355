/*
 * Lays the values of a structured e-invoice over what was extracted from the page. applyEInvoice
 * runs the steps in turn: they look for the place where the page prints the e-invoice's value,
 * some compare it with the page's own value and record a disagreement, and then they write through
 * one shared Writer, which replaces what stood under that name. Comparing therefore has to come
 * before writing. The anchor functions return a position or nothing, and a value without a
 * position is still written. The Writer gathers the names it wrote, and withdraw uses them at the
 * end to drop the doubts about those fields.
 */
#include "extract/EInvoicePrecedence.h"

#include "core/Currency.h"
#include "core/Money.h"
#include "core/MoneyFormat.h"
#include "extract/Confidence.h"
#include "extract/VendorIdentification.h"
#include "ocr/Fold.h"
#include "ocr/Identifiers.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <set>
#include <unicode/uchar.h>

namespace rz::Extractor {
namespace {

constexpr double eInvoiceConfidence = 0.99;
constexpr std::size_t longestPaymentTerms = 200;

// A text with diacritics removed, and for each of its bytes the character of
// the original text it came from, so that a match in the folded text turns
// back into a range of the original.
struct FoldedText {
    // The two members grow in step: origin has exactly one entry for each byte of text, so a byte
    // offset in text is also an index into origin.
    std::string text;
    std::vector<TextRange> origin;

    // The range must not be empty, because end - 1 is used as an index. For "Müller" folded to
    // "Muller", the match 0 to 6 becomes 0 to 7, since the folded "u" carries the two-byte range 1
    // to 3 of the "ü".
    TextRange original(const TextRange& range) const {
        return TextRange{origin[range.start].start, origin[range.end - 1].end};
    }
};

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Folded character by character: a character never folds into its neighbour,
// so every folded byte has exactly one origin.
FoldedText withoutDiacritics(std::string_view text) {
    FoldedText folded;
    // ASCII has no diacritics to remove, so the text is copied and each byte is its own origin.
    if (isASCII(text)) {
        folded.text = std::string(text);
        folded.origin.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            folded.origin.push_back(TextRange{i, i + 1});
        }
        return folded;
    }
    for (const std::string_view character : characters(text)) {
        // The offset is a pointer difference, so the views from characters() have to point into
        // text itself and not into a copy.
        const auto start = static_cast<std::size_t>(character.data() - text.data());
        const std::string piece = Fold::withoutDiacritics(character);
        folded.text += piece;
        // Each byte of the folded piece gets the range of the whole character, so a match turned
        // back into the original never cuts a multi-byte character. A piece that folds to nothing
        // adds to neither member.
        folded.origin.insert(folded.origin.end(), piece.size(),
                             TextRange{start, start + character.size()});
    }
    return folded;
}

// The text as a literal inside a pattern; a "\E" in it closes the quote, is
// written escaped, and opens a new one.
std::string patternLiteral(std::string_view text) {
    std::string pattern = "\\Q";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'E') {
            // The text a\Eb becomes \Qa\E\\E\Qb\E: the quote ends, an escaped backslash and a
            // plain E follow, and a new quote begins.
            pattern += "\\E\\\\E\\Q";
            ++i;
        } else {
            pattern += text[i];
        }
    }
    return pattern + "\\E";
}

// Every ASCII character that is not a letter or digit gets a backslash, which
// ICU reads as the character itself.
std::string escaped(std::string_view text) {
    std::string pattern;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters and digits stay bare because a backslash would give many of them a special
        // meaning, as in \d. Bytes from 0x80 up belong to multi-byte characters and are copied
        // unchanged.
        if (byte < 0x80 && !std::isalnum(byte)) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

std::string trimmed(std::string_view text) {
    return std::string(withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(text)));
}

// Identifiers compare without spaces and in upper case.
std::string identifier(std::string_view text) {
    // Weaker than compact: punctuation stays, so "de 123 456" gives "DE123456" but "DE-123" keeps
    // its hyphen. This form is also the one written to the fields, not just compared.
    std::string upper = upperCased(text);
    std::erase(upper, ' ');
    return upper;
}

std::optional<Position> positionOf(const FieldValue& value) {
    // A page without a box, or a box without a page, counts as no position.
    if (value.page && value.bbox) {
        return Position{*value.page, *value.bbox};
    }
    return std::nullopt;
}

// A value read from the page by the rules or a learned layout, and read well
// enough to hold against the e-invoice.
std::optional<FieldValue> confident(const Extraction& extraction, std::string_view name) {
    // The method test also shuts out values set by the Writer, which carry the method rule. An
    // e-invoice value is therefore not mistaken for a reading of the page, although its confidence
    // is above 0.8.
    auto value = extraction.value(name);
    if (value &&
        (value->method == FieldValue::Method::template_ ||
         value->method == FieldValue::Method::parser) &&
        Confidence::isAtLeast(value->confidence, 0.8)) {
        return value;
    }
    return std::nullopt;
}

// Writes the fields of one call and remembers their names.
class Writer {
public:
    explicit Writer(Extraction& extraction) : extraction_(extraction) {}

    void write(const std::string& name, std::string text, const std::optional<Position>& position,
               std::optional<std::int64_t> minor = std::nullopt,
               std::optional<LocalDate> date = std::nullopt) {
        // The whole entry is replaced, not merged: a minor amount, date, page or box that the
        // caller does not pass ends up absent, even if the page's value had one.
        extraction_.fields.insert_or_assign(
            name, FieldValue{.name = name,
                             .text = std::move(text),
                             .minor = minor,
                             .date = date,
                             .confidence = eInvoiceConfidence,
                             .method = FieldValue::Method::rule,
                             .page = position ? std::optional(position->page) : std::nullopt,
                             .bbox = position ? std::optional(position->box) : std::nullopt,
                             .source = std::string(EInvoice::source)});
        supplied_.insert(name);
    }

    // The doubts of the fields written give way to the e-invoice's values;
    // other reasons, the mismatches among them, stay in their order.
    void withdraw() {
        static const std::set<std::string_view> doubts = {
            "AMOUNT_DECIMALS_MISMATCH", "AMBIGUOUS_FIELD", "LOW_CONFIDENCE", "MISSING_FIELD"};
        // A reason goes when it names a written field and its code is one of the doubts. Reasons
        // without a field stay, and so do those of fields the e-invoice did not supply.
        std::erase_if(extraction_.reasons, [&](const ReviewReason& reason) {
            return reason.field && supplied_.contains(*reason.field) &&
                   doubts.contains(reason.code);
        });
        std::erase_if(extraction_.gaps,
                      [&](const std::string& name) { return supplied_.contains(name); });
    }

private:
    Extraction& extraction_;
    std::set<std::string, std::less<>> supplied_;
};

// Decides whether the business itself issued the invoice and which vendor it belongs to, then
// writes "vendor". With neither a seller name nor a VAT number, the direction and the vendor found
// from the page stay as they are.
void applySeller(const EInvoice& eInvoice, Extraction& extraction, const std::vector<ExLine>& lines,
                 const ExtractionContext& ctx, Writer& writer) {
    if (!eInvoice.sellerName && !eInvoice.sellerVATNumber) {
        return;
    }
    const std::string seller =
        eInvoice.sellerName ? *eInvoice.sellerName : *eInvoice.sellerVATNumber;

    bool businessIsSeller = false;
    if (eInvoice.sellerVATNumber && ctx.entityVATNumber) {
        businessIsSeller =
            identifier(*eInvoice.sellerVATNumber) == identifier(*ctx.entityVATNumber);
    }
    // Names are tried when a VAT number is missing on either side or the two differ. Here the
    // normalised names must be equal; a shared beginning is not enough.
    if (!businessIsSeller) {
        const std::string normal = normalizeVendor(seller);
        businessIsSeller = normal == normalizeVendor(ctx.entityName) ||
                           (ctx.entityLegalName && normal == normalizeVendor(*ctx.entityLegalName));
    }

    // Has to run before the write below, which replaces the page's "vendor" value. If the seller's
    // name is not found in the lines, the box of that earlier value serves, provided it names the
    // same company.
    std::optional<Position> position = textAnchor(eInvoice.sellerName, lines, false);
    if (!position) {
        if (const auto vendor = extraction.value("vendor");
            vendor && sameCompany(vendor->text, seller)) {
            position = positionOf(*vendor);
        }
    }

    std::string text;
    if (businessIsSeller) {
        // On an issued invoice the seller is the business, so both the known vendor and the
        // suggestion for a new one are cleared.
        extraction.issued = true;
        extraction.vendor.reset();
        extraction.newVendorName.reset();
        text = ctx.entityName;
    } else {
        extraction.issued = false;
        const auto sameAsPresentVendor = [&] {
            const auto& vendor = extraction.vendor;
            // When both sides have a VAT number, a similar name does not decide; knownVendor has
            // already looked for the number among the known vendors.
            if (!vendor || (eInvoice.sellerVATNumber && vendor->vatNumber)) {
                return false;
            }
            return sameCompany(seller, vendor->name) ||
                   std::any_of(
                       vendor->aliases.begin(), vendor->aliases.end(),
                       [&](const std::string& alias) { return sameCompany(seller, alias); });
        };
        // The order runs from strongest to weakest: a vendor matched by number or equal name, then
        // the vendor already chosen if the name is close enough, and last a new vendor named after
        // the seller.
        if (auto known = knownVendor(eInvoice, ctx)) {
            // The name is copied before the next line moves the vendor away.
            text = known->name;
            extraction.vendor = std::move(known);
            extraction.newVendorName.reset();
        } else if (sameAsPresentVendor()) {
            text = extraction.vendor->name;
        } else {
            extraction.vendor.reset();
            extraction.newVendorName = seller;
            text = seller;
        }
    }
    writer.write("vendor", std::move(text), position);
}

void applyParties(const EInvoice& eInvoice, const std::vector<ExLine>& lines, Writer& writer) {
    if (eInvoice.sellerVATNumber) {
        writer.write("vat_number", identifier(*eInvoice.sellerVATNumber),
                     textAnchor(eInvoice.sellerVATNumber, lines, true));
    }
    if (eInvoice.buyerName) {
        writer.write("counterparty", *eInvoice.buyerName,
                     textAnchor(eInvoice.buyerName, lines, false));
    }
    if (eInvoice.iban) {
        const std::string iban = identifier(*eInvoice.iban);
        // An IBAN that fails validation is not written, so the value read from the page, if there
        // is one, stays in force.
        if (Identifiers::isValidIBAN(iban)) {
            writer.write("iban", iban, textAnchor(iban, lines, true));
        }
    }
    // The length is counted in characters, not bytes. Longer terms are left out whole rather than
    // cut, and the earlier value remains.
    if (eInvoice.paymentTerms && characterCount(*eInvoice.paymentTerms) <= longestPaymentTerms) {
        writer.write("payment_terms", *eInvoice.paymentTerms,
                     textAnchor(eInvoice.paymentTerms, lines, false));
    }
}

// Writes the e-invoice's number whatever the page says. A mismatch is recorded only if the page
// has text, its confident reading differs in compact form, and the e-invoice's number is found
// nowhere in the lines; if it is found, the page merely read another number first.
void applyNumber(const EInvoice& eInvoice, Extraction& extraction, const std::vector<ExLine>& lines,
                 bool hasText, Writer& writer) {
    if (!eInvoice.number) {
        return;
    }
    const std::string& number = *eInvoice.number;
    const auto current = confident(extraction, "doc_number");
    std::optional<Position> position = textAnchor(number, lines, false);
    if (current) {
        // The page may print the same number in another spelling
        // (INV 2024/117 for INV-2024-117): then it stands where that is.
        if (compact(current->text) == compact(number)) {
            if (!position) {
                position = positionOf(*current);
            }
        } else if (!position && hasText) {
            mismatch(extraction, "doc_number", number, current->text);
        }
    }
    writer.write("doc_number", number, position);
}

void applyDates(const EInvoice& eInvoice, Extraction& extraction,
                const std::vector<DateToken>& dates, bool hasText, Writer& writer) {
    if (eInvoice.issueDate) {
        const LocalDate& date = *eInvoice.issueDate;
        const auto current = confident(extraction, "doc_date");
        // The anchor receives the page's value whatever its confidence, since an equal date is
        // enough to trust its box; the mismatch test below asks for a confident one.
        const auto position = dateAnchor(date, extraction.value("doc_date"), dates);
        if (current && current->date && *current->date != date && !position && hasText) {
            mismatch(extraction, "doc_date", date.iso(), current->date->iso());
        }
        writer.write("doc_date", date.iso(), position, std::nullopt, date);
    }
    if (eInvoice.dueDate) {
        const LocalDate& date = *eInvoice.dueDate;
        writer.write("due_date", date.iso(), dateAnchor(date, extraction.value("due_date"), dates),
                     std::nullopt, date);
    }
    // A period needs both ends. With one date missing, the service dates and the field keep what
    // they had.
    if (eInvoice.periodFrom && eInvoice.periodTo) {
        const LocalDate& from = *eInvoice.periodFrom;
        const LocalDate& to = *eInvoice.periodTo;
        extraction.serviceFrom = from;
        extraction.serviceTo = to;
        const auto start = dateAnchor(from, std::nullopt, dates);
        const auto end = dateAnchor(to, std::nullopt, dates);
        std::optional<Position> position;
        // Both dates have to be found before the period gets a position. On the same page the box
        // spans both; across pages it is the box of the start date.
        if (start && end) {
            position = start->page == end->page ? Position{start->page, start->box.union_(end->box)}
                                                : *start;
        }
        writer.write("service_period", from.iso() + "/" + to.iso(), position);
    }
}

// Writes the amounts and the currency code. A code that the table does not know leaves the page's
// currency in place, and without any currency nothing is written here, because the number of minor
// digits would be unknown.
void applyMoney(const EInvoice& eInvoice, Extraction& extraction,
                const std::vector<AmountToken>& amounts, bool hasText, Writer& writer) {
    if (eInvoice.currency) {
        if (auto currency = Currency::fromCode(*eInvoice.currency)) {
            extraction.currency = *currency;
        }
    }
    if (!extraction.currency) {
        return;
    }
    const Currency currency = *extraction.currency;
    const std::pair<const char*, const std::optional<Decimal>*> figures[] = {
        {"total", &eInvoice.total}, {"net", &eInvoice.net}, {"vat", &eInvoice.vat}};
    for (const auto& [name, amount] : figures) {
        if (!*amount) {
            continue;
        }
        // An amount too large for minor units is skipped, so the page's value for that name
        // survives.
        const auto minor = EInvoice::minor(**amount, currency);
        if (!minor) {
            continue;
        }
        const bool isTotal = std::string_view(name) == "total";
        const auto current = confident(extraction, name);
        const auto position = amountAnchor(**amount, extraction.value(name), amounts, isTotal);
        // Of the three figures only the total is checked against the page; net and VAT are
        // replaced without a reason being added. As with the number, finding the amount elsewhere
        // on the page rules out a mismatch.
        if (isTotal && current && current->minor && *current->minor != *minor && !position &&
            hasText) {
            mismatch(extraction, name, MoneyFormat::english(Money{*minor, currency}),
                     MoneyFormat::english(Money{*current->minor, currency}));
        }
        writer.write(name, MoneyFormat::digits(Money{*minor, currency}, "", "."), position, minor);
    }
    // The code of the currency in force, which is the page's when the
    // e-invoice names one the table does not know.
    if (eInvoice.currency) {
        // Read after the loop, so it is normally the total just written, and the currency points
        // at the same place. If the e-invoice gave no usable total, the page's own is used.
        const auto total = extraction.value("total");
        writer.write("currency", currency.code(), total ? positionOf(*total) : std::nullopt);
    }
}

} // namespace

void applyEInvoice(const EInvoice& eInvoice, Extraction& extraction,
                   const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts,
                   const std::vector<DateToken>& dates, bool hasText,
                   const ExtractionContext& ctx) {
    Writer writer(extraction);
    extraction.kind = eInvoice.kind;
    applySeller(eInvoice, extraction, lines, ctx, writer);
    applyParties(eInvoice, lines, writer);
    applyNumber(eInvoice, extraction, lines, hasText, writer);
    applyDates(eInvoice, extraction, dates, hasText, writer);
    applyMoney(eInvoice, extraction, amounts, hasText, writer);
    // With no rate at all in the e-invoice neither branch runs, and the page's rate stays.
    if (const auto rate = eInvoice.vatRate()) {
        writer.write("vat_rate", *rate, rateAnchor(*rate, lines));
    } else if (eInvoice.rates.size() > 1) {
        // Several rates have no one rate, and a blend of them is charged
        // nowhere: the rate says so, as summed VAT lines do.
        writer.write("vat_rate", "multi", std::nullopt);
    }
    // Must come last: it acts on the names gathered by all the writes above, and a field written
    // later would keep its old doubts.
    writer.withdraw();
}

// Searches from exact to loose. The whole phrase in folded text comes first, as it gives a box
// around just the words. Failing that, compactForm picks the search by letters and digits, meant
// for identifiers, and otherwise normalised company names are compared; both of these return the
// box of the whole line.
std::optional<Position> textAnchor(const std::optional<std::string>& text,
                                   const std::vector<ExLine>& lines, bool compactForm) {
    if (!text) {
        return std::nullopt;
    }
    const std::string needle = trimmed(*text);
    if (characterCount(needle) < 2) {
        return std::nullopt;
    }

    const std::string foldedNeedle = withoutDiacritics(needle).text;
    if (!foldedNeedle.empty()) {
        // The lookarounds keep the phrase from matching inside a longer word or number: "117" is
        // not found in "2117".
        const Pattern phrase("(?<![\\p{L}\\p{N}])" + patternLiteral(foldedNeedle) +
                             "(?![\\p{L}\\p{N}])");
        for (const ExLine& line : lines) {
            const FoldedText folded = withoutDiacritics(line.text);
            if (const auto match = phrase.first(folded.text); match && !match->range.empty()) {
                return Position{line.page, line.box(folded.original(match->range))};
            }
        }
    }

    if (compactForm) {
        // A text without any letter or digit would be contained in every
        // line; it points nowhere rather than at the first line.
        const std::string c = compact(needle);
        if (c.empty()) {
            return std::nullopt;
        }
        for (const ExLine& line : lines) {
            // This finds an IBAN printed in groups of four although the needle has no spaces,
            // since both sides lose their separators.
            if (compact(line.text).find(c) != std::string::npos) {
                return Position{line.page, line.bbox};
            }
        }
        return std::nullopt;
    }

    const std::string normal = normalizeVendor(needle);
    // A very short normal form would turn up inside unrelated words, so fewer than three
    // characters find nothing.
    if (characterCount(normal) < 3) {
        return std::nullopt;
    }
    for (const ExLine& line : lines) {
        if (normalizeVendor(line.text).find(normal) != std::string::npos) {
            return Position{line.page, line.bbox};
        }
    }
    return std::nullopt;
}

std::optional<Position> dateAnchor(const LocalDate& date, const std::optional<FieldValue>& current,
                                   const std::vector<DateToken>& dates) {
    // If the page's own value has this date, its box wins over an earlier token that happens to
    // show the same date. Otherwise the first matching token is taken.
    if (current && current->date == date) {
        if (auto position = positionOf(*current)) {
            return position;
        }
    }
    for (const DateToken& token : dates) {
        if (token.date == date) {
            return Position{token.line->page, token.box()};
        }
    }
    return std::nullopt;
}

// Signs are ignored, so -119.00 matches a printed 119.00. The page's current box is kept only if a
// token in that very box has the amount. Otherwise the list is searched: for 119.00, 19.00,
// 119.00, last picks the third token, and without it the first is taken.
std::optional<Position> amountAnchor(const Decimal& amount,
                                     const std::optional<FieldValue>& current,
                                     const std::vector<AmountToken>& amounts, bool last) {
    const Decimal size = amount.magnitude();
    const auto sameSize = [&](const AmountToken& token) { return token.value.magnitude() == size; };
    if (const auto position = current ? positionOf(*current) : std::nullopt) {
        for (const AmountToken& token : amounts) {
            if (token.line->page == position->page && token.box() == position->box &&
                sameSize(token)) {
                return position;
            }
        }
    }
    const AmountToken* found = nullptr;
    for (const AmountToken& token : amounts) {
        if (sameSize(token)) {
            found = &token;
            if (!last) {
                break;
            }
        }
    }
    if (!found) {
        return std::nullopt;
    }
    return Position{found->line->page, found->box()};
}

// A rate of "5.5" becomes 5[.,]5 and finds both "5.5%" and "5,5 %". A rate of "19" also finds
// "19,00 %", but not the end of "119%" or "1.19%", because no digit or decimal mark may stand
// before it.
std::optional<Position> rateAnchor(std::string_view rate, const std::vector<ExLine>& lines) {
    const std::string body = escaped(rate);
    // Each escaped full stop stands for either decimal mark.
    std::string withMarks;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == '.') {
            withMarks += "[.,]";
            ++i;
        } else {
            withMarks += body[i];
        }
    }
    const Pattern percentage("(?<![\\d.,])" + withMarks + "(?:[.,]0+)?\\s?%",
                             Pattern::Matching::caseSensitive);
    for (const ExLine& line : lines) {
        if (const auto match = percentage.first(line.text)) {
            return Position{line.page, line.box(match->range)};
        }
    }
    return std::nullopt;
}

// Two names agree if their normal forms are equal or one continues the other after a space: "acme"
// fits "acme tools" but not "acmex". The relation does not chain, since "acme tools" and "acme
// foods" both fit "acme" but not each other.
bool sameCompany(std::string_view name, std::string_view other) {
    const std::string a = normalizeVendor(name);
    const std::string b = normalizeVendor(other);
    if (characterCount(a) < 3 || characterCount(b) < 3) {
        return false;
    }
    const auto extends = [](const std::string& longer, const std::string& shorter) {
        return longer.size() > shorter.size() && longer.starts_with(shorter) &&
               longer[shorter.size()] == ' ';
    };
    return a == b || extends(a, b) || extends(b, a);
}

// All vendors are tried by number before any is tried by name, so a number match wins even over an
// earlier vendor with the same name. Names and aliases must be equal in normal form, which is
// stricter than sameCompany. The result is a copy that the caller may move from.
std::optional<VendorInfo> knownVendor(const EInvoice& eInvoice, const ExtractionContext& ctx) {
    if (eInvoice.sellerVATNumber) {
        // Two numbers without a letter or digit identify nothing.
        const std::string number = compact(*eInvoice.sellerVATNumber);
        if (!number.empty()) {
            for (const VendorInfo& vendor : ctx.vendors) {
                if (vendor.vatNumber && compact(*vendor.vatNumber) == number) {
                    return vendor;
                }
            }
        }
    }
    if (!eInvoice.sellerName) {
        return std::nullopt;
    }
    const std::string name = normalizeVendor(*eInvoice.sellerName);
    if (name.empty()) {
        return std::nullopt;
    }
    for (const VendorInfo& vendor : ctx.vendors) {
        if (normalizeVendor(vendor.name) == name ||
            std::any_of(vendor.aliases.begin(), vendor.aliases.end(),
                        [&](const std::string& alias) { return normalizeVendor(alias) == name; })) {
            return vendor;
        }
    }
    return std::nullopt;
}

// Only appends the reason and changes no value; the callers write the e-invoice's value
// afterwards. The code is not among the doubts that withdraw removes, so the reason outlives the
// write of its own field.
void mismatch(Extraction& extraction, std::string_view field, std::string_view data,
              std::string_view page) {
    extraction.reasons.push_back(
        ReviewReason{.code = "E_INVOICE_MISMATCH",
                     .text = "The e-invoice data and the page disagree on " + display(field) +
                             ": " + std::string(data) + " in the data, " + std::string(page) +
                             " on the page. The e-invoice value is kept; check which is right.",
                     .field = std::string(field),
                     .args = std::map<std::string, std::string>{{"field", std::string(field)},
                                                                {"data", std::string(data)},
                                                                {"page", std::string(page)}}});
}

// Keeps letters, combining marks and numbers in upper case and drops everything else, so "INV
// 2024/117" and "INV-2024-117" both give "INV2024117". Text made of punctuation alone gives an
// empty string, which callers must not search for, as it is contained in every line.
std::string compact(std::string_view text) {
    std::string kept;
    const std::string upper = upperCased(text);
    forEachScalar(upper, [&](UChar32 scalar) {
        if ((U_GET_GC_MASK(scalar) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0) {
            char buffer[U8_MAX_LENGTH];
            int32_t length = 0;
            // The macro does not check bounds; U8_MAX_LENGTH bytes hold any single scalar.
            U8_APPEND_UNSAFE(buffer, length, scalar);
            kept.append(buffer, static_cast<std::size_t>(length));
        }
    });
    return kept;
}

} // namespace rz::Extractor

#pragma once

#include "core/Decimal.h"
#include "core/LocalDate.h"
#include "extract/EInvoice.h"
#include "extract/Extraction.h"
#include "ocr/AmountParser.h"
#include "ocr/Box.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// Where the page prints a value: a page `index` and a box on it.
struct Position {
    std::int64_t page = 0;
    Box box;

    bool operator==(const Position&) const = default;
};

// Writes the values of a structured e-invoice over those read from the printed
// page: kind, seller (the business itself or a vendor), VAT number, buyer,
// IBAN, payment terms, number, dates, service period, currency, amounts and
// the one VAT rate. Each value has confidence 0.99, method rule, the source
// EInvoice::source and, when the page prints it, its page and box. A number,
// issue date or total that a confident printed value contradicts and that the
// page does not print adds "E_INVOICE_MISMATCH" (never when `hasText` is
// false: there is no page to disagree). The doubts and gaps of every field
// written are withdrawn. Values that cannot be used (an invalid IBAN, terms
// over 200 characters, amounts without a currency, several rates) are skipped.
void applyEInvoice(const EInvoice& eInvoice, Extraction& extraction,
                   const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts,
                   const std::vector<DateToken>& dates, bool hasText, const ExtractionContext& ctx);

// The first place a text is printed: as a whole phrase (case and diacritics
// ignored, not touching a letter or digit), else, with `compactForm`, the first
// line whose compact form contains the text's, else, without it, the first
// line whose vendor normal form contains the text's (when that has at least
// three characters). None for no text or one of fewer than two characters.
// A text with no letter or digit at all is found only as a phrase.
std::optional<Position> textAnchor(const std::optional<std::string>& text,
                                   const std::vector<ExLine>& lines, bool compactForm);

// The current value's place when it holds this date, else the first date token
// of the date.
std::optional<Position> dateAnchor(const LocalDate& date, const std::optional<FieldValue>& current,
                                   const std::vector<DateToken>& dates);

// The current value's place when an amount token of the same magnitude is
// printed exactly there, else the first (or with `last` the last) amount token
// of the same magnitude; signs are ignored.
std::optional<Position> amountAnchor(const Decimal& amount,
                                     const std::optional<FieldValue>& current,
                                     const std::vector<AmountToken>& amounts, bool last);

// The first percentage printed for a rate: 5.5 finds "5,5 %" and "5.5%", 20
// finds "20%" and "20,00 %", neither finds it inside 120% or 2,20%.
std::optional<Position> rateAnchor(std::string_view rate, const std::vector<ExLine>& lines);

// Whether two names name the same company: equal vendor normal forms, or one
// the other followed by more words; never for a form under three characters.
bool sameCompany(std::string_view name, std::string_view other);

// The known vendor of the e-invoice's seller: by VAT number, else by name or
// alias in vendor normal form.
std::optional<VendorInfo> knownVendor(const EInvoice& eInvoice, const ExtractionContext& ctx);

// Appends "E_INVOICE_MISMATCH" for `field`, with the e-invoice's and the
// page's values in its sentence and arguments.
void mismatch(Extraction& extraction, std::string_view field, std::string_view data,
              std::string_view page);

// Upper-cased, with everything but letters, marks and digits removed.
std::string compact(std::string_view text);

} // namespace rz::Extractor

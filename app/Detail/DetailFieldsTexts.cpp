/*
 * Turns a document and its review item into the texts, labels and choices of the detail fields,
 * and turns typed drafts back into text for the ledger. These are free functions that keep no
 * state between calls, so each answer follows from the arguments and the interface language.
 * Amount texts pass through one money formatter, and a recorded value takes precedence over the
 * text read from the page. Badges, spoken sentences and the first focus all ask the same attention
 * check, so they agree on which field needs a look. Absent values mostly give an empty string,
 * which callers can test for.
 */
#include "Detail/DetailFieldsTexts.h"

#include "Documents/FieldAttention.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "core/Money.h"
#include "ledger/Edits.h"
#include "model/Format.h"
#include "model/Spoken.h"
#include "model/TypedNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace rz::detail_fields {

namespace {

std::string detailFieldsMoney(std::int64_t minor, const Currency& currency) {
    return Interface::amount(Money{minor, currency});
}

// No entry and a confidence of 0 are different answers: the first drops the percentage, the second
// shows as 0%.
std::optional<double> detailFieldsConfidence(const ReviewItem& item, std::string_view key) {
    const auto found = item.confidence.find(std::string(key));
    if (found == item.confidence.end()) {
        return std::nullopt;
    }
    return found->second;
}

// A day as the interface locale writes it (its long or its numeric form),
// read leniently; none when the text is not one.
std::optional<LocalDate> detailFieldsLocaleDay(std::string_view typed) {
    const std::string identifier = Interface::locale();
    icu::Locale locale(identifier.c_str());
    UErrorCode status = U_ZERO_ERROR;
    // Forces the Gregorian calendar, so that a locale with another default calendar still yields
    // years that LocalDate can take.
    locale.setKeywordValue("calendar", "gregorian", status);
    // ICU calls return at once when handed a failed status, so it is reset here and again for each
    // skeleton; otherwise one failure would spoil all later tries.
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) {
        return std::nullopt;
    }
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(Interface::plainSpaced(typed));
    // The skeletons name only the parts wanted; the generator supplies the locale's own order and
    // punctuation. The first pattern that fits the text wins, with abbreviated and full month
    // names tried before the numeric form.
    for (const char* skeleton : {"yMMMd", "yMMMMd", "yMd"}) {
        status = U_ZERO_ERROR;
        const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
        icu::SimpleDateFormat format(pattern, locale, status);
        if (U_FAILURE(status)) {
            continue;
        }
        // The format takes ownership of the zone. It must be the same zone as the calendar's
        // below, or midnight could fall on the neighbouring day when the instant is split into
        // fields again.
        format.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
        format.setLenient(true);
        icu::ParsePosition position(0);
        const UDate when = format.parse(text, position);
        // The pattern has to use up the whole text. Without the length test, a date followed by
        // other words would pass as a date.
        if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) {
            continue;
        }
        icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone("UTC"), locale, status);
        calendar.setTime(when, status);
        const auto year = calendar.get(UCAL_YEAR, status);
        // ICU counts months from 0, so January arrives as 0 and becomes 1.
        const auto month = calendar.get(UCAL_MONTH, status) + 1;
        const auto day = calendar.get(UCAL_DATE, status);
        // Only four-digit years pass; a year typed as 202 is refused here although the pattern
        // matched.
        if (U_FAILURE(status) || year < 1000 || year > 9999) {
            continue;
        }
        if (auto read = LocalDate::make(year, month, day)) {
            return read;
        }
    }
    return std::nullopt;
}

} // namespace

// A frozen document stays closed to edits whatever its status.
bool canEdit(const DocumentRecord& document) {
    return !document.frozen && (document.status == DocumentRecord::Status::needsReview ||
                                document.status == DocumentRecord::Status::approved);
}

// Minor units can't be written without knowing the currency, so either one missing gives an empty
// text.
std::string amountText(const std::optional<std::int64_t>& minor,
                       const std::optional<Currency>& currency) {
    if (!minor || !currency) {
        return {};
    }
    return detailFieldsMoney(*minor, *currency);
}

std::string readAmountText(const ReviewItem& item, std::string_view key) {
    const auto found = item.readAmounts.find(std::string(key));
    return found == item.readAmounts.end() ? std::string() : Interface::decimal(found->second);
}

// The recorded minor value alone decides the source. Once it is there the read text is not used,
// even if a missing currency leaves net and total empty and VAT as a dash.
std::string shownAmountText(const ReviewItem& item, std::string_view key) {
    const DocumentRecord& document = item.document;
    if (key == "net" && document.netMinor) {
        return amountText(document.netMinor, document.currency);
    }
    if (key == "total" && document.totalMinor) {
        return amountText(document.totalMinor, document.currency);
    }
    if (key == "vat" && document.vatMinor) {
        return vatText(item);
    }
    return readAmountText(item, key);
}

// Speaks only when rounding explains a real gap. With net 10000, VAT 2000, total 11995 and
// rounding -5, the sum 12000 differs from the total, so the line shows a minus and 5 minor units,
// provided addsUp() holds. The tests run in order: the optionals are checked before they are read,
// and the overflow test fills the sum that the next test compares.
std::string roundingText(const DocumentRecord& document) {
    std::int64_t sum = 0;
    if (!document.roundingMinor || *document.roundingMinor == 0 || !document.currency ||
        !document.netMinor || !document.vatMinor || !document.totalMinor ||
        __builtin_add_overflow(*document.netMinor, *document.vatMinor, &sum) ||
        sum == *document.totalMinor || !document.addsUp()) {
        return {};
    }
    const std::int64_t rounding = *document.roundingMinor;
    const std::string amount =
        detailFieldsMoney(rounding < 0 ? -rounding : rounding, *document.currency);
    // The sign is a real minus, set apart from the amount's own format.
    return L("Cash rounding %@", {Interface::withSign(rounding < 0 ? "\u2212" : "+", amount)});
}

// Rates "20" and "10" give "20% + 10%", the separator and the VAT amount. With several rates but
// no list of them, the amount stands alone; with a single rate the document's overload works the
// percentage out.
std::string vatText(const ReviewItem& item) {
    const DocumentRecord& document = item.document;
    if (!item.severalRates || !document.vatMinor || !document.currency) {
        return vatText(document);
    }
    // A share of the net would be a blend of the rates that no line charges.
    const std::string amount = detailFieldsMoney(*document.vatMinor, *document.currency);
    if (item.vatRates.empty()) {
        return amount;
    }
    std::string rates;
    for (const std::string& rate : item.vatRates) {
        rates += (rates.empty() ? "" : " + ") +
                 L("%@%%", {Interface::decimal(rate)}, "A percentage: a VAT rate");
    }
    return rates + Interface::separator() + amount;
}

std::string vatText(const DocumentRecord& document) {
    if (!document.vatMinor || !document.currency) {
        return "—";
    }
    const std::string amount = detailFieldsMoney(*document.vatMinor, *document.currency);
    // The net is the divisor below, so a missing or zero net leaves only the amount.
    if (!document.netMinor || *document.netMinor == 0) {
        return amount;
    }
    // VAT 2000 on net 9999 gives about 20.002, shown as 20%. The figure is derived from the two
    // amounts and is not a stored rate.
    const double share =
        static_cast<double>(*document.vatMinor) / static_cast<double>(*document.netMinor) * 100.0;
    // A share too large for a whole number says nothing a reviewer can use.
    if (!std::isfinite(share) || std::fabs(share) >= 9.0e18) {
        // llround has no defined result beyond the range of long long, which ends near 9.22e18;
        // the bound stays just under it.
        return amount;
    }
    return L("%@%%", {Interface::digits(std::to_string(std::llround(share)))},
             "A percentage: a VAT rate") +
           Interface::separator() + amount;
}

// The order is the priority: a needed look hides the note, and a note hides the confidence. A
// confidence of 0.874 shows as 87%. A row without a field can only show its note.
std::string badgeText(const ReviewItem& item, const std::optional<std::string>& field,
                      const std::optional<std::string>& note) {
    if (field && fieldNeedsAttention(item, *field)) {
        return "?";
    }
    if (note) {
        return *note;
    }
    if (field) {
        if (const auto confidence = detailFieldsConfidence(item, *field)) {
            return L("%lld%%", {static_cast<long long>(std::llround(*confidence * 100.0))},
                     "A percentage: how sure a reading is");
        }
    }
    return {};
}

std::string numberLabel(DocumentRecord::Kind kind) {
    switch (kind) {
    case DocumentRecord::Kind::invoice:
        return L("Invoice no.");
    case DocumentRecord::Kind::receipt:
        return L("Receipt no.");
    default:
        return L("Number");
    }
}

// The document date comes first, and the separator is added only between two dates, so a lone date
// stands bare and no dates give an empty text.
std::string datesText(const DocumentRecord& document) {
    std::string text;
    for (const auto& day : {document.docDate, document.dueDate}) {
        if (day) {
            text += (text.empty() ? "" : Interface::separator()) + Format::longDate(*day);
        }
    }
    return text;
}

std::string spokenValue(const ReviewItem& item, std::string_view key) {
    const DocumentRecord& document = item.document;
    if (key == "vendor") {
        return item.vendor;
    }
    if (key == "doc_number") {
        return document.docNumber.value_or("");
    }
    if (key == "doc_date") {
        return datesText(document);
    }
    // Going through shownAmountText rather than vatText keeps the dash for a missing VAT out of
    // the spoken sentence; with nothing read either, spokenRow says "empty".
    if (key == "net" || key == "total" || key == "vat") {
        return shownAmountText(item, key);
    }
    return {};
}

// The parts come in a fixed order: label, value, confidence, place, attention. A number without
// value, confidence or place that needs a look reads "Number, empty, to check".
std::string spokenRow(const ReviewItem& item, const std::optional<std::string>& field,
                      std::string_view label, const std::optional<std::string>& place) {
    if (!field) {
        return std::string(label);
    }
    const std::string separator = L(", ", {}, "Between the parts of a field's spoken sentence");
    std::string sentence(label);
    const std::string value = spokenValue(item, *field);
    sentence +=
        separator + (value.empty() ? L("empty", {}, "A field without a value, spoken") : value);
    if (const auto confidence = detailFieldsConfidence(item, *field)) {
        sentence += separator + Spoken::confidence(*confidence);
    }
    if (place && !place->empty()) {
        sentence += separator + *place;
    }
    if (fieldNeedsAttention(item, *field)) {
        sentence += L(", to check", {}, "Ends the spoken sentence of a field that needs a look");
    }
    return sentence;
}

std::string labelTip(const ReviewItem& item, const std::optional<std::string>& field) {
    if (!field) {
        return {};
    }
    if (item.fromEInvoice.contains(*field)) {
        return L("From the e-invoice data. Point here to see it on the page");
    }
    return L("Point here to see where it was read on the page");
}

// The order of typedKeys decides which of several doubtful fields gets the focus; the number takes
// it when none is doubtful.
std::string firstFocus(const ReviewItem& item) {
    for (const auto key : typedKeys) {
        if (fieldNeedsAttention(item, key)) {
            return std::string(key);
        }
    }
    return "doc_number";
}

// A std::map iterates by key, so the drafts come out as doc_date, doc_number, due_date, net,
// total, vat, whatever order they were typed in.
std::vector<std::pair<std::string, std::string>>
draftsInOrder(const std::map<std::string, std::string>& drafts) {
    return {drafts.begin(), drafts.end()};
}

std::vector<ReviewItem::Reason> notes(const ReviewItem& item) {
    std::vector<ReviewItem::Reason> kept;
    std::set<std::string> texts;
    for (const auto& reason : item.reasons) {
        // Once a kind is set, doubt about it is settled. The skip comes before the text is
        // recorded, so a dropped reason can't suppress another with the same wording.
        if (reason.code == "KIND_UNSURE" && item.document.kind != DocumentRecord::Kind::unknown) {
            continue;
        }
        // Duplicates are judged by text, not code: of two codes with one wording, the first is
        // kept, along with its code.
        if (texts.insert(reason.text).second) {
            kept.push_back(reason);
        }
    }
    return kept;
}

bool isActionable(std::string_view code) {
    return code == "POSSIBLE_DUPLICATE" || code == "INVOICE_NUMBER_TAKEN";
}

// Compares ids only, so a category picked by hand also counts when it equals the vendor's default.
// A vendor missing from the map gives false.
bool categoryIsVendorDefault(const DocumentRecord& document,
                             const std::map<std::string, VendorRecord>& vendors) {
    if (!document.vendorId || !document.categoryId) {
        return false;
    }
    const auto vendor = vendors.find(*document.vendorId);
    return vendor != vendors.end() && vendor->second.defaultCategoryId &&
           *vendor->second.defaultCategoryId == *document.categoryId;
}

const std::array<VATTreatment, 5>& treatmentOrder() {
    static const std::array<VATTreatment, 5> order{
        VATTreatment::notRecoverable, VATTreatment::standard, VATTreatment::reverseCharge,
        VATTreatment::exempt, VATTreatment::unknown};
    return order;
}

std::string treatmentTitle(VATTreatment treatment) {
    switch (treatment) {
    case VATTreatment::notRecoverable:
        return L("Not recoverable");
    case VATTreatment::standard:
        return L("Standard");
    case VATTreatment::reverseCharge:
        return L("Reverse charge");
    case VATTreatment::exempt:
        return L("Exempt");
    case VATTreatment::unknown:
        return L("Not decided");
    }
    // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
    // default, which lets compilers warn when a new treatment lacks a title.
    return L("Not decided");
}

std::string currencySelection(const DocumentRecord& document,
                              const std::optional<Currency>& businessBase) {
    if (document.currency) {
        return document.currency->code();
    }
    return businessBase ? businessBase->code() : std::string("MAD");
}

std::vector<CategoryRecord> categoryChoices(const std::vector<CategoryRecord>& categories,
                                            const std::optional<std::string>& current) {
    std::vector<CategoryRecord> choices;
    for (const auto& category : categories) {
        // An archived category stays in the list while the document uses it, so the picker can
        // still show the current choice. The incoming order is kept.
        if (!category.archived || (current && category.id == *current)) {
            choices.push_back(category);
        }
    }
    return choices;
}

// Amounts only pass through asciiDigits, and dates take further steps. Fields of other kinds
// return exactly as typed, so digits in a vendor name or document number are left alone.
std::string ledgerInput(std::string_view key, std::string_view typed) {
    const bool amount = key == "net" || key == "vat" || key == "total";
    const bool date = key == "doc_date" || key == "due_date";
    if (!amount && !date) {
        return std::string(typed);
    }
    const std::string plain = asciiDigits(typed);
    if (amount) {
        return plain;
    }
    const auto first = plain.find_first_not_of(" \t\n");
    const std::string trimmed =
        first == std::string::npos
            ? std::string()
            : plain.substr(first, plain.find_last_not_of(" \t\n") - first + 1);
    // Forms the ledger's own parser accepts take precedence over the locale's reading. An empty
    // draft also returns here, before any locale parsing.
    if (trimmed.empty() || Edits::parseDate(trimmed)) {
        return plain;
    }
    // The text as typed is tried first, then the trimmed one with converted digits, because the
    // locale reader must match the whole text. A day found either way goes on in ISO form.
    if (const auto day = detailFieldsLocaleDay(typed)) {
        return day->iso();
    }
    if (const auto day = detailFieldsLocaleDay(trimmed)) {
        return day->iso();
    }
    // No reading fitted, so the typed text goes on unchanged instead of being replaced by a guess
    // or an empty value.
    return std::string(typed);
}

} // namespace rz::detail_fields

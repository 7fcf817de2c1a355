/*
 * Turns a document or review item into the short strings and yes/no answers shown above the detail
 * fields. Callers pass in the item, the business currency and the time zone, and apart from one
 * constant list nothing is kept between calls. Absent data shortens or empties a text instead of
 * failing. The rate functions build on each other: a missing-rate line needs two known, different
 * currencies, and offering the day's rate first needs a rate that may be changed at all.
 */
#include "Detail/DetailHeaderTexts.h"

#include "Detail/DetailFieldsTexts.h"
#include "Detail/DetailPage.h"
#include "core/Localized.h"
#include "model/Format.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rz::detail_header {

namespace {

// ICU applies the interface locale's own case rules, so a Turkish "i" becomes "İ", which a
// byte-wise conversion could not do. toUTF8String appends to `upper`, so that string has to start
// empty.
std::string detailHeaderUpper(const std::string& text) {
    std::string upper;
    icu::UnicodeString::fromUTF8(text)
        .toUpper(icu::Locale(Interface::locale().c_str()))
        .toUTF8String(upper);
    return upper;
}

// The moment in `zone`: "d MMM HH:mm" in British English, the interface
// locale's own pattern for the same parts otherwise; empty when ICU cannot.
std::string detailHeaderMoment(Instant when, const std::string& zone) {
    return Format::moment(when, zone, Interface::locale().starts_with("en"), "d MMM HH:mm",
                          "dMMMHHmm");
}

// False while either currency is unknown. missingRate relies on this: past the check it reads the
// document's currency without testing it again.
bool detailHeaderForeign(const DocumentRecord& document,
                         const std::optional<Currency>& businessBase) {
    return document.currency && businessBase && document.currency->code() != businessBase->code();
}

} // namespace

const std::array<DocumentRecord::Kind, 7>& kindChoices() {
    using Kind = DocumentRecord::Kind;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<Kind, 7> kinds{Kind::invoice,   Kind::receipt, Kind::creditNote,
                                           Kind::statement, Kind::payout,  Kind::contract,
                                           Kind::other};
    return kinds;
}

std::string metaLine(const ReviewItem& item, bool paper, const std::string& zone) {
    std::string line = paper ? detailHeaderUpper(item.originShort) : item.originShort;
    if (item.sender) {
        line += Interface::separator() + *item.sender;
    }
    const std::string when =
        detailHeaderMoment(item.document.originAt.value_or(item.document.receivedAt), zone);
    line += Interface::separator() + (paper ? detailHeaderUpper(when) : when);
    return line;
}

std::string titleLine(const ReviewItem& item) {
    std::string title = Format::shortVendor(item.vendor);
    const auto& document = item.document;
    // A total of 0 still counts as present; only a missing total or currency leaves the vendor
    // alone.
    if (!document.totalMinor || !document.currency) {
        return title;
    }
    std::string amount = detail_fields::amountText(document.totalMinor, document.currency);
    std::string unbroken;
    // Going byte by byte is sound in UTF-8, where the byte of a plain space never occurs inside a
    // longer character.
    for (const char c : amount) {
        if (c == ' ') {
            unbroken += "\u00A0";
        } else {
            unbroken.push_back(c);
        }
    }
    return L("%@, %@", {title, unbroken}, "Joins two parts of a list.");
}

State state(const DocumentRecord& document) {
    // Tested first, so a frozen document gets the closed caption even when it has a ledger number
    // too.
    if (document.frozen) {
        return {StateLook::closed, L("Closed · reopen the period to edit")};
    }
    // A rejected or approved document without a number falls through to the empty state.
    if (document.ledgerNo && document.status != DocumentRecord::Status::needsReview) {
        if (document.status == DocumentRecord::Status::rejected) {
            return {StateLook::ledger, L("Void · %@", {Interface::ledgerNumber(*document.ledgerNo)},
                                         "A voided entry's ledger number")};
        }
        return {StateLook::ledger,
                L("In the ledger · %@", {Interface::ledgerNumber(*document.ledgerNo)},
                  "A booked document's ledger number")};
    }
    return {};
}

std::optional<std::string> missingRate(const ReviewItem& item,
                                       const std::optional<Currency>& businessBase) {
    const auto& document = item.document;
    // A document in the business's own currency needs no rate, and without a date there is no day
    // to name.
    if (item.converted || !detailHeaderForeign(document, businessBase) || !document.docDate) {
        return std::nullopt;
    }
    return L("No %@ rate yet for %@",
             {document.currency->code(), Format::longDate(*document.docDate)},
             "A currency code and a day whose exchange rate is missing");
}

bool offersRateChange(const DocumentRecord& document, const std::optional<Currency>& businessBase) {
    // A numbered entry out of review (approved, or void) keeps the rate it
    // was booked at: a day's rate saved from the sheet would not reach it.
    const bool booked = document.ledgerNo && document.status != DocumentRecord::Status::needsReview;
    // The currencies are only tested for presence here, not compared as missingRate does.
    return !document.frozen && !booked && document.currency && businessBase;
}

bool offersDaysRate(const DocumentRecord& document, const std::optional<Currency>& businessBase) {
    return offersRateChange(document, businessBase) &&
           document.rateSource == ExchangeRate::Source::document;
}

bool pageShown(bool showPage, double paneWidth) {
    return pageColumnShown(showPage, paneWidth);
}

std::string pageToggleTip(bool shown) {
    return shown ? L("Hide the page (P)") : L("Show the page (P)");
}

} // namespace rz::detail_header

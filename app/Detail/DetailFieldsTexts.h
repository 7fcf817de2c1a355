#pragma once

#include "core/Currency.h"
#include "model/ReviewItem.h"
#include "records/CategoryRecord.h"
#include "records/DocumentRecord.h"
#include "records/VATTreatment.h"
#include "records/VendorRecord.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the detail pane's field rows and grid show of one document: the badge
// beside each value, the amount and VAT lines, the dates, what a screen
// reader says of each field, and the choices of the grid's pickers. Texts are
// in the interface language, looked up on every call.
namespace rz::detail_fields {

// The field keys with a typed editor, in the order editing looks for the
// first one that needs a look.
inline constexpr std::array<std::string_view, 6> typedKeys{"doc_number", "doc_date", "due_date",
                                                           "net",        "vat",      "total"};

// Whether the document may be changed from the pane: not in a closed period,
// and still in review or approved.
bool canEdit(const DocumentRecord& document);

// An amount in the document's currency: English style with the sign in front
// for euros, dollars and pounds, French style with the code after the digits
// for every other currency; empty without an amount or a currency.
std::string amountText(const std::optional<std::int64_t>& minor,
                       const std::optional<Currency>& currency);

// An amount the reader found that the document cannot hold yet, with the
// interface's digits; empty when the document holds its amounts or the reader
// found none under `key` ("net", "vat", "total").
std::string readAmountText(const ReviewItem& item, std::string_view key);

// The amount of `key` the pane shows: the document's own, else the one read.
std::string shownAmountText(const ReviewItem& item, std::string_view key);

// "Cash rounding −€0.02", localized: the receipt's printed rounding when it is
// what makes net and VAT the total; empty otherwise.
std::string roundingText(const DocumentRecord& document);

// The VAT line of the item: "6% + 21% · €27.00" for VAT charged at several
// rates (the amount alone when they are not known), else as vatText below.
std::string vatText(const ReviewItem& item);

// "20% · €10.00": the VAT share of the net and the VAT amount; the amount
// alone without a net (or a net of 0); "—" without a VAT amount or currency.
std::string vatText(const DocumentRecord& document);

// The badge beside a value: "?" when the field needs a look, else the note,
// else its confidence as a whole percentage, else nothing.
std::string badgeText(const ReviewItem& item, const std::optional<std::string>& field,
                      const std::optional<std::string>& note);

// "Invoice no.", "Receipt no." or "Number", localized.
std::string numberLabel(DocumentRecord::Kind kind);

// The document and due dates, those present, in long form joined by " · ";
// empty when neither is.
std::string datesText(const DocumentRecord& document);

// What a screen reader says as a field's value; empty when there is none.
std::string spokenValue(const ReviewItem& item, std::string_view key);

// The sentence a screen reader says of a row: its label, then for a field its
// value (or "empty"), its confidence and where it was read (`place`, already
// spoken), and ", to check" when it needs a look.
std::string spokenRow(const ReviewItem& item, const std::optional<std::string>& field,
                      std::string_view label, const std::optional<std::string>& place);

// The tooltip of a field's label; empty for a row without a field.
std::string labelTip(const ReviewItem& item, const std::optional<std::string>& field);

// The first typed field that needs a look, "doc_number" when none does.
std::string firstFocus(const ReviewItem& item);

// The drafts in the order they are saved: by key, ascending.
std::vector<std::pair<std::string, std::string>> draftsInOrder(
    const std::map<std::string, std::string>& drafts);

// The reasons the pane lists: in their order, "KIND_UNSURE" only while the
// kind is unknown, a sentence already listed left out.
std::vector<ReviewItem::Reason> notes(const ReviewItem& item);
// The codes shown as notices with their own actions rather than as checks.
bool isActionable(std::string_view code);

// True when the document's category is its vendor's default one.
bool categoryIsVendorDefault(const DocumentRecord& document,
                             const std::map<std::string, VendorRecord>& vendors);

// The VAT treatments in the order the picker offers them, and their titles.
const std::array<VATTreatment, 5>& treatmentOrder();
std::string treatmentTitle(VATTreatment treatment);

// The currency the picker shows: the document's, else the business's base
// currency, else "MAD".
std::string currencySelection(const DocumentRecord& document,
                              const std::optional<Currency>& businessBase);

// The categories offered: the ones in use, and an archived one only while it
// is the document's own, in the model's order.
std::vector<CategoryRecord> categoryChoices(const std::vector<CategoryRecord>& categories,
                                            const std::optional<std::string>& current);

// A typed date or amount made readable by the ledger, which reads ASCII
// digits, English month names and day-first numeric dates: the interface's
// own digits become ASCII ones, its decimal and grouping marks become "," and
// nothing, and a date written the way the interface locale writes one is
// given as "yyyy-mm-dd". Any other field, or text the locale cannot read,
// goes on as typed, so the ledger reports it in the reviewer's own words.
std::string ledgerInput(std::string_view key, std::string_view typed);

} // namespace rz::detail_fields

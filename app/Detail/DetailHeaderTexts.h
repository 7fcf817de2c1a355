#pragma once

#include "core/Currency.h"
#include "model/ReviewItem.h"
#include "records/DocumentRecord.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// What the top of the detail pane's fields column says of a document: its
// kind, where it came from, its title, its state in the ledger, and the line
// about a missing exchange rate. Texts are in the interface language, looked
// up on every call.
namespace rz::detail_header {

// The kinds the kind menu offers, in its order; "Not sure yet" never is.
const std::array<DocumentRecord::Kind, 7>& kindChoices();

// "Email · Anna Weber · 3 Nov 14:05": the origin, the sender when there is
// one, and when it came (its origin time, else when it was received) in
// `zone`. Paper upper-cases the origin and the time, never the sender.
std::string metaLine(const ReviewItem& item, bool paper, const std::string& zone);

// The vendor's short name, then ", " and the total when there is one with a
// currency; the amount never breaks inside (no-break spaces).
std::string titleLine(const ReviewItem& item);

// How the state text is drawn: a closed period's caption or a ledger number.
enum class StateLook { none, closed, ledger };
struct State {
    StateLook look = StateLook::none;
    std::string text;
};
// "Closed · reopen the period to edit" for a closed period, "VOID · " or
// "IN THE LEDGER · " and the ledger number for a rejected or booked
// document, nothing for one in review (even with a number kept for it).
State state(const DocumentRecord& document);

// "No USD rate yet for 3 Nov 2026" when the model gives no conversion line
// for a document in a currency other than the open business's that has a
// date; none otherwise.
std::optional<std::string> missingRate(const ReviewItem& item,
                                       const std::optional<Currency>& businessBase);

// Whether the conversion line carries "Change rate…", and "Use the day's
// rate" beside it (a rate typed for this document alone); neither on a
// frozen document nor on an approved or void ledger entry.
bool offersRateChange(const DocumentRecord& document, const std::optional<Currency>& businessBase);
bool offersDaysRate(const DocumentRecord& document, const std::optional<Currency>& businessBase);

// Whether the page column shows, as the pane lays it out.
bool pageShown(bool showPage, double paneWidth);
// "Hide the page (P)" or "Show the page (P)".
std::string pageToggleTip(bool shown);

} // namespace rz::detail_header

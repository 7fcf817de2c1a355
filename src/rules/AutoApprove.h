#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "ledger/RateBookLookup.h"
#include "records/Connection.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

class Store;

// Approval without a person for a document that needs no judgement: covered
// by a rule or a trusted vendor seen often enough, nothing left to check,
// its total and date read with confidence, and a rate when it needs one.
namespace AutoApprove {

// The fields whose confidence decides, in the order they are checked.
inline constexpr std::array<std::string_view, 2> coreFields{"total", "doc_date"};
// The review reason of a document that training wheels kept for review.
inline constexpr std::string_view wouldHaveCode = "WOULD_AUTO_APPROVE";
// How many documents of a vendor must have been seen.
inline constexpr std::int64_t minimumSeen = 3;

// The first reason, in the interface language, why the document may not be
// approved automatically; absent when there is none. `ruleAllows`: a rule
// that matched carried the auto-approve action; `threshold`: the percent
// each core field's confidence must reach. Reads inside the caller's
// transaction; throws only the database's errors.
std::optional<std::string> blocker(std::string_view documentID, bool ruleAllows,
                                   std::int64_t threshold, Connection& connection,
                                   const RateBookLookup& rates = RateBookLookup::stored());

// Approves the document as approved automatically when nothing blocks it,
// or under training wheels only marks it as one that would have been;
// returns the ledger number given. An approval that fails leaves the
// document in review and is not an error here; finding the blocker or
// writing the mark may throw the database's errors.
std::optional<std::string> run(Store& store, std::string_view documentID, bool ruleAllows,
                               std::int64_t threshold, bool trainingWheels, LocalDate today,
                               Instant now, const RateBookLookup& rates = RateBookLookup::stored());

} // namespace AutoApprove

} // namespace rz

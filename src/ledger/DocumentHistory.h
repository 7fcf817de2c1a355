#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/Connection.h"
#include "records/EventRecord.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// What the reviewer's edits and the moves between periods and businesses
// share: how a value joins a field's history, how review reasons are read,
// how events are appended and how a document's current rows follow a copy.
// Everything runs inside the caller's write transaction.
namespace DocumentHistory {

// Records a value of a document's field as a new row typed by the reviewer
// and makes every current row of that field point to it, so the new row is
// the field's only current one. All three values may be absent (a cleared
// field).
void recordValue(Connection& connection, std::string_view documentId, std::string_view name,
                 const std::optional<std::string>& valueText,
                 const std::optional<std::int64_t>& valueMinor,
                 const std::optional<LocalDate>& valueDate, Instant now);

// The review-reason objects of a stored list; text that is not a JSON array
// of objects reads as none.
std::vector<nlohmann::json> reasons(std::string_view reviewReasonsJson);

// Whether the reason's member `key` is the text `value`; a missing member or
// one of another type never matches.
bool memberIs(const nlohmann::json& reason, std::string_view key, std::string_view value);

void appendEvent(Connection& connection, const std::string& entityId,
                 const std::optional<std::string>& documentId, Instant now, EventRecord::Kind kind,
                 std::string summary, std::optional<std::string> details = std::nullopt);

// Gives the document `copyId` (already inserted) the current field values of
// `sourceId` under new ids, its own origins (not those a merge brought in)
// and its search-index row.
void copyCurrentRows(Connection& connection, const std::string& copyId,
                     const std::string& sourceId);
// The same without the field values: for a document made from another that
// reads its own amounts (a payment booked on its own).
void copyOriginsAndIndex(Connection& connection, const std::string& copyId,
                         const std::string& sourceId);

// Gives the copy the stored text of `sourceId`, which find in document and
// the index rebuild read. Called last, once every database step succeeded,
// so that a refused copy leaves no file behind.
void copyTextFile(Store& store, const std::string& copyId, const std::string& sourceId);

// A stored name read aloud: "credit_note" is "credit note".
std::string spoken(std::string_view stored);

// The text without white space, line breaks included, at either end.
std::string_view trimmedOfWhitespace(std::string_view text);

} // namespace DocumentHistory

} // namespace rz

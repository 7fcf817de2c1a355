/*
 * Holds the database and text steps that several document operations have in common. A field's
 * history is a set of `field` rows in which `superseded_by` is NULL for the current one;
 * `recordValue` extends that chain, and `copyCurrentRows` carries only its live end over to
 * another document. The database functions work on the connection they are given and open no
 * transaction themselves. The copy of the text file is a separate call because it goes through the
 * store, not the connection.
 */
#include "ledger/DocumentHistory.h"

#include "core/UUIDv7.h"
#include "records/DocumentIndex.h"
#include "records/FieldRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rz {

void DocumentHistory::recordValue(Connection& connection, std::string_view documentId,
                                  std::string_view name,
                                  const std::optional<std::string>& valueText,
                                  const std::optional<std::int64_t>& valueMinor,
                                  const std::optional<LocalDate>& valueDate, Instant now) {
    // The current ids are collected before the insert. Afterwards the new row would match the same
    // query and end up superseding itself.
    std::vector<std::string> current;
    connection.forEachRow(
        "SELECT id FROM field WHERE document_id = ? AND name = ? AND superseded_by IS NULL",
        {std::string(documentId), std::string(name)},
        [&](const Row& row) { current.push_back(row.get<std::string>(0)); });
    auto row = FieldRecord::create(UUIDv7::make(now), std::string(documentId), std::string(name),
                                   valueText, valueMinor, 1.0, FieldRecord::Method::user,
                                   std::nullopt, std::string("typed by the reviewer"), now);
    // Set apart from `create`, which is given only the text and minor-unit values here; it has to
    // happen before the insert to be stored.
    row.valueDate = valueDate;
    Record::insert(connection, row);
    for (const auto& id : current) {
        connection.execute("UPDATE field SET superseded_by = ? WHERE id = ?", {row.id, id});
    }
}

std::vector<nlohmann::json> DocumentHistory::reasons(std::string_view reviewReasonsJson) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which is not
    // an array and so reads as an empty list.
    const auto parsed = nlohmann::json::parse(reviewReasonsJson, nullptr, false);
    if (!parsed.is_array()) {
        return {};
    }
    std::vector<nlohmann::json> list;
    for (const auto& reason : parsed) {
        // One member that is not an object voids the whole list, including those already gathered:
        // `[{"a":1}, 2]` gives nothing.
        if (!reason.is_object()) {
            return {};
        }
        list.push_back(reason);
    }
    return list;
}

bool DocumentHistory::memberIs(const nlohmann::json& reason, std::string_view key,
                               std::string_view value) {
    const auto member = reason.find(std::string(key));
    // The type test must precede `get_ref`, which throws when the member is not a string.
    return member != reason.end() && member->is_string() &&
           member->get_ref<const std::string&>() == value;
}

void DocumentHistory::appendEvent(Connection& connection, const std::string& entityId,
                                  const std::optional<std::string>& documentId, Instant now,
                                  EventRecord::Kind kind, std::string summary,
                                  std::optional<std::string> details) {
    Record::insert(connection, EventRecord{UUIDv7::make(now), entityId, documentId, now, kind,
                                           std::move(summary), std::move(details)});
}

void DocumentHistory::copyCurrentRows(Connection& connection, const std::string& copyId,
                                      const std::string& sourceId) {
    // The ids are made in SQL, 32 random hex digits for each row, since a single statement copies
    // them all. Superseded values stay with the source, so the copy's history starts from what is
    // current now. Ordering by `rowid` inserts the rows in the source's order.
    connection.execute(
        "INSERT INTO field (id, document_id, name, accessibility_text, value_text, value_minor, "
        "value_date, confidence, method, page, bbox_json, source_text, created_at) "
        "SELECT lower(hex(randomblob(16))), ?, name, accessibility_text, value_text, value_minor, "
        "value_date, confidence, method, page, bbox_json, source_text, created_at "
        "FROM field WHERE document_id = ? AND superseded_by IS NULL ORDER BY rowid",
        {copyId, sourceId});
    copyOriginsAndIndex(connection, copyId, sourceId);
}

void DocumentHistory::copyOriginsAndIndex(Connection& connection, const std::string& copyId,
                                          const std::string& sourceId) {
    connection.execute(
        "INSERT INTO document_origin (document_id, origin_kind, message_id, origin_path, "
        "origin_device, received_at, origin_at, sha256, is_primary, original_path) "
        "SELECT ?, origin_kind, message_id, origin_path, origin_device, received_at, origin_at, "
        "sha256, is_primary, original_path "
        "FROM document_origin WHERE document_id = ? AND merged_from IS NULL ORDER BY rowid",
        {copyId, sourceId});
    // Takes the source first and the copy second, the reverse of the functions here; swapping the
    // two ids would still compile.
    DocumentIndex::copy(connection, sourceId, copyId);
}

void DocumentHistory::copyTextFile(Store& store, const std::string& copyId,
                                   const std::string& sourceId) {
    const std::string text = "derived/" + sourceId + "/text.json";
    // A source without stored text is no error; the copy then has none either.
    if (store.fileExists(text)) {
        store.writeFile(store.readFile(text), "derived/" + copyId + "/text.json");
    }
}

std::string DocumentHistory::spoken(std::string_view stored) {
    std::string text(stored);
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// Returns a view into the caller's text, which must outlive the result. It steps by code point,
// not by byte, so that multi-byte spaces such as the no-break space are removed whole.
std::string_view DocumentHistory::trimmedOfWhitespace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 scalar;
        U8_NEXT(bytes, next, length, scalar);
        // A negative scalar marks malformed UTF-8. It ends the trimming, so such bytes are kept,
        // not cut away.
        if (scalar < 0 || !u_isUWhiteSpace(scalar)) {
            break;
        }
        start = next;
    }
    std::int32_t end = length;
    // Bounded by `start`, so text made up of white space alone ends as an empty view. For two
    // spaces, "Acme" and a line break, `start` is 2 and `end` goes from 7 to 6.
    while (end > start) {
        std::int32_t previous = end;
        UChar32 scalar;
        U8_PREV(bytes, start, previous, scalar);
        if (scalar < 0 || !u_isUWhiteSpace(scalar)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

} // namespace rz

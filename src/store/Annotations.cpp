/*
 * Stores the notes on documents and carries them between two stores as JSON. Exporting joins notes
 * to their documents' digests and encodes the rows; importing decodes and checks the whole file
 * first, then matches digests back to local documents and inserts what is new in one write
 * transaction. Database access goes through the store's writer, for reads as well as writes. The
 * author's role in the file is decoded but not believed: the importing side determines it.
 */
#include "store/Annotations.h"

#include "core/Error.h"
#include "core/UUIDv7.h"
#include "records/DatabaseTimestamp.h"
#include "records/Record.h"
#include "store/JSONText.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rz {

namespace {

// Bounds the placeholders in one statement, since SQLite limits bound parameters. With 500, a list
// of 1200 ids is read in three statements of 500, 500 and 200.
constexpr std::size_t idsPerStatement = 500;

// White space and line breaks (Unicode White_Space) off both ends.
std::string trimmedNoteText(std::string_view text) {
    // ICU's UTF-8 macros work on signed 32-bit offsets, hence the conversion.
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(text.data(), next, length, c);
        // U8_NEXT gives a negative value for ill-formed UTF-8. Trimming stops there, so broken
        // bytes are kept as text rather than dropped.
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        start = next;
    }
    // The backward pass stops at start, so text made only of white space ends with both offsets
    // equal and yields an empty string.
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(text.data(), start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return std::string(
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// Empty text passes too; the callers hand in pieces of fixed length. Only ASCII digits count,
// whatever the locale.
bool isDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2025-03-01T09:30:00Z" or with a zone offset "+01:00"; no fractional seconds.
std::optional<Instant> internetDateTime(std::string_view text) {
    if (const auto utc = DatabaseTimestamp::fromRecordText(text)) {
        return utc;
    }
    // The length is tested first because the fixed positions after it depend on it: in
    // "2025-03-01T09:30:00+01:00" the sign is at 19 and the colon at 22.
    if (text.size() != 25 || (text[19] != '+' && text[19] != '-') || text[22] != ':' ||
        !isDigits(text.substr(20, 2)) || !isDigits(text.substr(23, 2))) {
        return std::nullopt;
    }
    // The first 19 characters are read as if they were UTC, then corrected by the offset. A local
    // 09:30 at +01:00 is 08:30 UTC, so a plus sign subtracts.
    const auto local = DatabaseTimestamp::fromRecordText(std::string(text.substr(0, 19)) + "Z");
    const int hours = (text[20] - '0') * 10 + (text[21] - '0');
    const int minutes = (text[23] - '0') * 10 + (text[24] - '0');
    if (!local || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    const auto offset = std::chrono::hours(hours) + std::chrono::minutes(minutes);
    return text[19] == '+' ? *local - offset : *local + offset;
}

AnnotationRecord::Role otherSide(AnnotationRecord::Role side) {
    return side == AnnotationRecord::Role::owner ? AnnotationRecord::Role::accountant
                                                 : AnnotationRecord::Role::owner;
}

// A missing key and a value of another type fail alike, which makes decode reject the whole file
// instead of filling gaps with defaults.
std::string stringMember(const nlohmann::json& object, const char* key) {
    const auto value = object.find(key);
    if (value == object.end() || !value->is_string()) {
        throw DataCorrupted(std::string("a note without the text \"") + key + "\"");
    }
    return value->get<std::string>();
}

} // namespace

std::optional<AnnotationRecord> Annotations::add(std::string_view documentID, std::string_view text,
                                                 std::string_view author,
                                                 AnnotationRecord::Role role, Instant now) {
    std::string kept = trimmedNoteText(text);
    if (kept.empty()) {
        return std::nullopt;
    }
    // The id is made from the full time, while the creation time is cut to whole seconds:
    // 09:30:00.750 is kept as 09:30:00. The note returned is the same record that was inserted.
    AnnotationRecord note = AnnotationRecord::create(UUIDv7::make(now), std::string(documentID),
                                                     std::string(author), role, std::move(kept),
                                                     std::chrono::floor<std::chrono::seconds>(now));
    store_->writer().write([&](Connection& connection) { Record::insert(connection, note); });
    return note;
}

void Annotations::setResolved(std::string_view noteID, bool resolved) {
    store_->writer().write([&](Connection& connection) {
        connection.execute("UPDATE annotation SET resolved = ? WHERE id = ?",
                           {resolved, std::string(noteID)});
    });
}

std::vector<AnnotationRecord> Annotations::notes(std::string_view documentID) {
    return store_->writer().read([&](Connection& connection) {
        return Record::fetchAllFromSql<AnnotationRecord>(
            connection, "SELECT * FROM annotation WHERE document_id = ? ORDER BY created_at ASC",
            {std::string(documentID)});
    });
}

std::map<std::string, std::int64_t> Annotations::open(AnnotationRecord::Role from) {
    return store_->writer().read([&](Connection& connection) {
        std::map<std::string, std::int64_t> counts;
        // Documents without an open note in this role produce no group and so are absent from the
        // map, not present with zero.
        connection.forEachRow("SELECT document_id, count(*) AS n FROM annotation WHERE resolved = "
                              "0 AND role = ? GROUP BY document_id",
                              {from}, [&](const Row& row) {
                                  counts[row.get<std::string>(0)] = row.get<std::int64_t>(1);
                              });
        return counts;
    });
}

std::optional<std::string> Annotations::export_(const std::vector<std::string>& documentIDs) {
    // All batches are read inside one read call, and encoding happens after it. An empty id list
    // runs no statement and ends as no file.
    const auto notes = store_->writer().read([&](Connection& connection) {
        std::vector<Exported> rows;
        for (std::size_t start = 0; start < documentIDs.size(); start += idsPerStatement) {
            const std::size_t end = std::min(documentIDs.size(), start + idsPerStatement);
            std::string sql =
                "SELECT d.original_sha256 AS sha, a.author, a.role, a.text, a.resolved, "
                "a.created_at FROM annotation a JOIN document d ON d.id = a.document_id\n"
                "WHERE a.document_id IN (";
            Arguments arguments;
            for (std::size_t i = start; i < end; ++i) {
                sql += i == start ? "?" : ",?";
                arguments.emplace_back(documentIDs[i]);
            }
            // A document without an original's digest could not be found again by the other store,
            // so its notes are left out.
            sql += ") AND d.original_sha256 IS NOT NULL";
            connection.forEachRow(sql, arguments, [&](const Row& row) {
                rows.push_back({row.get<std::string>(0), row.get<std::string>(1),
                                row.get<std::string>(2), row.get<std::string>(3),
                                row.get<std::int64_t>(4) != 0, row.get<std::string>(5)});
            });
        }
        return rows;
    });
    if (notes.empty()) {
        return std::nullopt;
    }
    return encode(notes);
}

std::vector<Annotations::Exported> Annotations::decode(std::string_view bytes) {
    if (bytes.size() > largestFile) {
        throw DataCorrupted("a notes file larger than " + std::to_string(largestFile) + " bytes");
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value, which is no
    // array and so fails the next test as DataCorrupted.
    const auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (!json.is_array()) {
        throw DataCorrupted("a notes file that is not an array of notes");
    }
    std::vector<Exported> notes;
    notes.reserve(json.size());
    for (const auto& object : json) {
        if (!object.is_object()) {
            throw DataCorrupted("a note that is not an object");
        }
        // The flag must be a real JSON boolean; 0, 1 or "true" is refused.
        const auto resolved = object.find("resolved");
        if (resolved == object.end() || !resolved->is_boolean()) {
            throw DataCorrupted("a note without \"resolved\"");
        }
        notes.push_back({stringMember(object, "sha256"), stringMember(object, "author"),
                         stringMember(object, "role"), stringMember(object, "text"),
                         resolved->get<bool>(), stringMember(object, "created_at")});
    }
    return notes;
}

std::string Annotations::encode(const std::vector<Exported>& notes) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& note : notes) {
        array.push_back({{"sha256", note.sha256},
                         {"author", note.author},
                         {"role", note.role},
                         {"text", note.text},
                         {"resolved", note.resolved},
                         {"created_at", note.createdAt}});
    }
    return JSONText::pretty(array);
}

std::int64_t Annotations::importFile(std::string_view bytes, AnnotationRecord::Role importingSide,
                                     Instant now) {
    // Decoding comes before the transaction opens, so a bad note at the end of the file prevents
    // the good ones before it from being written.
    const auto notes = decode(bytes);
    const auto role = otherSide(importingSide);
    return store_->writer().write([&](Connection& connection) {
        std::int64_t added = 0;
        for (const auto& note : notes) {
            // Several documents may share a digest. The comparison sorts as 0 or 1, so a document
            // that is not rejected is preferred and a rejected one is used only when there is no
            // other.
            const auto document = connection.fetchValue<std::string>(
                "SELECT id FROM document WHERE original_sha256 = ? ORDER BY status = 'rejected' "
                "LIMIT 1",
                {note.sha256});
            if (!document) {
                continue;
            }
            // This query also sees rows inserted earlier in the same transaction, so a note
            // repeated within the file is added once. Role, time and resolved state are not
            // compared: importing again leaves a present note's resolved state as it is.
            if (connection
                    .fetchValue<std::int64_t>("SELECT count(*) FROM annotation WHERE document_id "
                                              "= ? AND text = ? AND author = ?",
                                              {*document, note.text, note.author})
                    .value_or(0) > 0) {
                continue;
            }
            const Instant created = internetDateTime(note.createdAt)
                                        .value_or(std::chrono::floor<std::chrono::seconds>(now));
            Record::insert(connection, AnnotationRecord{UUIDv7::make(now), *document, note.author,
                                                        role, note.text, note.resolved, created});
            ++added;
        }
        return added;
    });
}

} // namespace rz

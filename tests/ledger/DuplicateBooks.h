/*
 * Builds a library with possible duplicates for tests, writing vendors, fingerprints, origins,
 * messages and fields directly to the database so that a test can set up exactly the state it
 * needs. A test adds documents first, links them with pair or reasons, attaches rows by document
 * id, then runs duplicates() or approve() on the same store and reads the result back. Running
 * counters keep the generated ids and hashes apart. The two guard classes change settings of the
 * whole process, so they must be named variables that live as long as the code under test needs
 * them.
 */
#pragma once

#include "LedgerBooks.h"
#include "core/Localized.h"
#include "ledger/Duplicates.h"
#include "records/DocumentFingerprintRecord.h"
#include "records/FieldRecord.h"
#include "records/VendorRecord.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unicode/timezone.h>
#include <vector>

// Books with possible duplicates in them: vendors, fingerprints, origins and
// field rows beside the documents, the reason the intake writes, and the
// interface language and time zone a test runs under.
namespace rz::duplicate_books {

using ledger_books::day;
using ledger_books::now;

// The interface language for the life of the value; English afterwards.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(std::string locale) {
        // The callback outlives this constructor, so it holds its own copy of the locale.
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceLanguage() {
        // Goes back to English, not to the language set before, so ending an inner value also ends
        // the effect of an outer one.
        Interface::setLocale([] { return std::string("en"); });
    }
};

// This computer's time zone for the life of the value.
class LocalTimeZone {
public:
    // The initializer runs before the body, so the old zone is copied before it is replaced.
    explicit LocalTimeZone(const char* zone) : saved_(icu::TimeZone::createDefault()) {
        // adoptDefault takes ownership of the new zone, so nothing here deletes it. ICU answers an
        // unknown zone name with a zone that behaves like GMT, not with null, so a misspelt name
        // goes unnoticed.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }
    // setDefault copies the zone, which leaves saved_ free to delete its own.
    ~LocalTimeZone() { icu::TimeZone::setDefault(*saved_); }

private:
    std::unique_ptr<icu::TimeZone> saved_;
};

// The reason the intake gives a document that looks like `otherId`; no match
// member when `match` is absent.
inline nlohmann::json duplicateReason(const std::string& otherId,
                                      std::optional<std::string> match = "strong") {
    nlohmann::json reason = {{"code", "POSSIBLE_DUPLICATE"},
                             {"document_id", otherId},
                             {"text", "Looks like Acme already in your library."},
                             {"args", {{"label", "Acme"}}}};
    // Without a match the key is left out altogether; it is not written as null.
    if (match) {
        reason["match"] = *match;
    }
    return reason;
}

inline std::string reasonsText(const std::vector<nlohmann::json>& reasons) {
    // An empty list becomes "[]", so the column still holds a JSON array.
    return nlohmann::json(reasons).dump();
}

// Equality covers all four members, so a test can compare whole lists of rows, hashes included.
struct OriginRow {
    std::string documentId;
    std::string kind;
    std::optional<std::string> mergedFrom;
    std::string sha256;

    bool operator==(const OriginRow&) const = default;
};

class DuplicateBooks : public ledger_books::Books {
public:
    using Books::Books;

    Duplicates duplicates() { return Duplicates(store()); }

    std::string vendor(const std::string& name, std::optional<std::string> business = {}) {
        // The id comes from the name alone: "Acme" gives "vendor-Acme" in whichever business. Use
        // different names within one test.
        const auto row = VendorRecord::create("vendor-" + name, business.value_or(entity), name,
                                              std::nullopt, std::nullopt, std::nullopt);
        write([&](Connection& connection) { Record::insert(connection, row); });
        return row.id;
    }

    // A document in review of `business` (the first one by default).
    std::string document(const std::function<void(DocumentRecord&)>& shape,
                         std::optional<std::string> business = {}) {
        return add([&](DocumentRecord& document) {
            // Set before shape runs, so shape sees the chosen business and can still override it.
            if (business) {
                document.entityId = *business;
            }
            shape(document);
        });
    }
    using Books::document;

    void reasons(const std::string& id, const std::vector<nlohmann::json>& list) {
        // Replaces the whole list; reasons set earlier are lost.
        sql("UPDATE document SET review_reasons_json = ? WHERE id = ?", {reasonsText(list), id});
    }

    // The two name each other, as the intake leaves a pair.
    void pair(const std::string& first, const std::string& second,
              std::optional<std::string> match = "strong") {
        // After pair(a, b) and then pair(a, c), a names only c while b still names a. For a
        // document with several matches, call reasons with the full list.
        reasons(first, {duplicateReason(second, match)});
        reasons(second, {duplicateReason(first, match)});
    }

    void fingerprint(const std::string& id, bool markedCopy,
                     std::optional<std::string> shingles = std::nullopt) {
        write([&](Connection& connection) {
            Record::insert(connection,
                           DocumentFingerprintRecord{id, std::nullopt, std::nullopt, std::nullopt,
                                                     std::nullopt, std::nullopt, "receipt",
                                                     shingles, markedCopy});
        });
    }

    // An origin row as the intake writes it; the hash names the file.
    void origin(const std::string& id, std::string_view kind, std::string_view receivedAt,
                bool primary, std::optional<std::string> path = std::nullopt,
                std::optional<std::string> messageId = std::nullopt,
                std::optional<std::string> originAt = std::nullopt,
                std::optional<std::string> device = std::nullopt) {
        // merged_from is not among the columns, so a row written here does not name a merged
        // document.
        sql("INSERT INTO document_origin (document_id, origin_kind, message_id, origin_path, "
            "origin_device, received_at, origin_at, sha256, is_primary) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, std::string(kind), messageId, path, device, std::string(receivedAt), originAt,
             "file-of-" + id + "-" + std::to_string(++origins_), primary ? 1 : 0});
    }

    // A message of a mailbox named `mailbox`.
    std::string message(std::optional<std::string> subject, const std::string& mailbox) {
        const std::string source = "source-" + mailbox;
        // A second message in the same mailbox finds the source already there and reuses it. The
        // source belongs to the first business.
        sql("INSERT OR IGNORE INTO source (id, entity_id, kind, display_name, created_at) "
            "VALUES (?, ?, 'imap', ?, '2026-01-01T00:00:00Z')",
            {source, entity, mailbox});
        // The same counter gives the uid below, so ids and uids stay distinct across mailboxes
        // too. Pass the returned id to origin as its messageId.
        const std::string id = "message-" + std::to_string(++messages_);
        sql("INSERT INTO message (id, source_id, folder, uid, subject) VALUES (?, ?, 'INBOX', ?, "
            "?)",
            {id, source, static_cast<std::int64_t>(messages_), subject});
        return id;
    }

    void field(const std::string& id, const std::string& name, double confidence,
               std::optional<std::string> value = std::string("x")) {
        write([&](Connection& connection) {
            Record::insert(connection, FieldRecord::create(
                                           id + "-" + name + "-" + std::to_string(++fields_), id,
                                           name, value, std::nullopt, confidence,
                                           FieldRecord::Method::parser, 1, std::nullopt, now()));
        });
    }

    std::vector<OriginRow> originRows() {
        return read([](Connection& connection) {
            std::vector<OriginRow> rows;
            // Sorted by hash as text, so the order follows the document id first, and
            // "file-of-a-10" comes before "file-of-a-2".
            connection.forEachRow(
                "SELECT document_id, origin_kind, merged_from, sha256 FROM document_origin "
                "ORDER BY sha256",
                {}, [&](const Row& row) {
                    rows.push_back({row.get<std::string>(0), row.get<std::string>(1),
                                    row.get<std::optional<std::string>>(2),
                                    row.get<std::string>(3)});
                });
            return rows;
        });
    }

    std::int64_t count(std::string_view table) {
        // A table name cannot be bound as a parameter, so it is joined into the statement; pass
        // fixed names. count(*) yields a row even for an empty table, so there is a value to
        // dereference.
        return *value<std::int64_t>("SELECT count(*) FROM " + std::string(table));
    }

    // The fixed default day keeps results independent of the date the tests run on.
    Approval approve(const std::string& id, LocalDate today = day("2026-11-20")) {
        return ledger().approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, today, now());
    }

private:
    int origins_ = 0;
    int messages_ = 0;
    int fields_ = 0;
};

// The failure the call throws; fails the test when it throws nothing or
// something else.
template <class Call>
Duplicates::Failure failureOf(Call&& call) {
    try {
        call();
    } catch (const Duplicates::Failure& failure) {
        // Returned by value, so it can be inspected after the handler ends. Exceptions of other
        // types are not caught here.
        return failure;
    }
    throw std::runtime_error("expected a duplicates failure");
}

} // namespace rz::duplicate_books

#pragma once

#include "core/Instant.h"
#include "search/SearchQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Row;
class Store;

// Runs a parsed search line against the documents of the active business:
// ranked by the full-text index with fixed column weights, with a
// highlighted stretch of text per hit. Reads only, each call inside one read
// of the store's database.
class Search {
public:
    static constexpr std::int64_t limit = 200;

    enum class Sort { relevance, date, amount, vendor };
    static const std::vector<Sort>& allSorts();
    static std::string_view rawValue(Sort sort);
    static std::optional<Sort> sort(std::string_view raw);

    struct Hit {
        std::string documentID;
        std::optional<std::string> snippet; // matched words between "[" and "]"
        bool operator==(const Hit&) const = default;
    };

    struct Results {
        std::vector<Hit> hits;
        std::int64_t hiddenRejected = 0; // rejected documents that matched but were left out
        bool operator==(const Results&) const = default;
    };

    // A query text kept under a name; one list for the whole store.
    struct Saved {
        std::string id;
        std::string name;
        std::string query;
        bool operator==(const Saved&) const = default;
    };

    // A received mail as the search shows it: the envelope the store keeps
    // of each message a mailbox source scanned. The message itself is not
    // kept, so opening it is left to the mail program (mailURL) and, when
    // that cannot, to the user (fallback).
    struct Email {
        std::string id;
        std::optional<std::string> fromName;
        std::optional<std::string> fromAddress;
        std::optional<std::string> subject;
        std::optional<Instant> date;
        std::vector<std::string> to;
        std::optional<std::string> source; // the mailbox's display name
        std::string folder;
        std::optional<std::int64_t> attachmentCount;
        std::optional<std::string> messageIDHeader; // as stored
        std::string triage;

        bool operator==(const Email&) const = default;

        // "Name <address>", the name or the address alone, or a localized
        // "Unknown sender"; an empty name or address counts as absent.
        std::string from() const;
        // "message://" and the Message-ID in angle brackets, percent-encoded
        // so that nothing of the header can change what the link does.
        // Absent without a usable Message-ID.
        std::optional<std::string> mailURL() const;
        // Where to find the mail by hand when the link does not open it.
        std::string fallback() const;
        // The day of the instant on this computer's clock, as a long date;
        // empty when it falls outside the calendar.
        static std::string day(Instant instant);
    };

    // Mails from the searched senders that gave no document.
    struct EmailsFound {
        std::int64_t count = 0;    // all of them, whatever the limit
        std::vector<Email> emails; // the newest ones, up to the limit
        bool operator==(const EmailsFound&) const = default;
    };

    // The columns every read of mails selects, in order, over "message m"
    // joined to its "source s".
    static constexpr std::string_view emailColumns =
        "m.id, m.from_name, m.from_addr, m.subject, m.date, m.to_json, m.folder, "
        "m.attachment_count, m.message_id_header, m.triage, s.display_name";

    explicit Search(Store& store) : store_(store) {}

    // Throws the database's errors unchanged.
    Results run(const SearchQuery& query, bool includeRejected, Sort sort,
                std::int64_t maxHits) const;
    // How many documents `run` would return without a limit.
    std::int64_t count(const SearchQuery& query, bool includeRejected) const;

    // The mail the document came from: its own message, else that of its
    // primary origin, else of the origin received first. Absent when the
    // document or the message row is missing. Throws the database's errors.
    std::optional<Email> emailForDocument(std::string_view documentID) const;
    // The mails of the active business's sources that match the query's
    // "from:" senders and from which no document was made, newest first.
    // Nothing without such a filter. Throws the database's errors.
    EmailsFound emailsWithoutDocuments(const SearchQuery& query, std::int64_t maxEmails) const;
    // One row of `emailColumns`. Dates and recipient lists that do not read
    // are left out, never an error.
    static Email email(const Row& row);

    // The stored list, or the starting searches while nothing usable is
    // stored. Never fails.
    std::vector<Saved> saved() const;
    // Replaces the whole list, stamped with `now`; throws the database's errors.
    void setSaved(const std::vector<Saved>& list, Instant now) const;
    // The starting searches, named in the interface's set-up language.
    static std::vector<Saved> shipped();

private:
    Store& store_;
};

} // namespace rz

/*
 * Turns stored mail rows into Email values and turns those values into what a person sees: a
 * sender line, a link that opens the message, a fallback sentence and a day. One lookup goes from
 * a document to the mail behind it, the other lists mails by sender that no document belongs to.
 * Both run inside a read on the store's writer, select the same column list and pass their rows
 * through email(), so a column added to the mapping has to be in that list too. The link and the
 * texts are computed from an Email alone and need no database.
 */
#include "core/Localized.h"
#include "ledger/Duplicates.h"
#include "records/Connection.h"
#include "records/Database.h"
#include "records/DatabaseTimestamp.h"
#include "records/Row.h"
#include "search/Search.h"
#include "store/Store.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace rz {

namespace {

// The mails of one business's sources that match the senders' expression and
// that no document came from or names as one of its origins. Two arguments:
// the match text and the business id.
constexpr std::string_view mailsWithoutDocuments =
    " FROM message m LEFT JOIN source s ON s.id = m.source_id"
    " WHERE m.id IN (SELECT message_id FROM message_fts WHERE message_fts MATCH ?)"
    " AND s.entity_id = ?"
    " AND NOT EXISTS (SELECT 1 FROM document d WHERE d.message_id = m.id)"
    " AND NOT EXISTS (SELECT 1 FROM document_origin o WHERE o.message_id = m.id)";

// An empty text counts as absent, so from() writes "Shop" for a name with an empty address, not
// "Shop <>".
std::optional<std::string> mailPresent(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

// The recipients stored as a JSON array of texts; anything else is no list.
std::vector<std::string> mailRecipients(const DatabaseValue& value) {
    if (value.storage() != DatabaseValue::Storage::text) {
        return {};
    }
    // Exceptions are switched off here: malformed text gives a discarded value, which is not an
    // array and so ends as an empty list below.
    const auto json = nlohmann::json::parse(value.text(), nullptr, false);
    if (!json.is_array()) {
        return {};
    }
    std::vector<std::string> recipients;
    for (const auto& item : json) {
        // One item that is not a text empties the whole list: ["a", 1] gives no recipients, not
        // just "a".
        if (!item.is_string()) {
            return {};
        }
        recipients.push_back(item.get<std::string>());
    }
    return recipients;
}

std::optional<Instant> mailDate(const DatabaseValue& value) {
    if (value.storage() != DatabaseValue::Storage::text) {
        return std::nullopt;
    }
    return DatabaseTimestamp::fromRecordText(value.text());
}

// Tells which bytes mailURL() may copy as they are. The ranges are plain ASCII, so the locale
// plays no part and every byte of a multi-byte UTF-8 character is escaped. "/", "?", "#" and "%"
// are not in the list, because they would split the link or read as an escape.
bool mailUnescaped(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!$&'()*+,-.:;=_~@").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

// The Gregorian day of the instant in this computer's time zone.
std::optional<LocalDate> mailLocalDay(Instant instant) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the time zone object and deletes it.
    icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
    // Rounds down, not toward zero: half a millisecond before the epoch becomes -1, where a plain
    // cast would give 0 and could land on the next day.
    const auto milliseconds =
        std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
    calendar.setTime(static_cast<UDate>(milliseconds), status);
    const auto year = calendar.get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so October comes as 9 and leaves as 10.
    const auto month = calendar.get(UCAL_MONTH, status) + 1;
    const auto day = calendar.get(UCAL_DATE, status);
    // ICU calls do nothing once the status holds a failure, so this one check covers all the steps
    // above.
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return LocalDate::make(year, month, day);
}

} // namespace

std::string Search::Email::from() const {
    const auto name = mailPresent(fromName);
    const auto address = mailPresent(fromAddress);
    if (name && address) {
        return *name + " <" + *address + ">";
    }
    if (name) {
        return *name;
    }
    if (address) {
        return *address;
    }
    return L("Unknown sender");
}

// Absent when the header is missing or holds only spaces and tabs. Angle brackets are added where
// the header does not start with one: " x/1 " is trimmed to "x/1", becomes "<x/1>" and is written
// after the scheme as "%3Cx%2F1%3E".
std::optional<std::string> Search::Email::mailURL() const {
    if (!messageIDHeader) {
        return std::nullopt;
    }
    std::string_view header = *messageIDHeader;
    const auto first = header.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // The search from the end cannot fail here, since a character that is not blank was just
    // found; the header is therefore not empty when its first character is read below.
    header = header.substr(first, header.find_last_not_of(" \t") - first + 1);
    const std::string enclosed =
        header.front() == '<' ? std::string(header) : "<" + std::string(header) + ">";
    // Everything outside a small set of plain characters is escaped, so the
    // text of the header stays one opaque part of the link.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "message://";
    for (const char c : enclosed) {
        // A plain char may be signed, and a negative value would index outside the hex table. As
        // an unsigned byte, 0xC3 gives the digits at 12 and 3, so "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (mailUnescaped(byte)) {
            url += c;
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0x0f];
        }
    }
    return url;
}

// The values are listed in the order of the sentence's placeholders. An unknown mailbox gets a
// general name and a missing date a dash, while a missing subject leaves the quotation marks
// empty.
std::string Search::Email::fallback() const {
    const std::string mailbox = source ? *source : L("your mailbox");
    const std::string shownDay = date ? day(*date) : std::string("—");
    return L("Your mail app couldn't open it directly. In %@, folder %@, look for “%@” dated %@.",
             {mailbox, folder, subject.value_or(""), shownDay},
             "Show email: a mailbox name, a folder, a subject, a day such as 21 Oct 2026");
}

// The same instant can show different days on different computers: 23:30 UTC is already the next
// day at UTC+1. The text is empty when no day could be worked out.
std::string Search::Email::day(Instant instant) {
    const auto local = mailLocalDay(instant);
    return local ? Duplicates::longDate(*local) : std::string();
}

// Columns are found by name, so their order in the statement does not matter. The date and the
// recipients are read as raw values because their helpers check the storage type first; where such
// a column is not in the row, the field keeps its default.
Search::Email Search::email(const Row& row) {
    Email email;
    email.id = row.get<std::string>("id");
    email.fromName = row.get<std::optional<std::string>>("from_name");
    email.fromAddress = row.get<std::optional<std::string>>("from_addr");
    email.subject = row.get<std::optional<std::string>>("subject");
    if (const auto index = row.indexOf("date")) {
        email.date = mailDate(row[*index]);
    }
    if (const auto index = row.indexOf("to_json")) {
        email.to = mailRecipients(row[*index]);
    }
    email.folder = row.get<std::string>("folder");
    email.attachmentCount = row.get<std::optional<std::int64_t>>("attachment_count");
    email.messageIDHeader = row.get<std::optional<std::string>>("message_id_header");
    email.triage = row.get<std::string>("triage");
    email.source = row.get<std::optional<std::string>>("display_name");
    return email;
}

std::optional<Search::Email> Search::emailForDocument(std::string_view documentID) const {
    return store_.writer().read([&](Connection& connection) -> std::optional<Email> {
        // The document's own message wins. Without one, its origins are tried, primary ones first
        // and then the earliest received: a primary origin from March comes before a secondary one
        // from January.
        const auto messageID = connection.fetchValue<std::string>(
            "SELECT coalesce(d.message_id, (SELECT o.message_id FROM document_origin o "
            "WHERE o.document_id = d.id AND o.message_id IS NOT NULL "
            "ORDER BY o.is_primary DESC, o.received_at LIMIT 1)) "
            "FROM document d WHERE d.id = ?",
            {documentID});
        if (!messageID) {
            return std::nullopt;
        }
        const auto row = connection.fetchOne(
            "SELECT " + std::string(emailColumns) +
                " FROM message m LEFT JOIN source s ON s.id = m.source_id WHERE m.id = ?",
            {*messageID});
        if (!row) {
            return std::nullopt;
        }
        return email(*row);
    });
}

// Without a sender expression the result is empty and the database is not asked. The count covers
// all matches while the list is cut to maxEmails, newest first: 120 matches with a maximum of 50
// give a count of 120 and 50 mails. A negative maximum is raised to 0, since SQLite takes a
// negative LIMIT as no limit.
Search::EmailsFound Search::emailsWithoutDocuments(const SearchQuery& query,
                                                   std::int64_t maxEmails) const {
    if (!query.fromMatch) {
        return {};
    }
    return store_.writer().read([&](Connection& connection) {
        const auto business = store_.activeEntity(connection);
        // Both statements end in the same conditions and so share these arguments, in the order of
        // the two placeholders.
        const Arguments arguments{*query.fromMatch, business ? business->id : std::string()};
        EmailsFound found;
        found.count = connection
                          .fetchValue<std::int64_t>(
                              "SELECT count(*)" + std::string(mailsWithoutDocuments), arguments)
                          .value_or(0);
        // The limit is a number of ours, written as digits: never typed text.
        for (const auto& row : connection.fetchAll(
                 "SELECT " + std::string(emailColumns) + std::string(mailsWithoutDocuments) +
                     " ORDER BY m.date DESC LIMIT " +
                     std::to_string(std::max<std::int64_t>(maxEmails, 0)),
                 arguments)) {
            found.emails.push_back(email(row));
        }
        return found;
    });
}

} // namespace rz

#pragma once

#include "model/AppModel.h"
#include "records/Connection.h"
#include "store/Store.h"

#include <optional>
#include <string>

// A document of the test's store that came in by e-mail: a mailbox source
// and one message row, the document made from it, as a mailbox scan leaves
// them.
namespace rz::detail_actions_books {

struct Mail {
    std::optional<std::string> fromName = std::string("Ines Haddad");
    std::optional<std::string> fromAddress = std::string("billing@atlas-print.example");
    std::optional<std::string> subject = std::string("Invoice AP-2207 for October");
    // As the scan stores it; none for a mail without a date.
    std::optional<std::string> date = std::string("2026-10-21T09:15:00Z");
    std::optional<std::string> to = std::string("[\"studio@stonebay.example\"]");
    std::optional<std::string> mailbox = std::string("Studio mail");
    std::string folder = "INBOX";
    std::optional<std::int64_t> attachments = 2;
    std::optional<std::string> messageID = std::string("<ap-2207@atlas-print.example>");
};

inline DatabaseValue mailValue(const std::optional<std::string>& text) {
    return text ? DatabaseValue(*text) : DatabaseValue();
}

// Makes the document one that came in the mail; the model reloads.
inline void giveMail(AppModel& model, const std::string& documentID, const Mail& mail = {}) {
    static int made = 0;
    const std::string number = std::to_string(++made);
    const std::string source = "mail-source-" + number;
    const std::string message = "mail-message-" + number;
    model.store()->writer().write([&](Connection& c) {
        const auto business =
            c.fetchValue<std::string>("SELECT entity_id FROM document WHERE id = ?", {documentID});
        c.execute("INSERT INTO source (id, entity_id, kind, display_name, created_at) "
                  "VALUES (?, ?, 'imap', ?, '2026-01-01T00:00:00Z')",
                  {source, business.value_or(std::string()), mail.mailbox.value_or(std::string())});
        if (!mail.mailbox) {
            // A source without a usable name: the popover names the folder alone.
            c.execute("UPDATE source SET display_name = '' WHERE id = ?", {source});
        }
        c.execute("INSERT INTO message (id, source_id, folder, uid, message_id_header, date, "
                  "from_addr, from_name, to_json, subject, attachment_count, triage) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'kept')",
                  {message, source, mail.folder, made, mailValue(mail.messageID),
                   mailValue(mail.date), mailValue(mail.fromAddress), mailValue(mail.fromName),
                   mailValue(mail.to), mailValue(mail.subject),
                   mail.attachments ? DatabaseValue(*mail.attachments) : DatabaseValue()});
        c.execute("UPDATE document SET message_id = ? WHERE id = ?", {message, documentID});
    });
    model.reload();
}

// Undoes giveMail for the document: its mail and the mailbox go again.
inline void takeMailBack(AppModel& model, const std::string& documentID) {
    model.store()->writer().write([&](Connection& c) {
        const auto message =
            c.fetchValue<std::string>("SELECT message_id FROM document WHERE id = ?", {documentID});
        if (!message) {
            return;
        }
        const auto source =
            c.fetchValue<std::string>("SELECT source_id FROM message WHERE id = ?", {*message});
        c.execute("UPDATE document SET message_id = NULL WHERE id = ?", {documentID});
        c.execute("DELETE FROM message WHERE id = ?", {*message});
        if (source) {
            c.execute("DELETE FROM source WHERE id = ?", {*source});
        }
    });
    model.reload();
}

} // namespace rz::detail_actions_books

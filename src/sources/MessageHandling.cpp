/*
 * Records one mailbox message, fetches those of its parts that may be documents and hands them to
 * the ingest pipeline, then writes a verdict on the message row. The row goes in first as
 * 'pending' and the verdict comes last, so an exception in between leaves a new row without one.
 * Cheap checks on type, name, size, rules and triage run before a download. Drawing the message
 * body as a receipt is the last resort, tried when no attachment was kept. The message id and the
 * run's summary counters are shared by these steps.
 */
#include "core/Log.h"
#include "core/UUIDv7.h"
#include "intake/Pipeline.h"
#include "intake/ReceiptEmail.h"
#include "intake/Triage.h"
#include "records/DatabaseTimestamp.h"
#include "rules/Rules.h"
#include "sources/MailboxSource.h"
#include "sources/MessageReasons.h"
#include "store/Hashing.h"
#include "store/Store.h"

#include <nlohmann/json.hpp>

namespace rz {

namespace {

// A part estimated above this is never downloaded.
constexpr std::int64_t largestPartBytes = 25'000'000;
// A picture counts as a document from about 40,000 decoded bytes: its base64
// size times 3 is at least 160,000, that is a size of at least 53,334.
constexpr std::int64_t smallestPictureSize = 53'334;

// The length check comes first because the subtraction is unsigned and would wrap for a text
// shorter than the ending. The comparison is case-sensitive, so callers pass a lowercase text.
bool handlingEndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Changes A to Z and nothing else, whatever the locale; the bytes of a letter such as É in UTF-8
// stay as they are.
std::string handlingLowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The decoded size of a part: three quarters of a base64 body, computed
// without overflow for any size a server may claim.
std::int64_t estimatedPartSize(const MIMEPart& part) {
    // A negative size counts as zero.
    const std::int64_t size = std::max<std::int64_t>(part.size, 0);
    if (part.encoding != "base64") {
        return size;
    }
    // Dividing before multiplying avoids the overflow, and the second term restores what the
    // division drops: a size of 10 gives 6 + 1 = 7.
    return size / 4 * 3 + size % 4 * 3 / 4;
}

// The pointer leads into the message's own envelope, so it is valid only as long as the message
// is. Null means no envelope or no sender; of several senders the first one counts.
const Address* senderOf(const MessageSummary& message) {
    if (!message.envelope || message.envelope->from.empty()) {
        return nullptr;
    }
    return &message.envelope->from.front();
}

DatabaseValue optionalText(const std::optional<std::string>& text) {
    return text ? DatabaseValue(*text) : DatabaseValue();
}

// Whether the message row already names a file of these bytes (an attachment)
// or a drawn body (`sha256` absent) among its documents' origins: an earlier
// handling recorded it and stopped before the verdict.
bool alreadyRecorded(Store& store, const std::string& messageID,
                     const std::optional<std::string>& sha256) {
    return store.writer().read([&](Connection& connection) {
        // With a hash, only an attachment of the same bytes matches. Without one, one body origin
        // for the message is enough, and the drawn bytes are not compared.
        const auto found =
            sha256 ? connection.fetchValue<std::int64_t>(
                         "SELECT COUNT(*) FROM document_origin WHERE message_id = ? AND "
                         "origin_kind = 'attachment' AND sha256 = ?",
                         {messageID, *sha256})
                   : connection.fetchValue<std::int64_t>(
                         "SELECT COUNT(*) FROM document_origin WHERE message_id = ? AND "
                         "origin_kind = 'email_body'",
                         {messageID});
        return found.value_or(0) > 0;
    });
}

} // namespace

// Judges a part by its declared type, name, disposition and size alone, so nothing has to be
// fetched. A declared PDF passes whatever its name.
bool MailboxSource::isCandidate(const MIMEPart& part) {
    const std::string mime = part.mime();
    const std::string name = handlingLowercase(part.fileName.value_or(""));
    if (mime == "application/pdf") {
        return true;
    }
    // These types say little about the content, so the ending of the name decides, and a part
    // without a name is refused.
    if (mime == "application/octet-stream" || mime == "application/x-pdf" ||
        mime == "application/force-download") {
        for (const std::string_view end : {".pdf", ".jpg", ".png", ".heic", ".xml"}) {
            if (handlingEndsWith(name, end)) {
                return true;
            }
        }
        return false;
    }
    if (mime == "application/vnd.openxmlformats-officedocument.wordprocessingml.document" ||
        mime == "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") {
        return true;
    }
    if (mime == "application/xml" || mime == "text/xml") {
        // XML without a name is accepted, but a name with another ending, such as "data.txt",
        // rules it out.
        return name.empty() || handlingEndsWith(name, ".xml");
    }
    if (part.type == "image") {
        // Pictures sent as attachments count; pictures shown inside an HTML
        // body by their Content-ID, and small ones, do not.
        return (part.disposition == "attachment" || !part.contentID) &&
               part.size >= smallestPictureSize;
    }
    return false;
}

void MailboxSource::handle(const MessageSummary& message, const std::string& folder,
                           const SourceRecord& source, IMAPClient& client,
                           const std::vector<std::string>& deny,
                           const std::vector<std::string>& allow, const MailSyncOptions& options,
                           RenderableEmail::Paper paper, MailSyncSummary& summary,
                           Instant now) const {
    const Address* sender = senderOf(message);
    const std::optional<std::string> senderEmail =
        sender ? std::optional(sender->email) : std::nullopt;
    const std::optional<std::string> subject =
        message.envelope ? message.envelope->subject : std::nullopt;
    // Provisional: it gives way to the stored id when the row turns out to exist.
    std::string messageID = UUIDv7::make(now);
    // The row was there already: an earlier handling stopped before its verdict.
    bool handledBefore = false;
    std::vector<MIMEPart> candidates;
    std::int64_t attachments = 0;
    for (const auto& part : message.parts) {
        if (isCandidate(part)) {
            candidates.push_back(part);
        }
        // Counted apart from the candidates, so the two columns can differ: a message whose one
        // attachment is a named zip file gets attachment_count 1 and has_attachments 0.
        if (part.disposition == "attachment" || part.fileName) {
            ++attachments;
        }
    }

    // Starting from an explicit array stores "[]" rather than "null" for a message without an
    // envelope.
    nlohmann::json recipients = nlohmann::json::array();
    if (message.envelope) {
        for (const auto& address : message.envelope->to) {
            recipients.push_back(address.email);
        }
    }
    store().writer().write([&](Connection& connection) {
        connection.execute(
            "INSERT OR IGNORE INTO message (id, source_id, folder, uid, message_id_header, date, "
            "from_addr, from_name, to_json, subject, has_attachments, attachment_count, "
            "size_bytes, triage, triage_reason, scanned_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, 'pending', NULL, ?)",
            {messageID, source.id, folder, static_cast<std::int64_t>(message.uid),
             message.envelope ? optionalText(message.envelope->messageID) : DatabaseValue(),
             message.internalDate
                 ? DatabaseValue(DatabaseTimestamp::recordText(*message.internalDate))
                 : DatabaseValue(),
             optionalText(senderEmail), sender ? optionalText(sender->name) : DatabaseValue(),
             recipients.dump(), optionalText(subject), candidates.empty() ? 0 : 1, attachments,
             message.size, DatabaseTimestamp::recordText(now)});
        // A message recorded before keeps its row, and the documents made now
        // point to that row rather than to an id that names none.
        if (connection.changes() == 0) {
            if (auto known = connection.fetchValue<std::string>(
                    "SELECT id FROM message WHERE source_id = ? AND folder = ? AND uid = ?",
                    {source.id, folder, static_cast<std::int64_t>(message.uid)})) {
                messageID = std::move(*known);
                handledBefore = true;
            }
        }
    });
    // A new row stays 'pending' here, with no rule asked and no part fetched.
    if (options.envelopesOnly) {
        return;
    }

    // Finds the row by source, folder and uid, and replaces an earlier reason too; an empty list
    // clears it to NULL.
    const auto writeVerdict = [&](std::string_view verdict,
                                  const std::vector<std::string>& reasons) {
        store().writer().write([&](Connection& connection) {
            connection.execute(
                "UPDATE message SET triage = ?, triage_reason = ? WHERE source_id = "
                "? AND folder = ? AND uid = ?",
                {verdict,
                 reasons.empty() ? DatabaseValue() : DatabaseValue(MessageReasons::joined(reasons)),
                 source.id, folder, static_cast<std::int64_t>(message.uid)});
        });
    };

    std::optional<std::string> rule;
    // Asked before the parts are looked at, so an ignored message costs no download.
    try {
        rule = Rules(store()).ignoredAtTriage(source.entityId, senderEmail, subject, now);
    } catch (const std::exception&) {
        // A rule that cannot be asked keeps nothing out: the message is handled.
        rule.reset();
    }
    if (rule) {
        ++summary.ignored;
        writeVerdict("ignored", {"RULE_IGNORED:" + *rule});
        return;
    }

    const EmailRenderer* bodyRenderer = renderer().get();
    // The null check here is what allows the renderer to be dereferenced further down.
    const bool receiptCandidate = source.pickReceiptEmails && bodyRenderer != nullptr &&
                                  ReceiptEmail::isCandidate(senderEmail, subject);
    std::vector<std::string> reasons;
    bool kept = false;
    if (candidates.empty() && !receiptCandidate) {
        writeVerdict("ignored", {"NO_CANDIDATE_PART"});
        return;
    }

    // A part that is refused or fails adds its reason and the loop goes on, so one bad part does
    // not cost the others their chance.
    for (const auto& part : candidates) {
        const std::string fileName = part.fileName.value_or("attachment." + part.subtype);
        const std::int64_t estimated = estimatedPartSize(part);
        // A base64 size of 33,333,332 is estimated at 24,999,999 and passes; 33,333,336 gives
        // 25,000,002 and is refused.
        if (estimated > largestPartBytes) {
            reasons.emplace_back("PART_TOO_LARGE");
            continue;
        }
        const auto triage = StageA::triage(
            StageA::Input(fileName, estimated, senderEmail, subject, true, false, allow, deny));
        if (triage.which() == StageA::Decision::Case::ignore) {
            reasons.push_back(triage.reason());
            continue;
        }
        const auto failedWith = [&](const std::exception& failure) {
            ++summary.failed;
            reasons.push_back(MessageReasons::failed(failure));
            Log::note("Attachment not read", LogField::id("message", messageID),
                      LogField::error(failure));
        };
        std::vector<std::uint8_t> bytes;
        try {
            bytes = client.part(message.uid, part.section, part.encoding);
        } catch (const std::exception& failure) {
            // Has to come before the failure is counted: when it throws, the message leaves
            // without a verdict instead of being settled as a failed part.
            MessageReasons::throwIfConnectionEnded(failure);
            failedWith(failure);
            continue;
        }
        ++summary.attachmentsFetched;
        // Counted ahead of the duplicate check, since a repeated part has been transferred as
        // well.
        summary.bytesFetched += static_cast<std::int64_t>(bytes.size());
        // The hash is taken only for a row that existed before, and while the bytes are still
        // here: the item below moves them away. A match counts as kept, so the repeated handling
        // still ends in the right verdict.
        if (handledBefore && alreadyRecorded(store(), messageID, Hashing::sha256Hex(bytes))) {
            ++summary.duplicates;
            kept = true;
            continue;
        }

        IngestItem item(std::move(bytes), fileName, DocumentRecord::OriginKind::attachment,
                        std::nullopt, std::nullopt, message.internalDate, source.displayName,
                        senderEmail, messageID);
        item.pickAllPDFs = source.pickAllPdfs;
        item.entityID = source.entityId;
        try {
            // A created document and a duplicate both keep the message; an ignored one only adds
            // its reason.
            const IngestOutcome outcome = pipeline().ingest(item, now);
            if (outcome.asCreated()) {
                ++summary.documents;
                kept = true;
            } else if (outcome.asDuplicate()) {
                ++summary.duplicates;
                kept = true;
            } else if (const auto* ignored = outcome.asIgnored()) {
                ++summary.ignored;
                reasons.push_back(ignored->reason);
            }
        } catch (const std::exception& failure) {
            // As with a lost connection, an exception thrown here skips both the failure count and
            // the verdict.
            MessageReasons::throwIfWaitingForSpace(failure);
            failedWith(failure);
        }
    }

    // The body is considered only when no attachment was kept, so a receipt with an accepted PDF
    // does not yield a second document.
    if (!kept && receiptCandidate && handledBefore &&
        alreadyRecorded(store(), messageID, std::nullopt)) {
        ++summary.duplicates;
        kept = true;
    } else if (!kept && receiptCandidate) {
        // A returned reason means the body gave no document; no reason means success.
        if (auto reason = receiptEmail(message, source, client, *bodyRenderer, paper, messageID,
                                       summary, now)) {
            reasons.push_back(std::move(*reason));
        } else {
            kept = true;
        }
    }
    // One kept part is enough, and the reasons of the others are stored with it: a PDF taken in
    // beside an oversized one gives "kept" with PART_TOO_LARGE.
    writeVerdict(kept ? "kept" : "ignored", reasons);
}

} // namespace rz

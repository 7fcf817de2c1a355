/*
 * Files an e-mail message as a row of its own and turns a receipt's body into a PDF that goes
 * through the pipeline like other files. The message id and country that bodyDocument takes are
 * the two things recordMessage returns, so the row has to exist before the body is drawn. The test
 * for parts that carry a document feeds the attachment count stored in that row. Refusals in
 * recordMessage are thrown, while bodyDocument answers with a short code and touches the report
 * only once the pipeline has been asked.
 */
#include "intake/EmailRecording.h"

#include "core/UUIDv7.h"
#include "intake/FileIntake.h"
#include "intake/HashDuplicates.h"
#include "intake/ReceiptEmail.h"
#include "mail/EmailBody.h"
#include "mail/EmailRenderer.h"
#include "mail/TransferDecoding.h"
#include "records/DatabaseTimestamp.h"
#include "records/Record.h"
#include "records/SourceRecord.h"
#include "store/Store.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace rz {

namespace EmailRecording {

// The body is recognised by its section, since callers may pass copies of the parts. The
// exclusions run first: a named image with a content id does not count unless it is marked as an
// attachment, while a named image without a content id does.
bool carriesDocument(const MIMEPart& part, const std::optional<MIMEPart>& body) {
    if (body && part.section == body->section) {
        return false;
    }
    if (part.type == "multipart") {
        return false;
    }
    const bool attached = part.disposition == "attachment";
    if (part.type == "image" && part.contentID && !attached) {
        return false;
    }
    return (part.type == "message" && part.subtype == "rfc822") || attached ||
           part.fileName.has_value();
}

std::int64_t attachmentCount(const MessageFile& message) {
    std::vector<MIMEPart> infos;
    infos.reserve(message.parts.size());
    for (const auto& part : message.parts) {
        infos.push_back(part.info);
    }
    // The body is chosen before the left-out parts join the list, so a part past the bound can
    // never be taken for it.
    const auto body = EmailBody::bodyPart(infos);
    // Parts past the reader's bound are still the message's attachments.
    infos.insert(infos.end(), message.partsLeftOut.begin(), message.partsLeftOut.end());
    return std::count_if(infos.begin(), infos.end(),
                         [&](const MIMEPart& info) { return carriesDocument(info, body); });
}

} // namespace EmailRecording

namespace {

// A body larger than this is no receipt worth drawing.
constexpr std::size_t maxReceiptBodyBytes = 2'000'000;
// Larger inline images are left out of the drawn page.
constexpr std::size_t maxReceiptImageBytes = 1'400'000;

// Changes only A to Z and leaves other bytes alone, so UTF-8 sequences stay intact and the result
// does not depend on the locale.
std::string recordingLowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return text;
}

// The content id as the body refers to it: without its angle brackets.
std::string recordingBareContentID(std::string_view id) {
    // Strips these characters from both ends only: "<logo1>" gives first 1 and last 5, so "logo1".
    // An id made of nothing else comes back empty, and the caller skips it.
    const auto strip = std::string_view("<> ");
    const auto first = id.find_first_not_of(strip);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = id.find_last_not_of(strip);
    return std::string(id.substr(first, last - first + 1));
}

// The transfer encoding undone; a body that does not decode is read as it
// was sent.
std::vector<std::uint8_t> recordingDecoded(const MessageFile::Part& part) {
    try {
        return part.decoded();
    } catch (const std::exception&) {
        return {part.raw.begin(), part.raw.end()};
    }
}

// The e-mail file's name without its extension, made fit for a file name; "Email"
// when nothing is left.
std::string recordingFallbackName(const std::string& fileName) {
    std::string stem = FileIntake::lastComponent(fileName);
    // Only the last extension goes: "June.receipt.eml" becomes "June.receipt". A name such as
    // ".eml" leaves nothing, and "Email" steps in.
    if (const auto dot = stem.find_last_of('.'); dot != std::string::npos) {
        stem.erase(dot);
    }
    // Relies on pdfFileName returning a name with a four-character extension. That is cut off
    // again because the result serves as the fallback stem in a later call to pdfFileName.
    std::string safe = EmailBody::pdfFileName(stem, "Email");
    safe.erase(safe.size() - 4);
    return safe;
}

bool recordingLooksLikePDF(const std::vector<std::uint8_t>& bytes) {
    constexpr std::string_view magic = "%PDF-";
    // The size is tested first so that the comparison never reads past the end. The five magic
    // bytes alone are refused, as something must follow them.
    return bytes.size() > magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

} // namespace

// The parts are counted before the write begins. Everything else, from finding the business to the
// insert, happens inside one write, so that the lookup of a known message and the choice of the
// next uid still hold when the row is added.
FileIntake::RecordedMessage FileIntake::recordMessage(const MessageFile& message, std::size_t size,
                                                      const IngestItem& item,
                                                      const std::optional<std::string>& sourceID,
                                                      Instant now) const {
    const std::int64_t attachments = EmailRecording::attachmentCount(message);
    Store& store = pipeline_.store();
    return store.writer().write([&](Connection& connection) {
        const auto entity = HashDuplicates::business(item, store, connection);
        if (!entity) {
            throw IngestError(IngestError::Case::noEntity);
        }

        // The source given wins, then the oldest manual source of the business. One is created
        // only when neither exists, so later messages added by hand share it.
        std::string source;
        if (sourceID) {
            source = *sourceID;
        } else if (auto manual = connection.fetchValue<std::string>(
                       "SELECT id FROM source WHERE entity_id = ? AND kind = 'manual' ORDER BY "
                       "created_at LIMIT 1",
                       {entity->id})) {
            source = *manual;
        } else {
            const auto added =
                SourceRecord::create(UUIDv7::make(now), entity->id, SourceRecord::Kind::manual,
                                     "Added by hand", std::nullopt, std::nullopt, now);
            Record::insert(connection, added);
            source = added.id;
        }

        // A known message returns its existing row unchanged. Without a Message-ID there is
        // nothing to compare, so the same file taken in twice gets two rows.
        if (message.messageID) {
            if (auto known = connection.fetchValue<std::string>(
                    "SELECT id FROM message WHERE source_id = ? AND message_id_header = ?",
                    {source, *message.messageID})) {
                return RecordedMessage{*known, entity->country};
            }
        }

        // The file's own name stands in for a mail folder, and uids count up within it per source:
        // the first "receipt.eml" gets 1, a different message in a file of the same name gets 2.
        const std::string folder = lastComponent(item.fileName);
        const std::int64_t uid =
            connection
                .fetchValue<std::int64_t>(
                    "SELECT max(uid) FROM message WHERE source_id = ? AND folder = ?",
                    {source, folder})
                .value_or(0) +
            1;

        nlohmann::json recipients = nlohmann::json::array();
        for (const auto& address : message.to) {
            recipients.push_back(address.email);
        }
        const auto optionalText = [](const std::optional<std::string>& text) -> DatabaseValue {
            return text ? DatabaseValue(*text) : DatabaseValue();
        };
        RecordedMessage recorded{UUIDv7::make(now), entity->country};
        // Values are bound by position. Triage and its reason are written into the statement, so
        // fourteen values fill sixteen columns and the last one is scanned_at.
        connection.execute(
            "INSERT INTO message (id, source_id, folder, uid, message_id_header, date, from_addr, "
            "from_name, to_json, subject, has_attachments, attachment_count, size_bytes, triage, "
            "triage_reason, scanned_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', "
            "NULL, ?)",
            {recorded.id, source, folder, uid, optionalText(message.messageID),
             message.date ? DatabaseValue(DatabaseTimestamp::recordText(*message.date))
                          : DatabaseValue(),
             message.from ? DatabaseValue(message.from->email) : DatabaseValue(),
             message.from ? optionalText(message.from->name) : DatabaseValue(), recipients.dump(),
             optionalText(message.subject), attachments > 0 ? 1 : 0, attachments,
             static_cast<std::int64_t>(size), DatabaseTimestamp::recordText(now)});
        return recorded;
    });
}

// The cheap refusals come before the drawing: size, then an amount in the text, then whether a
// renderer exists. None of them adds to the report. `bodyIndex` must lie within the message's
// parts, since the lookup stands outside the handlers below.
std::optional<std::string> FileIntake::bodyDocument(const MessageFile& message,
                                                    std::size_t bodyIndex, const IngestItem& item,
                                                    const std::string& name,
                                                    const std::string& messageID,
                                                    const std::optional<std::string>& country,
                                                    IntakeReport& report, Instant now) const {
    const MessageFile::Part& body = message.parts.at(bodyIndex);
    // The limit applies to the body as sent, before its transfer encoding is undone, so an
    // oversized one is never decoded.
    if (body.raw.size() > maxReceiptBodyBytes) {
        return "BODY_TOO_LARGE";
    }
    const bool isHTML = body.info.subtype == "html";
    const std::string text = EmailBody::string(recordingDecoded(body), body.info.charset);
    // HTML is reduced to text only for this test; the renderer gets the full markup.
    if (!ReceiptEmail::bodyQualifies(isHTML ? ReceiptEmail::textFromHTML(text) : text)) {
        return "RECEIPT_BODY_NO_AMOUNT";
    }
    if (!renderer_) {
        return "NO_RENDERER";
    }

    RenderableEmail email;
    email.html = text;
    email.isPlainText = !isHTML;
    if (isHTML) {
        // A lowercased copy serves the search alone, so "<Logo1>" matches "CID:logo1" in the body.
        // The image is still stored under "Logo1", in its own spelling.
        const std::string lowered = recordingLowercase(text);
        for (const auto& part : message.parts) {
            if (part.info.type != "image" || !part.info.contentID ||
                part.raw.size() > maxReceiptImageBytes) {
                continue;
            }
            const std::string id = recordingBareContentID(*part.info.contentID);
            if (id.empty() || lowered.find("cid:" + recordingLowercase(id)) == std::string::npos) {
                continue;
            }
            try {
                email.images[id] = {part.info.mime(), part.decoded()};
            } catch (const std::exception&) {
                // An image that does not decode is drawn as a missing one.
            }
        }
    }
    if (message.from) {
        email.from = message.from->name ? *message.from->name + " <" + message.from->email + ">"
                                        : message.from->email;
    }
    for (const auto& address : message.to) {
        email.to += (email.to.empty() ? "" : ", ") + address.email;
    }
    email.date = message.date;
    email.subject = message.subject.value_or("");
    // An absent country equals none of these and so gets A4.
    email.paper = country == "US" || country == "CA" || country == "MX"
                      ? RenderableEmail::Paper::letter
                      : RenderableEmail::Paper::a4;

    std::vector<std::uint8_t> pdf;
    try {
        pdf = renderer_->render(email);
    } catch (const std::exception&) {
        return "RENDER_FAILED";
    }
    // A render that gave nothing is no document: an empty file would be
    // recorded as one that cannot be read.
    if (!recordingLooksLikePDF(pdf)) {
        return "RENDER_FAILED";
    }

    // The PDF keeps the message's origin: its date, or the item's when it has none, and the item's
    // path, or its file name. The subject names the file, with the e-mail file's stem as fallback.
    IngestItem bodyItem(
        std::move(pdf),
        EmailBody::pdfFileName(message.subject, recordingFallbackName(item.fileName)),
        DocumentRecord::OriginKind::emailBody, item.originPath.value_or(item.fileName),
        std::nullopt, message.date ? message.date : item.originAt, item.sourceLabel,
        message.from ? std::optional(message.from->email) : std::nullopt, messageID);
    // Built from the body as it was sent, not the decoded text, so that it still agrees with the
    // transfer encoding its part declares.
    bodyItem.emailSource = EmailBody::eml(message.header, body.info, body.raw);
    bodyItem.entityID = item.entityID;

    IngestOutcome outcome;
    try {
        outcome = pipeline_.ingest(bodyItem, now);
    } catch (const std::exception&) {
        // Caught here so that a failing body does not stop the caller; the skip and the code both
        // tell of it.
        report.skipped.push_back({name, IntakeReport::SkipReason::failed});
        return "FAILED";
    }
    report.entries.push_back({name, outcome});
    // An ignored body appears in the report and also hands back its reason; other outcomes count
    // as a document made.
    if (const auto* ignored = outcome.asIgnored()) {
        return ignored->reason;
    }
    return std::nullopt;
}

} // namespace rz

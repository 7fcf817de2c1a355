/*
 * Draws a mail whose body is itself the receipt as a PDF and hands that to the intake pipeline.
 * The steps run from cheap to costly: the announced size, then the body's text, and only a body
 * that qualifies costs the pictures, the header and the drawing. The result is a reason, or
 * nothing once the document was created or found to be a duplicate. Counters in `summary` are
 * raised along the way, so what was added before a failure stays counted.
 */
#include "intake/Pipeline.h"
#include "intake/ReceiptEmail.h"
#include "mail/EmailBody.h"
#include "mail/EmailRenderError.h"
#include "mail/EmailRenderer.h"
#include "mail/IMAPClient.h"
#include "mail/TransferDecoding.h"
#include "sources/MailboxSource.h"
#include "sources/MessageReasons.h"

#include <algorithm>

namespace rz {

namespace {

// A larger body is no receipt worth drawing, and is not fetched.
constexpr std::int64_t largestReceiptBody = 2'000'000;
// Larger pictures are left out of the drawn page, unfetched.
constexpr std::int64_t largestReceiptPicture = 1'400'000;

// Changes the 26 ASCII letters only, so the bytes of UTF-8 characters pass through untouched and
// the locale plays no part.
std::string receiptLowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The Content-ID as the body names it after "cid:": angle brackets and blanks
// trimmed from both ends.
std::string receiptContentID(std::string_view id) {
    constexpr std::string_view trimmed = "<> ";
    const auto first = id.find_first_not_of(trimmed);
    // "<logo@mail>" gives "logo@mail"; "<>" has nothing left and gives an empty text, which the
    // caller skips.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = id.find_last_not_of(trimmed);
    return std::string(id.substr(first, last - first + 1));
}

} // namespace

std::optional<std::string>
MailboxSource::receiptEmail(const MessageSummary& message, const SourceRecord& source,
                            IMAPClient& client, const EmailRenderer& renderer,
                            RenderableEmail::Paper paper, const std::string& messageID,
                            MailSyncSummary& summary, Instant now) const {
    const auto body = EmailBody::bodyPart(message.parts);
    if (!body) {
        return "NO_BODY";
    }
    if (body->size > largestReceiptBody) {
        return "BODY_TOO_LARGE";
    }
    try {
        // Kept beside the decoded bytes to the end, because the mail source stored with the
        // document is built from the body as it was sent.
        const std::vector<std::uint8_t> raw = client.rawPart(message.uid, body->section);
        summary.bytesFetched += static_cast<std::int64_t>(raw.size());
        std::vector<std::uint8_t> decoded;
        try {
            decoded = TransferDecoding::decode(raw, body->encoding);
        } catch (const TransferDecodingError&) {
            // A body that does not decode is read as it was sent.
            decoded = raw;
        }
        const std::string text = EmailBody::string(decoded, body->charset);
        const bool isHTML = body->subtype == "html";
        if (!ReceiptEmail::bodyQualifies(isHTML ? ReceiptEmail::textFromHTML(text) : text)) {
            return "RECEIPT_BODY_NO_AMOUNT";
        }

        RenderableEmail email;
        email.html = text;
        email.isPlainText = !isHTML;
        if (isHTML) {
            // A copy for searching only; the page is drawn from `text` with its letters unchanged.
            const std::string lowered = receiptLowercase(text);
            for (const auto& part : message.parts) {
                if (part.type != "image" || !part.contentID || part.size > largestReceiptPicture) {
                    continue;
                }
                const std::string id = receiptContentID(*part.contentID);
                // An empty id must be refused: the search would then be for a bare "cid:", which a
                // reference to any other picture satisfies.
                if (id.empty() ||
                    lowered.find("cid:" + receiptLowercase(id)) == std::string::npos) {
                    continue;
                }
                std::vector<std::uint8_t> picture =
                    client.part(message.uid, part.section, part.encoding);
                summary.bytesFetched += static_cast<std::int64_t>(picture.size());
                // Keyed by the trimmed id in its original letter case; a later part with the same
                // id replaces the earlier one.
                email.images[id] = RenderableEmail::Image{part.mime(), std::move(picture)};
            }
        }
        const std::vector<std::uint8_t> header = client.rawPart(message.uid, "HEADER");

        // Points into `message` rather than copying, and is null without an envelope or a sender.
        // It is used again for the intake item below.
        const Address* sender = message.envelope && !message.envelope->from.empty()
                                    ? &message.envelope->from.front()
                                    : nullptr;
        if (sender) {
            email.from = sender->name ? *sender->name + " <" + sender->email + ">" : sender->email;
        }
        if (message.envelope) {
            for (const auto& address : message.envelope->to) {
                email.to += (email.to.empty() ? "" : ", ") + address.email;
            }
            email.subject = message.envelope->subject.value_or("");
        }
        email.date = message.internalDate;
        email.paper = paper;
        std::vector<std::uint8_t> pdf = renderer.render(email);
        // A render that gave no PDF is no document: an empty file would be
        // recorded as one that cannot be read.
        constexpr std::string_view magic = "%PDF-";
        // The size is tested first so that the comparison cannot read past a short result. The
        // error thrown here lands in the catch below and becomes a "FAILED:" reason, with
        // `emailsRendered` not raised.
        if (pdf.size() <= magic.size() || !std::equal(magic.begin(), magic.end(), pdf.begin())) {
            throw EmailRenderError::empty();
        }
        ++summary.emailsRendered;

        IngestItem item(
            std::move(pdf),
            EmailBody::pdfFileName(message.envelope ? message.envelope->subject : std::nullopt,
                                   "Email " + std::to_string(message.uid)),
            DocumentRecord::OriginKind::emailBody, std::nullopt, std::nullopt, message.internalDate,
            source.displayName, sender ? std::optional(sender->email) : std::nullopt, messageID);
        item.emailSource = EmailBody::eml(header, *body, raw);
        item.entityID = source.entityId;
        item.pickAllPDFs = false;
        const IngestOutcome outcome = pipeline().ingest(item, now);
        if (outcome.asCreated()) {
            ++summary.documents;
            return std::nullopt;
        }
        if (outcome.asDuplicate()) {
            ++summary.duplicates;
            return std::nullopt;
        }
        ++summary.ignored;
        // What is neither created nor a duplicate is taken to be ignored, so a new kind of outcome
        // needs its own branch before this line.
        return outcome.asIgnored()->reason;
    } catch (const std::exception& failure) {
        // Both checks come before the counter, since a message left for a later sync must not
        // count as failed now. They rethrow the exception being handled, so they belong inside
        // this block.
        MessageReasons::throwIfConnectionEnded(failure);
        MessageReasons::throwIfWaitingForSpace(failure);
        ++summary.failed;
        return MessageReasons::failed(failure);
    }
}

} // namespace rz

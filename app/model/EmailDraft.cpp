#include "model/EmailDraft.h"

#include "core/NumberText.h"

#include <QUrl>
#include <QUrlQuery>

namespace rz {
namespace {

std::string_view trimmedSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string asciiLower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// Pieces between any of `separators`, empty ones dropped.
std::vector<std::string_view> draftPieces(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::int64_t EmailDraft::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& attachment : attachments) {
        total += attachment.bytes;
    }
    return total;
}

std::vector<std::vector<EmailDraft::Attachment>> EmailDraft::messageGroups() const {
    if (isBundle() && attachments.size() >= 2) {
        std::vector<std::vector<Attachment>> groups;
        for (const auto& attachment : attachments) {
            groups.push_back({attachment});
        }
        return groups;
    }
    if (!splitIntoMessages) {
        return {attachments};
    }
    return groupAttachmentsBySize(attachments, Outbox::messageLimit);
}

std::int64_t EmailDraft::splitCount() const {
    return static_cast<std::int64_t>(
        groupAttachmentsBySize(attachments, Outbox::messageLimit).size());
}

std::vector<std::vector<EmailDraft::Attachment>>
groupAttachmentsBySize(const std::vector<EmailDraft::Attachment>& attachments,
                       std::int64_t limit) {
    std::vector<std::int64_t> sizes;
    sizes.reserve(attachments.size());
    for (const auto& attachment : attachments) {
        sizes.push_back(attachment.bytes);
    }
    std::vector<std::vector<EmailDraft::Attachment>> groups;
    for (const auto& positions : Outbox::messages(sizes, limit)) {
        auto& group = groups.emplace_back();
        for (const std::size_t position : positions) {
            group.push_back(attachments[position]);
        }
    }
    return groups;
}

std::string firstRecipient(std::string_view to) {
    const auto pieces = draftPieces(to, ",");
    if (pieces.empty()) {
        return {};
    }
    return asciiLower(trimmedSpacesAndTabs(pieces.front()));
}

std::optional<ContactRecord> contactFor(std::string_view to,
                                        const std::vector<ContactRecord>& contacts) {
    const std::string first = firstRecipient(to);
    for (const auto& contact : contacts) {
        if (contact.email && asciiLower(*contact.email) == first) {
            return contact;
        }
    }
    return std::nullopt;
}

std::vector<std::string> handOffRecipients(std::string_view to) {
    std::vector<std::string> recipients;
    for (const auto piece : draftPieces(to, ",;")) {
        const auto trimmed = trimmedSpacesAndTabs(piece);
        if (!trimmed.empty()) {
            recipients.emplace_back(trimmed);
        }
    }
    return recipients;
}

std::string firstWordOf(std::string_view name) {
    const auto words = draftPieces(name, " ");
    return words.empty() ? std::string() : std::string(words.front());
}

std::string handOffSummary(const EmailDraft& draft, const std::vector<std::string>& recipients,
                           const std::optional<std::string>& customName) {
    if (draft.isSupport()) {
        return "Handed to the mail program: support log";
    }
    std::string addressee;
    if (draft.contact) {
        addressee = " for " + draft.contact->name;
        if (draft.contact->email && !draft.contact->email->empty()) {
            addressee += " <" + *draft.contact->email + ">";
        }
    } else if (!recipients.empty()) {
        addressee = " for " + recipients.front();
    }
    const auto count = static_cast<std::int64_t>(draft.attachments.size());
    const std::string head = "Handed to the mail program" + addressee + ": ";
    if (const auto* bundle = std::get_if<EmailDraft::BundlePurpose>(&draft.purpose)) {
        // The event log's summary is plain English.
        const std::string megabytes =
            fixedDecimalText(static_cast<double>(draft.totalBytes()) / 1'000'000.0, 1) + " MB";
        return head + bundle->result.label + " bundle (" + std::to_string(count) + " file" +
               (count == 1 ? "" : "s") + ", " + megabytes + ")";
    }
    if (const auto* reminder = std::get_if<EmailDraft::ReminderPurpose>(&draft.purpose)) {
        return head + "reminder for " + reminder->item.invoice.number;
    }
    std::string summary = head + (customName ? *customName
                                             : std::to_string(count) + " document" +
                                                   (count == 1 ? "" : "s"));
    if (const auto messages = draft.messageGroups().size(); messages > 1) {
        summary += " in " + std::to_string(messages) + " messages";
    }
    return summary;
}

std::optional<std::string> mailtoAddress(const std::vector<std::string>& recipients,
                                         const std::string& subject, const std::string& body) {
    std::string joined;
    for (const auto& recipient : recipients) {
        joined += (joined.empty() ? "" : ",") + recipient;
    }
    // A "?" or "#" in a recipient would start query items or a fragment of
    // its own (another recipient hidden in "?bcc=", say): no address then.
    if (joined.find_first_of("?#") != std::string::npos) {
        return std::nullopt;
    }
    QUrl address(QStringLiteral("mailto:") + QString::fromStdString(joined), QUrl::StrictMode);
    if (!address.isValid()) {
        return std::nullopt;
    }
    // Encoded by hand: QUrlQuery leaves "+" and "&" inside values as they
    // are, and a mail program reads "+" as a space and "&" as the next item.
    const auto encoded = [](const std::string& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text)));
    };
    address.setQuery(QStringLiteral("subject=") + encoded(subject) + QStringLiteral("&body=") +
                         encoded(body),
                     QUrl::StrictMode);
    if (!address.isValid()) {
        return std::nullopt;
    }
    return address.toString(QUrl::FullyEncoded).toStdString();
}

bool pdfMustStayAsIs(std::string_view bytes) {
    return bytes.find("/ByteRange") != std::string_view::npos ||
           bytes.find("/EmbeddedFiles") != std::string_view::npos;
}

} // namespace rz

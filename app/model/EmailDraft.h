#pragma once

#include "bundle/BundleResult.h"
#include "bundle/Outbox.h"
#include "model/IncomeItems.h"
#include "records/ContactRecord.h"
#include "records/EmailTemplateRecord.h"
#include "records/PeriodRecord.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rz {

// One outgoing e-mail while the person checks it: who it goes to, the
// template that filled its subject and text, which copy of each document is
// attached, and whether its attachments travel in one message or several.
// The application never sends it: the hand-off gives it to the mail program.
struct EmailDraft {
    // A hand-over bundle just built, and the period of the same label.
    struct BundlePurpose {
        BundleResult result;
        std::optional<PeriodRecord> period;
    };
    // A payment reminder for an issued invoice.
    struct ReminderPurpose {
        InvoiceItem item;
    };
    struct DocumentsPurpose {};
    struct SupportPurpose {};
    using Purpose = std::variant<BundlePurpose, ReminderPurpose, DocumentsPurpose, SupportPurpose>;

    // One attached file as it was when attached: its size (0 when unreadable)
    // and the hexadecimal SHA-256 of its content (empty when unreadable).
    struct Attachment {
        std::filesystem::path url;
        std::int64_t bytes = 0;
        std::string sha256;
        bool operator==(const Attachment&) const = default;
    };

    // A copy of a document the person may attach instead, with its label.
    struct CopyChoice {
        Outbox::Copy copy;
        std::string label;
        bool operator==(const CopyChoice&) const = default;
    };

    // A document of the store in the draft and the copy chosen for it.
    struct Document {
        std::string id;
        Outbox::Copy copy = Outbox::Copy::original();
        // Empty when there is nothing to choose.
        std::vector<CopyChoice> copies;
        bool operator==(const Document&) const = default;
    };

    // Made fresh for every draft: a new draft replaces the one on screen.
    std::string id;
    EmailTemplateRecord::Key key = EmailTemplateRecord::Key::document;
    Purpose purpose = DocumentsPurpose{};
    // Addresses separated by commas, as typed.
    std::string to;
    std::optional<ContactRecord> contact;
    std::vector<ContactRecord> contacts;
    std::optional<std::string> templateID;
    std::string subject;
    std::string body;
    // Set once the person changed the subject or the text by hand; the
    // template is then no longer filled in over their words.
    bool edited = false;
    std::vector<Document> documents;
    std::vector<Attachment> attachments;
    bool splitIntoMessages = false;
    std::optional<std::string> compressNote;

    bool isBundle() const { return std::holds_alternative<BundlePurpose>(purpose); }
    bool isReminder() const { return std::holds_alternative<ReminderPurpose>(purpose); }
    bool isDocuments() const { return std::holds_alternative<DocumentsPurpose>(purpose); }
    bool isSupport() const { return std::holds_alternative<SupportPurpose>(purpose); }

    // The size of all attachments together.
    std::int64_t totalBytes() const;
    // The attachments of each message the hand-off opens, in order: one
    // bundle part per message for a bundle of several parts; otherwise all
    // in one message (an empty one without attachments) unless splitting is
    // asked for, when they are grouped by size under the outbox's limit.
    std::vector<std::vector<Attachment>> messageGroups() const;
    // How many messages grouping by size would give; 0 without attachments.
    std::int64_t splitCount() const;
};

// The attachments grouped in order so that no message passes `limit` bytes
// (one over the limit travels alone); none without attachments.
std::vector<std::vector<EmailDraft::Attachment>>
groupAttachmentsBySize(const std::vector<EmailDraft::Attachment>& attachments,
                       std::int64_t limit);

// The first address of a recipients text: the text before its first comma
// (empty pieces skipped), without surrounding spaces and tabs, lower-cased;
// empty when there is none.
std::string firstRecipient(std::string_view to);

// The contact whose address, lower-cased, is the text's first address;
// contacts without an address never match.
std::optional<ContactRecord> contactFor(std::string_view to,
                                        const std::vector<ContactRecord>& contacts);

// The recipients the mail program gets: the text split at every comma and
// semicolon, each piece without surrounding spaces and tabs, empty pieces
// dropped, in their order.
std::vector<std::string> handOffRecipients(std::string_view to);

// The first word of a name: split at spaces, empty pieces dropped.
std::string firstWordOf(std::string_view name);

// The one-line English summary the event log keeps of a hand-off. `label`
// is the bundle's label, `customName` the name of the draft's template when
// it is a custom one, `invoiceNumber` a reminder's invoice.
std::string handOffSummary(const EmailDraft& draft, const std::vector<std::string>& recipients,
                           const std::optional<std::string>& customName);

// The "mailto:" address of the fallback: the recipients joined by "," with
// the subject and text as query items; none when the recipients make no
// valid address.
std::optional<std::string> mailtoAddress(const std::vector<std::string>& recipients,
                                         const std::string& subject, const std::string& body);

// Whether a PDF's bytes hold a signature or embedded files, which
// re-saving would break or lose.
bool pdfMustStayAsIs(std::string_view bytes);

} // namespace rz

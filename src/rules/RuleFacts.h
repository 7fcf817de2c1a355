#pragma once

#include "records/Connection.h"
#include "records/DocumentRecord.h"

#include <cstddef>
#include <optional>
#include <string>

namespace rz {

// What rules look at for one document: the row itself, who its vendor is,
// which mail brought it in and the text it holds.
class RuleFacts {
public:
    // The most characters (as the user sees them) of a document's text that
    // rules look at.
    static constexpr std::size_t textLimit = 20'000;

    RuleFacts(DocumentRecord doc, std::string vendor, std::string senderEmail, std::string subject,
              std::string text);

    // Gathers the facts of a document inside the caller's read or write
    // transaction, one indexed look-up each: the vendor's name (else the
    // document's counterparty) followed by every alias, the sender address
    // lower-cased and the subject of the mail it came with, and its indexed
    // text cut to `textLimit` characters. Throws the database's errors.
    static RuleFacts of(const DocumentRecord& document, Connection& connection);

    const DocumentRecord& doc() const { return doc_; }
    // The vendor's name and aliases joined with single spaces.
    const std::string& vendor() const { return vendor_; }
    // Empty when the document came with no mail.
    const std::string& senderEmail() const { return senderEmail_; }
    const std::string& subject() const { return subject_; }
    const std::string& text() const { return text_; }

    // The folded forms (case and diacritics), made on first use: a document
    // is usually tested by many conditions, and most never look at the text.
    const std::string& foldedVendor() const;
    const std::string& foldedSubject() const;
    const std::string& foldedText() const;

private:
    DocumentRecord doc_;
    std::string vendor_;
    std::string senderEmail_;
    std::string subject_;
    std::string text_;
    mutable std::optional<std::string> foldedVendor_;
    mutable std::optional<std::string> foldedSubject_;
    mutable std::optional<std::string> foldedText_;
};

} // namespace rz

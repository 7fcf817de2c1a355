/*
 * Collects from the database what rules compare for one document and keeps folded copies of the
 * longer texts. RuleFacts::of does all the reading up front; the folded getters work from the
 * stored strings and need no connection.
 */
#include "rules/RuleFacts.h"

#include "records/DocumentIndex.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "rules/RuleText.h"

namespace rz {
namespace {

// The source strings do not change after construction, so a filled cache stays right. It is filled
// from const methods without a lock, so threads must not share one object unguarded.
const std::string& foldedOnce(std::optional<std::string>& cache, const std::string& text) {
    if (!cache) {
        cache = RuleText::folded(text);
    }
    return *cache;
}

} // namespace

// Takes the texts as they are; lower-casing the sender and cutting the text happen in of().
RuleFacts::RuleFacts(DocumentRecord doc, std::string vendor, std::string senderEmail,
                     std::string subject, std::string text)
    : doc_(std::move(doc)), vendor_(std::move(vendor)), senderEmail_(std::move(senderEmail)),
      subject_(std::move(subject)), text_(std::move(text)) {}

RuleFacts RuleFacts::of(const DocumentRecord& document, Connection& connection) {
    std::string vendor;
    std::optional<std::string> vendorName;
    if (document.vendorId) {
        vendorName = connection.fetchValue<std::string>("SELECT name FROM vendor WHERE id = ?",
                                                        {*document.vendorId});
    }
    // The counterparty also stands in when the vendor id finds no row.
    vendor = vendorName ? *vendorName : document.counterpartyName.value_or("");
    if (document.vendorId) {
        connection.forEachRow("SELECT alias FROM vendor_alias WHERE vendor_id = ?",
                              {*document.vendorId}, [&](const Row& row) {
                                  // A vendor "North" with aliases "N1" and "N2" gives "North N1
                                  // N2"; the query sets no alias order.
                                  vendor += " ";
                                  vendor += row.get<std::string>(0);
                              });
    }

    std::string sender;
    std::string subject;
    if (document.messageId) {
        // A missing message row or a null column leaves the text empty instead of failing.
        if (const auto row = connection.fetchOne(
                "SELECT from_addr, subject FROM message WHERE id = ?", {*document.messageId})) {
            sender = RuleText::lowerCased(row->get<std::optional<std::string>>(0).value_or(""));
            subject = row->get<std::optional<std::string>>(1).value_or("");
        }
    }

    std::string text = DocumentIndex::text(connection, document.id).value_or("");
    // Cutting before the text is stored also bounds the later cost of folding it.
    text = RuleText::firstCharacters(std::move(text), textLimit);
    return RuleFacts(document, std::move(vendor), std::move(sender), std::move(subject),
                     std::move(text));
}

const std::string& RuleFacts::foldedVendor() const {
    return foldedOnce(foldedVendor_, vendor_);
}

const std::string& RuleFacts::foldedSubject() const {
    return foldedOnce(foldedSubject_, subject_);
}

const std::string& RuleFacts::foldedText() const {
    return foldedOnce(foldedText_, text_);
}

} // namespace rz

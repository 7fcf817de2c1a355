#pragma once

#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/VendorRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// One document as the document list, the detail pane and the review flow show
// it: the stored row with what the row does not carry itself.
struct ReviewItem {
    // One review reason: its code, the sentence shown and the document field
    // it concerns.
    struct Reason {
        std::string code;
        std::string text;
        std::optional<std::string> field;
        bool operator==(const Reason&) const = default;
    };

    DocumentRecord document;
    std::string vendor;
    std::vector<Reason> reasons;
    // Per extracted field, the highest confidence of its current rows.
    std::map<std::string, double> confidence;
    // Fields whose current value came from the structured e-invoice.
    std::set<std::string> fromEInvoice;
    // Net, VAT and total as the reader found them ("31.00") while the
    // document cannot hold them yet: its currency or its kind is unknown.
    std::map<std::string, std::string> readAmounts;
    // The VAT rates ("6", "21") of a document whose VAT is charged at more
    // than one; empty otherwise. `severalRates` also holds when the rates
    // themselves are not known.
    std::vector<std::string> vatRates;
    bool severalRates = false;
    // "≈ 1 234,56 EUR @ 0.92 · ECB, 3 Nov 2026 · document date", localized.
    std::optional<std::string> converted;
    std::optional<std::string> convertedAmount;
    std::int64_t originCount = 1;
    std::string originShort;
    std::optional<std::string> sender;

    const std::string& id() const { return document.id; }
    bool isPossibleDuplicate() const;

    // An item stands for one version of its document: the same document
    // updated at the same instant. Derived texts take no part, so a list
    // whose vendor names or labels alone changed compares equal.
    bool operator==(const ReviewItem& other) const {
        return document.id == other.document.id && document.updatedAt == other.document.updatedAt;
    }
};

// The sentence of a review reason in the interface language, from its code,
// the field it speaks of and its arguments; absent when there is none.
using ReasonSentence = std::function<std::optional<std::string>(
    std::string_view code, const std::optional<std::string>& field,
    const std::map<std::string, std::string>& args)>;

// What building an item needs besides the document and its business.
struct ReviewItemContext {
    // The vendors the model holds (of the previous reload while a reload reads).
    const std::map<std::string, VendorRecord>* vendors = nullptr;
    // The interface language's code: "en", "fr", "ar".
    std::string languageCode = "en";
    // Asked for every reason outside English; none keeps the stored texts.
    ReasonSentence sentence;
    // Today's day as the long date of the conversion line.
    std::function<std::string(LocalDate)> longDate;
};

// The reasons of a document's stored reasons text, in their order. A text that
// is not a JSON array of objects gives none. Outside English each sentence
// comes from `sentence` (with the field taken from the arguments' "field"
// when there is one), falling back to the stored text.
std::vector<ReviewItem::Reason> reviewReasons(std::string_view reasonsJSON,
                                              const ReviewItemContext& context);

// The provider's own name for a mailbox ("Gmail", "iCloud", "Fastmail",
// "Outlook") from its stored provider id, else from its server's host name;
// absent for any other mail service.
std::optional<std::string> mailProviderName(const std::optional<std::string>& provider,
                                            const std::optional<std::string>& host);

// Builds the item of `document` of business `business` inside the caller's
// read, using its connection for every query. Throws the queries' and the
// rate lookup's errors.
ReviewItem reviewItem(const DocumentRecord& document, const EntityRecord& business,
                      Connection& connection, const ReviewItemContext& context);

// Whether `a` goes before `b` in the review queue: documents with an urgent
// reason first, those whose kind or file is in doubt last, each group newest
// first. Used with a stable sort.
bool queueOrder(const ReviewItem& a, const ReviewItem& b);

// 0 urgent, 1 ordinary, 2 doubtful kind or file.
int queueGroup(const ReviewItem& item);

} // namespace rz

template <>
struct std::hash<rz::ReviewItem> {
    std::size_t operator()(const rz::ReviewItem& item) const noexcept {
        return std::hash<std::string>{}(item.document.id);
    }
};

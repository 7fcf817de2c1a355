#pragma once

#include "core/Currency.h"
#include "core/Error.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "ledger/RateBookLookup.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/VATTreatment.h"
#include "records/VendorRecord.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace rz {

class Store;

// What a reviewer does to a document by hand: typed corrections of its
// fields, the vendor, kind, category, VAT treatment, currency and rate it is
// given, moving an approved document to another period, and the offers to
// remember a vendor's defaults or to trust a vendor. Every edit that writes
// runs in one write transaction of the store and either does all it says or
// nothing; it records each value as a new field row that supersedes the
// current one, so a document keeps the history of every field.
class Edits {
public:
    // Why an edit refused. Nothing of the edit was written; `description()` is
    // the sentence shown to the reviewer.
    class Failure : public Error {
    public:
        enum class Case { closed, unreadable, movesPeriod, rateMissing, notFound };

        // `label`: the document's period, or the localized "This document".
        static Failure closed(std::string label);
        // `field`: "date", "amount", "rate" or a field name; `text`: as typed,
        // trimmed.
        static Failure unreadable(std::string field, std::string text);
        // The labels of the document's period and of the one the new date is
        // in, its ledger number (empty without one) and the new date.
        static Failure movesPeriod(std::string from, std::string to, std::string ledgerNo,
                                   LocalDate date);
        // `text`: a currency on a day, as `missingRateText` words it.
        static Failure rateMissing(std::string text);
        static Failure notFound();

        Case errorCase() const { return case_; }
        // The payload's texts in the order the factory takes them.
        const std::vector<std::string>& texts() const { return texts_; }
        // The new date of movesPeriod.
        const std::optional<LocalDate>& date() const { return date_; }

        std::string description() const;

        bool operator==(const Failure& other) const {
            return case_ == other.case_ && texts_ == other.texts_ && date_ == other.date_;
        }
        std::string errorDomain() const override { return "Ledger.Edits.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Failure(Case errorCase, std::vector<std::string> texts);
        Case case_;
        std::vector<std::string> texts_;
        std::optional<LocalDate> date_;
    };

    // The outcome of moving an approved document to another period.
    struct Move {
        // The row left behind as a void under its old number.
        std::string voided;
        // The new document that now carries the entry.
        std::string documentID;
        std::string ledgerNo;
        // Numbered as a supplement of a closed period.
        bool isSupplement = false;

        bool operator==(const Move&) const = default;
    };

    // The offer to make a just-approved document's category and VAT treatment
    // its vendor's defaults; at least one of the two is present.
    struct MemoryOffer {
        std::string documentID;
        std::string vendorName;
        std::optional<std::string> categoryName;
        std::optional<VATTreatment> treatment;

        // "Use Hosting and reverse charge for Acme from now on?", localized.
        std::string question() const;
        // "Hosting and reverse charge for Acme", in English for the event.
        std::string remembered() const;

        bool operator==(const MemoryOffer&) const = default;
    };

    // The offer to approve a vendor's documents automatically.
    struct TrustOffer {
        std::string vendorID;
        std::string vendorName;
        // Clean user approvals counted when the offer was made, 3 or more.
        std::int64_t cleanApprovals = 0;

        std::string question() const;

        bool operator==(const TrustOffer&) const = default;
    };

    // The setting that lists a business's vendors declined for trust.
    static constexpr std::string_view trustDeclinedKey = "review.trust_declined";

    explicit Edits(Store& store, const RateBookLookup& rates = RateBookLookup::stored());

    // The fields that typed text may set.
    static const std::set<std::string, std::less<>>& editable();

    // Sets one of `editable()` from typed text (trimmed; empty clears the
    // field); returns the summary of the "edited" event it appended. A new
    // date that would take an approved document out of its period is refused
    // with movesPeriod: moving it is `move`.
    std::string set(std::string_view documentId, std::string_view field, std::string_view text,
                    Instant now);

    // A typed day: "yyyy-mm-dd", or day first with English month names
    // ("3 Oct 2026", "03/10/2026", "3.10.2026", "3 Oct 26"), or as the
    // screens write a day in the interface language ("3 oct. 2026"), digits
    // of either style. Absent when the whole text does not read as one of those.
    static std::optional<LocalDate> parseDate(std::string_view text);
    // A typed amount in `currency`, whatever its grouping marks and currency
    // signs; nothing is rounded. Throws Failure::unreadable("amount", text).
    static Money parseAmount(std::string_view text, const Currency& currency);
    // True while no field of the document was ever set by the user.
    static bool clean(std::string_view documentId, Connection& connection);

    // Points the document at an existing vendor of its business, or at the
    // vendor of its business with `newName` (made when there is none). The
    // document's former name becomes an alias of that vendor; a vendor made by
    // an earlier choice that no document uses any more goes. A document in
    // review takes the vendor's defaults. Throws notFound when neither names a
    // vendor of the document's business.
    VendorRecord setVendor(std::string_view documentId, const std::optional<std::string>& vendorID,
                           const std::optional<std::string>& newName, Instant now);
    void setKind(std::string_view documentId, DocumentRecord::Kind kind, Instant now);
    // Absent clears the category. False when it was already that; throws
    // notFound for a category that is not one of the document's business.
    bool setCategory(std::string_view documentId, const std::optional<std::string>& categoryId,
                     Instant now);
    bool setVatTreatment(std::string_view documentId, VATTreatment treatment, Instant now);

    // The document is in `currency`: its amounts keep their face value,
    // rescaled to the new currency's decimals (half to even), its rate is
    // looked up again and an approved document's base amounts follow. Returns
    // the event's summary, or the empty text when nothing changed.
    std::string setCurrency(std::string_view documentId, const Currency& currency, Instant now);
    // A rate typed for this document alone, or none to go back to the rate
    // book's rate of its day. Does nothing for a document without a currency
    // or in its business's base currency; throws notFound without a document.
    void setDocumentRate(std::string_view documentId, const std::optional<std::string>& value,
                         Instant now);

    // Voids the approved document under its number and books a copy dated
    // `date` in the period that holds that day (as a supplement when it is
    // closed). `today` is handed to approval.
    Move move(std::string_view documentId, LocalDate date, LocalDate today, Instant now);

    std::optional<MemoryOffer> memoryOffer(std::string_view documentId);
    void remember(const MemoryOffer& offer, Instant now);
    // Offered after the vendor's third user approval without a corrected field.
    std::optional<TrustOffer> trustOffer(std::string_view documentId);
    void trust(const TrustOffer& offer, Instant now);
    void declineTrust(const TrustOffer& offer, Instant now);
    // The vendor ids the business declined; an unreadable list is empty.
    static std::set<std::string> declinedTrust(std::string_view entityId, Connection& connection);

    // Compact JSON with sorted keys and "/" unescaped; invalid UTF-8 replaced.
    static std::string json(const nlohmann::json& value);

    // Converts an approved document's amounts into its base currency again,
    // in place, with its typed rate when it has one ("document") and else the
    // rate book's rate of its rate day. The rate columns stay; the caller
    // writes the row. Throws Failure::rateMissing.
    static void rederiveBase(DocumentRecord& document, Connection& connection,
                             const RateBookLookup& rates = RateBookLookup::stored());

    // "USD on 2026-10-03", localized; "—" for a missing day.
    static std::string missingRateText(const Currency& currency,
                                       const std::optional<LocalDate>& day);

private:
    // The document, unless it is missing (notFound), frozen or rejected
    // (closed with its period's label).
    static DocumentRecord editableDocument(std::string_view documentId, Connection& connection);
    // Sets the three base amounts to the amounts converted with `rate`.
    static void convertBase(DocumentRecord& document, const ExchangeRate& rate);
    // The rate book's rate of the document's currency into `base` for `day`.
    static std::optional<ExchangeRate> bookRate(const RateBookLookup& rates, const Currency& from,
                                                const Currency& base, LocalDate day,
                                                Connection& connection);

    Store& store_;
    const RateBookLookup& rates_;
};

} // namespace rz

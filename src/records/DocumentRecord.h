#pragma once

#include "core/Currency.h"
#include "core/ExchangeRate.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "core/RawValue.h"
#include "records/Record.h"
#include "records/VATTreatment.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One paper a business received or issued: where it came from, the stored
// file, what was read from it, how it is booked and where it stands in review.
// The record changes no document by itself; the subsystems that do write
// through it or through statements of their own.
struct DocumentRecord {
    enum class Kind { invoice, receipt, statement, payout, contract, creditNote, other, unknown };
    enum class Status { needsReview, approved, rejected, archived };
    enum class OriginKind { attachment, emailBody, folder, iphone, manual, issued };
    enum class ApprovedBy { user, auto_ };
    enum class PaymentStatus { unpaid, paid, partial, notApplicable };

    std::string id;
    std::string entityId;
    Kind kind;
    Status status;
    // A JSON array of review-reason objects (ReviewReason), "[]" when there
    // are none; replaced whole by its writers and never parsed here.
    std::string reviewReasonsJson;
    OriginKind originKind;
    std::optional<std::string> messageId;
    std::optional<std::string> originPath;
    std::optional<std::string> originDevice;
    Instant receivedAt;
    std::optional<Instant> originAt;
    std::optional<std::string> originalPath;
    std::optional<std::string> originalSha256;
    std::optional<std::int64_t> originalBytes;
    std::optional<std::string> mime;
    std::optional<std::int64_t> pageCount;
    std::optional<std::string> vendorId;
    std::optional<std::string> counterpartyName;
    std::optional<std::string> docNumber;
    std::optional<LocalDate> docDate;
    std::optional<LocalDate> dueDate;
    std::optional<LocalDate> serviceFrom;
    std::optional<LocalDate> serviceTo;
    std::optional<Currency> currency;
    std::optional<std::int64_t> netMinor;
    std::optional<std::int64_t> vatMinor;
    std::optional<std::int64_t> totalMinor;
    std::optional<Currency> baseCurrency;
    // Plain decimal text in ExchangeRate's text form; absent when no
    // conversion was needed.
    std::optional<std::string> rateToBase;
    std::optional<ExchangeRate::Source> rateSource;
    std::optional<LocalDate> rateDate;
    std::optional<std::int64_t> netBaseMinor;
    std::optional<std::int64_t> vatBaseMinor;
    std::optional<std::int64_t> totalBaseMinor;
    std::optional<std::string> categoryId;
    std::optional<VATTreatment> vatTreatment;
    std::optional<PaymentStatus> paymentStatus;
    std::optional<LocalDate> paymentDate;
    std::optional<std::string> periodId;
    // Given at approval; never changed, reused or removed afterwards.
    std::optional<std::string> ledgerNo;
    bool frozen = false;
    std::optional<std::string> notes;
    Instant createdAt;
    Instant updatedAt;
    std::optional<Instant> approvedAt;
    std::optional<ApprovedBy> approvedBy;
    // A derived copy that hand-over uses in place of the original file.
    std::optional<std::string> exportPathOverride;
    // The cash rounding printed between the sum and the amount paid
    // ("Rounding −0.02"), in minor units of `currency`: net + VAT + rounding
    // is the total.
    std::optional<std::int64_t> roundingMinor;

    // A new document: needing review, no reasons, not frozen, created and
    // updated at `now`, every optional field absent.
    static DocumentRecord create(std::string id, std::string entityId, Kind kind,
                                 OriginKind originKind, Instant receivedAt, Instant now);

    // Each amount in `currency`, or in `baseCurrency` for the base amounts;
    // absent unless both the minor units and the currency are there.
    std::optional<Money> net() const;
    std::optional<Money> vat() const;
    std::optional<Money> total() const;
    std::optional<Money> netBase() const;
    std::optional<Money> vatBase() const;
    std::optional<Money> totalBase() const;

    // Sets `currency` and the three minor amounts from the given amounts (an
    // absent amount clears its field; no amount at all clears `currency`).
    // Nothing else changes. The amounts must share one currency: otherwise
    // throws MoneyError::currencyMismatch and leaves the record as it was.
    void setAmounts(const std::optional<Money>& net, const std::optional<Money>& vat,
                    const std::optional<Money>& total);

    // Whether net plus VAT make the total exactly, or do with the printed
    // cash rounding; true while the net, the VAT or the total is missing.
    bool addsUp() const;

    // A rejected document that has a ledger number: it stays in the ledger
    // under its number.
    bool isVoid() const;

    // Whether the original is a structured e-invoice on its own: the extension
    // of `originalPath` (after the last "." of its last component; none
    // without a path or a dot) is "xml" in any case.
    bool isEInvoiceXML() const;
    // The store path to show for the document: for an XML e-invoice its
    // rendered form, "derived/" + id + "/rendered.pdf"; otherwise
    // `originalPath`, absent when the document has none.
    std::optional<std::string> viewPath() const;

    bool operator==(const DocumentRecord&) const = default;

    static constexpr std::string_view databaseTableName = "document";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(DocumentRecord, id),
                          RZ_COLUMN(DocumentRecord, entityId),
                          RZ_COLUMN(DocumentRecord, kind),
                          RZ_COLUMN(DocumentRecord, status),
                          RZ_COLUMN(DocumentRecord, reviewReasonsJson),
                          RZ_COLUMN(DocumentRecord, originKind),
                          RZ_COLUMN(DocumentRecord, messageId),
                          RZ_COLUMN(DocumentRecord, originPath),
                          RZ_COLUMN(DocumentRecord, originDevice),
                          RZ_COLUMN(DocumentRecord, receivedAt),
                          RZ_COLUMN(DocumentRecord, originAt),
                          RZ_COLUMN(DocumentRecord, originalPath),
                          RZ_COLUMN(DocumentRecord, originalSha256),
                          RZ_COLUMN(DocumentRecord, originalBytes),
                          RZ_COLUMN(DocumentRecord, mime),
                          RZ_COLUMN(DocumentRecord, pageCount),
                          RZ_COLUMN(DocumentRecord, vendorId),
                          RZ_COLUMN(DocumentRecord, counterpartyName),
                          RZ_COLUMN(DocumentRecord, docNumber),
                          RZ_COLUMN(DocumentRecord, docDate),
                          RZ_COLUMN(DocumentRecord, dueDate),
                          RZ_COLUMN(DocumentRecord, serviceFrom),
                          RZ_COLUMN(DocumentRecord, serviceTo),
                          RZ_COLUMN(DocumentRecord, currency),
                          RZ_COLUMN(DocumentRecord, netMinor),
                          RZ_COLUMN(DocumentRecord, vatMinor),
                          RZ_COLUMN(DocumentRecord, totalMinor),
                          RZ_COLUMN(DocumentRecord, baseCurrency),
                          RZ_COLUMN(DocumentRecord, rateToBase),
                          RZ_COLUMN(DocumentRecord, rateSource),
                          RZ_COLUMN(DocumentRecord, rateDate),
                          RZ_COLUMN(DocumentRecord, netBaseMinor),
                          RZ_COLUMN(DocumentRecord, vatBaseMinor),
                          RZ_COLUMN(DocumentRecord, totalBaseMinor),
                          RZ_COLUMN(DocumentRecord, categoryId),
                          RZ_COLUMN(DocumentRecord, vatTreatment),
                          RZ_COLUMN(DocumentRecord, paymentStatus),
                          RZ_COLUMN(DocumentRecord, paymentDate),
                          RZ_COLUMN(DocumentRecord, periodId),
                          RZ_COLUMN(DocumentRecord, ledgerNo),
                          RZ_COLUMN(DocumentRecord, frozen),
                          RZ_COLUMN(DocumentRecord, notes),
                          RZ_COLUMN(DocumentRecord, createdAt),
                          RZ_COLUMN(DocumentRecord, updatedAt),
                          RZ_COLUMN(DocumentRecord, approvedAt),
                          RZ_COLUMN(DocumentRecord, approvedBy),
                          RZ_COLUMN(DocumentRecord, exportPathOverride),
                          RZ_COLUMN(DocumentRecord, roundingMinor)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(DocumentRecord, id)}; }
};

// Whether documents of the kind carry amounts: the ledger checks and converts
// amounts at approval, and statistics count documents, only for these kinds.
bool carriesMoney(DocumentRecord::Kind kind);

std::string_view toRaw(DocumentRecord::Kind kind);
std::string_view toRaw(DocumentRecord::Status status);
std::string_view toRaw(DocumentRecord::OriginKind originKind);
std::string_view toRaw(DocumentRecord::ApprovedBy approvedBy);
std::string_view toRaw(DocumentRecord::PaymentStatus paymentStatus);

template <>
std::optional<DocumentRecord::Kind> fromRaw<DocumentRecord::Kind>(std::string_view raw);
template <>
std::optional<DocumentRecord::Status> fromRaw<DocumentRecord::Status>(std::string_view raw);
template <>
std::optional<DocumentRecord::OriginKind> fromRaw<DocumentRecord::OriginKind>(std::string_view raw);
template <>
std::optional<DocumentRecord::ApprovedBy> fromRaw<DocumentRecord::ApprovedBy>(std::string_view raw);
template <>
std::optional<DocumentRecord::PaymentStatus>
fromRaw<DocumentRecord::PaymentStatus>(std::string_view raw);

template <>
std::span<const DocumentRecord::Kind> allCases<DocumentRecord::Kind>();
template <>
std::span<const DocumentRecord::Status> allCases<DocumentRecord::Status>();
template <>
std::span<const DocumentRecord::OriginKind> allCases<DocumentRecord::OriginKind>();
template <>
std::span<const DocumentRecord::ApprovedBy> allCases<DocumentRecord::ApprovedBy>();
template <>
std::span<const DocumentRecord::PaymentStatus> allCases<DocumentRecord::PaymentStatus>();

} // namespace rz

#include "records/DocumentRecord.h"

#include <utility>

namespace rz {
namespace {

using Kind = DocumentRecord::Kind;
using Status = DocumentRecord::Status;
using OriginKind = DocumentRecord::OriginKind;
using ApprovedBy = DocumentRecord::ApprovedBy;
using PaymentStatus = DocumentRecord::PaymentStatus;

constexpr auto kinds = rawTextCases<Kind>({
    {Kind::invoice, "invoice"},
    {Kind::receipt, "receipt"},
    {Kind::statement, "statement"},
    {Kind::payout, "payout"},
    {Kind::contract, "contract"},
    {Kind::creditNote, "credit_note"},
    {Kind::other, "other"},
    {Kind::unknown, "unknown"},
});

constexpr auto statuses = rawTextCases<Status>({
    {Status::needsReview, "needs_review"},
    {Status::approved, "approved"},
    {Status::rejected, "rejected"},
    {Status::archived, "archived"},
});

constexpr auto originKinds = rawTextCases<OriginKind>({
    {OriginKind::attachment, "attachment"},
    {OriginKind::emailBody, "email_body"},
    {OriginKind::folder, "folder"},
    {OriginKind::iphone, "iphone"},
    {OriginKind::manual, "manual"},
    {OriginKind::issued, "issued"},
});

constexpr auto approvers = rawTextCases<ApprovedBy>({
    {ApprovedBy::user, "user"},
    {ApprovedBy::auto_, "auto"},
});

constexpr auto paymentStatuses = rawTextCases<PaymentStatus>({
    {PaymentStatus::unpaid, "unpaid"},
    {PaymentStatus::paid, "paid"},
    {PaymentStatus::partial, "partial"},
    {PaymentStatus::notApplicable, "n/a"},
});

std::optional<Money> moneyOf(const std::optional<std::int64_t>& minor,
                             const std::optional<Currency>& currency) {
    if (!minor || !currency) {
        return std::nullopt;
    }
    return Money{*minor, *currency};
}

std::optional<std::int64_t> minorOf(const std::optional<Money>& amount) {
    if (!amount) {
        return std::nullopt;
    }
    return amount->minor;
}

} // namespace

DocumentRecord DocumentRecord::create(std::string id, std::string entityId, Kind kind,
                                      OriginKind originKind, Instant receivedAt, Instant now) {
    return DocumentRecord{.id = std::move(id),
                          .entityId = std::move(entityId),
                          .kind = kind,
                          .status = Status::needsReview,
                          .reviewReasonsJson = "[]",
                          .originKind = originKind,
                          .messageId = std::nullopt,
                          .originPath = std::nullopt,
                          .originDevice = std::nullopt,
                          .receivedAt = receivedAt,
                          .originAt = std::nullopt,
                          .originalPath = std::nullopt,
                          .originalSha256 = std::nullopt,
                          .originalBytes = std::nullopt,
                          .mime = std::nullopt,
                          .pageCount = std::nullopt,
                          .vendorId = std::nullopt,
                          .counterpartyName = std::nullopt,
                          .docNumber = std::nullopt,
                          .docDate = std::nullopt,
                          .dueDate = std::nullopt,
                          .serviceFrom = std::nullopt,
                          .serviceTo = std::nullopt,
                          .currency = std::nullopt,
                          .netMinor = std::nullopt,
                          .vatMinor = std::nullopt,
                          .totalMinor = std::nullopt,
                          .baseCurrency = std::nullopt,
                          .rateToBase = std::nullopt,
                          .rateSource = std::nullopt,
                          .rateDate = std::nullopt,
                          .netBaseMinor = std::nullopt,
                          .vatBaseMinor = std::nullopt,
                          .totalBaseMinor = std::nullopt,
                          .categoryId = std::nullopt,
                          .vatTreatment = std::nullopt,
                          .paymentStatus = std::nullopt,
                          .paymentDate = std::nullopt,
                          .periodId = std::nullopt,
                          .ledgerNo = std::nullopt,
                          .frozen = false,
                          .notes = std::nullopt,
                          .createdAt = now,
                          .updatedAt = now,
                          .approvedAt = std::nullopt,
                          .approvedBy = std::nullopt,
                          .exportPathOverride = std::nullopt};
}

std::optional<Money> DocumentRecord::net() const {
    return moneyOf(netMinor, currency);
}

std::optional<Money> DocumentRecord::vat() const {
    return moneyOf(vatMinor, currency);
}

std::optional<Money> DocumentRecord::total() const {
    return moneyOf(totalMinor, currency);
}

std::optional<Money> DocumentRecord::netBase() const {
    return moneyOf(netBaseMinor, baseCurrency);
}

std::optional<Money> DocumentRecord::vatBase() const {
    return moneyOf(vatBaseMinor, baseCurrency);
}

std::optional<Money> DocumentRecord::totalBase() const {
    return moneyOf(totalBaseMinor, baseCurrency);
}

void DocumentRecord::setAmounts(const std::optional<Money>& net, const std::optional<Money>& vat,
                                const std::optional<Money>& total) {
    std::optional<Currency> common;
    for (const auto* amount : {&net, &vat, &total}) {
        if (!*amount) {
            continue;
        }
        if (common && !(*common == (*amount)->currency)) {
            throw MoneyError::currencyMismatch(*common, (*amount)->currency);
        }
        common = (*amount)->currency;
    }
    currency = common;
    netMinor = minorOf(net);
    vatMinor = minorOf(vat);
    totalMinor = minorOf(total);
}

bool DocumentRecord::isVoid() const {
    return status == Status::rejected && ledgerNo.has_value();
}

bool carriesMoney(DocumentRecord::Kind kind) {
    switch (kind) {
    case Kind::invoice:
    case Kind::receipt:
    case Kind::payout:
    case Kind::creditNote:
        return true;
    case Kind::statement:
    case Kind::contract:
    case Kind::other:
    case Kind::unknown:
        return false;
    }
    return false;
}

RZ_RAW_TEXT_CASES(Kind, kinds);
RZ_RAW_TEXT_CASES(Status, statuses);
RZ_RAW_TEXT_CASES(OriginKind, originKinds);
RZ_RAW_TEXT_CASES(ApprovedBy, approvers);
RZ_RAW_TEXT_CASES(PaymentStatus, paymentStatuses);

} // namespace rz

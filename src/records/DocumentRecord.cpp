/*
 * Implements the document record's fixed texts, its starting state and the rules worked out from
 * its fields. Amounts are kept as bare minor units beside one currency for the document and one
 * for the base amounts; the accessors join them into Money, and `setAmounts` takes Money apart
 * again after checking that the currencies agree. The raw-text tables at the top feed the
 * conversions generated at the end. Apart from `setAmounts`, the member functions change nothing
 * in an existing record.
 */
#include "records/DocumentRecord.h"

#include <algorithm>
#include <utility>

namespace rz {
namespace {

// The raw text is not always the enumerator's name: creditNote is "credit_note". A new enumerator
// needs its entry here as well as in the enum.
constexpr auto documentKinds = rawTextCases<DocumentRecord::Kind>({
    {DocumentRecord::Kind::invoice, "invoice"},
    {DocumentRecord::Kind::receipt, "receipt"},
    {DocumentRecord::Kind::statement, "statement"},
    {DocumentRecord::Kind::payout, "payout"},
    {DocumentRecord::Kind::contract, "contract"},
    {DocumentRecord::Kind::creditNote, "credit_note"},
    {DocumentRecord::Kind::other, "other"},
    {DocumentRecord::Kind::unknown, "unknown"},
});

constexpr auto documentStatuses = rawTextCases<DocumentRecord::Status>({
    {DocumentRecord::Status::needsReview, "needs_review"},
    {DocumentRecord::Status::approved, "approved"},
    {DocumentRecord::Status::rejected, "rejected"},
    {DocumentRecord::Status::archived, "archived"},
});

constexpr auto documentOriginKinds = rawTextCases<DocumentRecord::OriginKind>({
    {DocumentRecord::OriginKind::attachment, "attachment"},
    {DocumentRecord::OriginKind::emailBody, "email_body"},
    {DocumentRecord::OriginKind::folder, "folder"},
    {DocumentRecord::OriginKind::iphone, "iphone"},
    {DocumentRecord::OriginKind::manual, "manual"},
    {DocumentRecord::OriginKind::issued, "issued"},
});

// The enumerator ends in an underscore because `auto` is a keyword; its raw text has none.
constexpr auto documentApprovers = rawTextCases<DocumentRecord::ApprovedBy>({
    {DocumentRecord::ApprovedBy::user, "user"},
    {DocumentRecord::ApprovedBy::auto_, "auto"},
});

constexpr auto documentPaymentStatuses = rawTextCases<DocumentRecord::PaymentStatus>({
    {DocumentRecord::PaymentStatus::unpaid, "unpaid"},
    {DocumentRecord::PaymentStatus::paid, "paid"},
    {DocumentRecord::PaymentStatus::partial, "partial"},
    {DocumentRecord::PaymentStatus::notApplicable, "n/a"},
});

// Zero is an amount like any other: 0 with a currency gives Money of zero, while minor units
// without a currency give nothing.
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
    // Designated initializers must follow the order in which the fields are declared, so a field
    // added to the struct goes at the same place here. `receivedAt` is kept apart from `now`,
    // since a paper may have arrived before its record is made.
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
                          .exportPathOverride = std::nullopt,
                          .roundingMinor = std::nullopt};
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
    // All currencies are compared before the first field is assigned, which is what leaves the
    // record untouched on a throw. With a net in EUR, no VAT and a total in USD, `common` becomes
    // EUR, the VAT is skipped and the total throws.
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
    // Without any amount `common` is still empty, so the currency is cleared too. `roundingMinor`
    // and the base amounts keep their values, so a caller that changes the currency has to
    // consider them itself.
    currency = common;
    netMinor = minorOf(net);
    vatMinor = minorOf(vat);
    totalMinor = minorOf(total);
}

bool DocumentRecord::addsUp() const {
    // A missing amount leaves nothing to compare, so true here does not mean that the amounts are
    // complete.
    if (!netMinor || !vatMinor || !totalMinor) {
        return true;
    }
    // Sums beyond 64 bits make no total.
    std::int64_t sum = 0;
    // The built-in returns true when the sum does not fit; plain signed addition would be
    // undefined behaviour then.
    if (__builtin_add_overflow(*netMinor, *vatMinor, &sum)) {
        return false;
    }
    // The plain sum is accepted even when a rounding is set. With net 1000, VAT 190 and rounding
    // -2, both 1190 and 1188 pass as the total, while 1192 does not.
    if (sum == *totalMinor) {
        return true;
    }
    std::int64_t rounded = 0;
    return roundingMinor && *roundingMinor != 0 &&
           !__builtin_add_overflow(sum, *roundingMinor, &rounded) && rounded == *totalMinor;
}

bool DocumentRecord::isVoid() const {
    // Rejection alone is not enough: a document rejected before it had a ledger number is not
    // void.
    return status == Status::rejected && ledgerNo.has_value();
}

bool DocumentRecord::isEInvoiceXML() const {
    if (!originalPath) {
        return false;
    }
    const std::string_view path = *originalPath;
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the name.
    // Cutting the folders off first keeps their dots out: "a.xml/scan" has the name "scan" and no
    // extension.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    // A name that ends in a dot gives an empty extension, which does not match below.
    const std::string_view extension = name.substr(dot + 1);
    constexpr std::string_view xml = "xml";
    // Given both ends, std::equal compares the lengths too, so neither "xm" nor "xmlx" matches.
    // Only A to Z are folded, independent of the locale: "XML" and "Xml" both match.
    return std::equal(
        extension.begin(), extension.end(), xml.begin(), xml.end(),
        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

std::optional<std::string> DocumentRecord::viewPath() const {
    if (isEInvoiceXML()) {
        // The path is put together from the id alone; whether the rendered file exists is not
        // checked here.
        return "derived/" + id + "/rendered.pdf";
    }
    return originalPath;
}

bool carriesMoney(DocumentRecord::Kind kind) {
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a kind is added.
    switch (kind) {
    case DocumentRecord::Kind::invoice:
    case DocumentRecord::Kind::receipt:
    case DocumentRecord::Kind::payout:
    case DocumentRecord::Kind::creditNote:
        return true;
    case DocumentRecord::Kind::statement:
    case DocumentRecord::Kind::contract:
    case DocumentRecord::Kind::other:
    case DocumentRecord::Kind::unknown:
        return false;
    }
    // Reached only by a value that is none of the enumerators; it counts as carrying no money.
    return false;
}

// Each line provides the toRaw, fromRaw and allCases that the header declares for the enum,
// working from its table above. An enum added to the header needs a table and a line here.
RZ_RAW_TEXT_CASES(DocumentRecord::Kind, documentKinds);
RZ_RAW_TEXT_CASES(DocumentRecord::Status, documentStatuses);
RZ_RAW_TEXT_CASES(DocumentRecord::OriginKind, documentOriginKinds);
RZ_RAW_TEXT_CASES(DocumentRecord::ApprovedBy, documentApprovers);
RZ_RAW_TEXT_CASES(DocumentRecord::PaymentStatus, documentPaymentStatuses);

} // namespace rz

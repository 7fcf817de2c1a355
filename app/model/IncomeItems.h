#pragma once

#include "records/DocumentRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PayoutRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// An issued invoice as the income screens list it: its client, its paper
// and what the payouts matched to it pay of it.
struct InvoiceItem {
    IssuedInvoiceRecord invoice;
    // The client contact's name, or "No client yet" in the interface
    // language when the invoice names none that the business has.
    std::string client;
    std::optional<std::string> clientEmail;
    std::optional<std::string> clientLanguage;
    std::optional<std::string> clientTemplateID;
    std::optional<DocumentRecord> document;
    // In the invoice's currency where a match records it, else the payout's.
    std::int64_t paidMinor = 0;
    std::int64_t matchCount = 0;
    // Why a void invoice was voided, as typed then; none for the others.
    std::optional<std::string> voidReason;
    // What payments marked by hand cover of it, in the invoice's currency.
    std::int64_t handPaidMinor = 0;

    const std::string& id() const { return invoice.id; }
    // Sent or overdue: money is still expected.
    bool isOpen() const;
    // Open with a due date before `today`: only then is there a due day and
    // a count of days late to tell the client.
    bool isOverdue(LocalDate today) const;
    // The matched payouts cover the total, short of a rounding tolerance of
    // 0.5 % of it and never less than 100 minor units.
    bool paidByPayouts() const;
    // How much of an open invoice the payouts and the payments marked by hand
    // paid, 1 to 99: payments that cover it all still show 99 until the
    // invoice is marked paid.
    std::optional<std::int64_t> paidPercent() const;

    bool operator==(const InvoiceItem&) const = default;
};

// A payout as the income screens list it.
struct PayoutItem {
    PayoutRecord payout;
    // The payout statement or export it was read from.
    std::optional<DocumentRecord> document;
    std::int64_t matchCount = 0;
    // What its matches took, in the payout's currency.
    std::int64_t matchedMinor = 0;
    // The name of the statement's vendor.
    std::optional<std::string> vendor;

    const std::string& id() const { return payout.id; }
    // "Stripe", "PayPal", "Bank" (localized), else the vendor, else "Payout"
    // (localized).
    std::string provider() const;

    bool operator==(const PayoutItem&) const = default;
};

} // namespace rz

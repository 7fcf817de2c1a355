#pragma once

#include "core/LocalDate.h"
#include "records/IssuedInvoiceRecord.h"

#include <QString>
#include <cstdint>
#include <optional>

// The status label every issued invoice wears on the income screen: one
// upper-case word, the days of an overdue invoice, the share of a sent one
// already paid.
namespace rz::InvoiceStatusPill {

struct Pill {
    QString text;
    // "amber", "blue", "green" or "grey": the chip colours of the theme.
    QString tone;
    // A void invoice's label is struck through.
    bool struck = false;

    bool operator==(const Pill&) const = default;
};

// Decided by the status first; `paidPercent` counts only for a sent invoice
// and the day count (today less the due day, 0 without one, negative before
// it) only for an overdue one.
Pill describe(const IssuedInvoiceRecord& invoice, LocalDate today,
              std::optional<std::int64_t> paidPercent);

} // namespace rz::InvoiceStatusPill

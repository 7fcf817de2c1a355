#pragma once

#include "core/RawValue.h"
#include "records/ColumnCodec.h"

#include <optional>
#include <span>
#include <string_view>

namespace rz {

// How a document's VAT is treated. Which treatments count their VAT as
// recoverable is the totals' decision, and the texts shown belong to the screens.
enum class VATTreatment { standard, reverseCharge, exempt, notRecoverable, unknown };

std::string_view toRaw(VATTreatment treatment);

template <>
std::optional<VATTreatment> fromRaw<VATTreatment>(std::string_view raw);

template <>
std::span<const VATTreatment> allCases<VATTreatment>();

} // namespace rz

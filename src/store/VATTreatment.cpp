/*
 * One table ties each treatment to its text, and all three functions read it, so writing, parsing
 * and listing cannot drift apart. Changing a text changes both what is written and what is
 * recognised.
 */
#include "store/VATTreatment.h"

namespace rz {
namespace {

constexpr auto treatments = rawTextCases<VATTreatment>({
    {VATTreatment::standard, "standard"},
    {VATTreatment::reverseCharge, "reverse_charge"},
    {VATTreatment::exempt, "exempt"},
    {VATTreatment::notRecoverable, "not_recoverable"},
    {VATTreatment::unknown, "unknown"},
});

} // namespace

std::string_view toRaw(VATTreatment treatment) {
    return treatments.raw(treatment);
}

template <>
std::optional<VATTreatment> fromRaw<VATTreatment>(std::string_view raw) {
    return treatments.find(raw);
}

template <>
std::span<const VATTreatment> allCases<VATTreatment>() {
    return treatments.cases();
}

} // namespace rz

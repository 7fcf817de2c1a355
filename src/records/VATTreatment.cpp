/*
 * Gives the VAT treatments their raw texts; one table backs both directions, so a new treatment
 * needs its row here.
 */
#include "records/VATTreatment.h"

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

RZ_RAW_TEXT_CASES(VATTreatment, treatments);

} // namespace rz

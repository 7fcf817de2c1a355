#include "sections/SectionTypes.h"

namespace rz {

void registerSectionTypes() {
    registerLedgerTypes();
    registerStatisticsTypes();
    registerIntakeTypes();
    registerMailboxSheetTypes();
}

} // namespace rz

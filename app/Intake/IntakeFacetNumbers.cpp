/*
 * Reads one source's figures from the open store in a single read, and gives default numbers when
 * no store is open or the read throws.
 */
#include "Intake/IntakeFacet.h"
#include "core/UserFolders.h"
#include "model/AppModel.h"
#include "model/SourceNumbers.h"

namespace rz {

SourceNumbers IntakeFacet::numbers(const SourceRecord& source) {
    if (!model().store()) {
        return {};
    }
    try {
        const auto home = userHomeFolder();
        return model().store()->writer().read(
            [&](Connection& db) { return sourceNumbers(source, db, home); });
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rz

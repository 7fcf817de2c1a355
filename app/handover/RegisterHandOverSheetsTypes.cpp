#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerHandOverSheetTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.HandOver";
}

} // namespace rz

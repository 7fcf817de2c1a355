#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSignSheetTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.SignSheets";
}

} // namespace rz

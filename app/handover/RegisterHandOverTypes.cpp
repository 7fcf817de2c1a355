#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerHandOverTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.HandOver";
}

} // namespace rz

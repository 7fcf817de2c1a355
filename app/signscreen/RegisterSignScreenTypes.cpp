#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSignScreenTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.Sign";
}

} // namespace rz

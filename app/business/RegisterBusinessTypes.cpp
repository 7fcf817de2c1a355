#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerBusinessTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.Business";
}

} // namespace rz

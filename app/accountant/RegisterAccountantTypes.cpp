#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerAccountantTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.Accountant";
}

} // namespace rz

#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerFeedbackTypes() {
    [[maybe_unused]] constexpr const char* module = "Rizozazez.Feedback";
}

} // namespace rz

/*
 * Makes the feedback form creatable from QML that imports Rizozazez.Feedback 1.0.
 */
#include "Feedback/FeedbackForm.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerFeedbackTypes() {
    constexpr const char* module = "Rizozazez.Feedback";
    qmlRegisterType<FeedbackForm>(module, 1, 0, "FeedbackForm");
}

} // namespace rz

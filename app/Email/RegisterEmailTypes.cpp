/*
 * Makes the two email types creatable from QML that imports Rizozazez.Email 1.0; it has to run
 * before such QML loads.
 */
#include "Email/ContactTemplateChoice.h"
#include "Email/EmailSheetForm.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerEmailTypes() {
    constexpr const char* module = "Rizozazez.Email";
    qmlRegisterType<EmailSheetForm>(module, 1, 0, "EmailSheetForm");
    qmlRegisterType<ContactTemplateChoice>(module, 1, 0, "ContactTemplateChoice");
}

} // namespace rz

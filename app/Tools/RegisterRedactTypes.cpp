/*
 * Makes the redact sheet's presenter creatable from QML under its own module, version 1.0.
 */
#include "Tools/RedactSheetPresenter.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerRedactTypes() {
    constexpr const char* module = "Rizozazez.Redact";
    qmlRegisterType<RedactSheetPresenter>(module, 1, 0, "RedactSheetPresenter");
}

} // namespace rz

/*
 * Registers the signing screen's presenter and its two painted items, so that QML importing this
 * module can create them by name.
 */
#include "Sign/SignScreenPresenter.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerSignScreenTypes() {
    constexpr const char* module = "Rizozazez.Sign";
    qmlRegisterType<SignScreenPresenter>(module, 1, 0, "SignScreenPresenter");
    qmlRegisterType<PageImage>(module, 1, 0, "PageImage");
    qmlRegisterType<SignPicture>(module, 1, 0, "SignPicture");
}

} // namespace rz

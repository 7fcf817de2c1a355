/*
 * Makes the presenter and the mark-drawing item creatable in QML, both under version 1.0 of one
 * module.
 */
#include "Annotate/AnnotatePresenter.h"
#include "sections/SectionTypes.h"

#include <QQmlEngine>

namespace rz {

void registerAnnotateTypes() {
    constexpr const char* module = "Rizozazez.Annotate";
    qmlRegisterType<AnnotatePresenter>(module, 1, 0, "AnnotatePresenter");
    qmlRegisterType<AnnotateMarks>(module, 1, 0, "AnnotateMarks");
}

} // namespace rz

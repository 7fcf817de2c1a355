// The program: starts the application, its one model and the main window.

#include "core/Pictures.h"
#include "core/ProgramVersion.h"
#include "start/ProgramStart.h"

#include <QApplication>
#include <QDir>

namespace rz {
namespace {

// The folder the program's QML, icons and fonts are read from: the source
// tree when the program runs from its build folder, else the installed share
// folder beside the program's own folder.
QString programDataFolder() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString buildFolder = QDir::cleanPath(QStringLiteral(RZ_BUILD_DIR));
    if (QDir::cleanPath(programFolder).startsWith(buildFolder)) {
        return QStringLiteral(RZ_SOURCE_DIR "/app");
    }
    return QDir::cleanPath(programFolder + QStringLiteral("/" RZ_INSTALLED_DATA_RELATIVE));
}

} // namespace
} // namespace rz

int main(int argc, char* argv[]) {
    using namespace rz;
    Pictures::loadModulesOnDemand();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rizozazez Zudur"));
    QApplication::setApplicationVersion(QString::fromStdString(rz::programVersion()));
    QApplication::setDesktopFileName(QStringLiteral("rizozazez-zudur"));

    const ProgramStart start(programDataFolder());
    return QApplication::exec();
}

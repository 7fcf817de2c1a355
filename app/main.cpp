// The program: starts the application, its one model and the main window.

#include "core/Log.h"
#include "core/Preferences.h"
#include "documents/DocumentsTypes.h"
#include "sections/SectionTypes.h"
#include "model/AppModel.h"
#include "original/OriginalDocument.h"
#include "shell/AppEntry.h"
#include "shell/AppStoreChoice.h"
#include "shell/FilePanels.h"
#include "shell/MenuActions.h"
#include "shell/Program.h"
#include "shell/ShellTypes.h"
#include "sources/DroppedFiles.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/SystemAppearance.h"
#include "theme/ThemeStore.h"

#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QWindow>
#include <memory>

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
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rizozazez Zudur"));
    QApplication::setApplicationVersion(QStringLiteral(RZ_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("rizozazez-zudur"));

    const QString data = programDataFolder();
    ThemeFonts::registerFonts(data + QStringLiteral("/fonts"));
    DroppedFiles::discardLeftovers(DroppedFiles::inboxRoot());

    const std::shared_ptr<Preferences> preferences = Preferences::standard();
    PortalAppearance desktop;
    ThemeStore::installShared(std::make_unique<ThemeStore>(preferences, desktop));
    LanguageStore::installShared(
        std::make_unique<LanguageStore>(preferences, PlatformLanguages::current()));
    LanguageStore::install();
    Log::note(
        "App launched", LogField::code("version", RZ_VERSION),
        LogField::code("theme", ThemeStore::shared().skinName().toStdString()),
        LogField::code("appearance", ThemeStore::shared().appearanceChoiceName().toStdString()),
        LogField::code("language", LanguageStore::shared().codeText()));

    // The notifier, the model's notices, the tray item and the app lock,
    // wired around the one model.
    Program program(Program::standardSetup());
    AppModel& model = program.model();
    AppEntry entry(model, LanguageStore::shared());
    MenuActions menus(model, LanguageStore::shared());
    entry.showStoreChooser = [&model] { chooseStore(model); };
    menus.setHook(MenuCommand::openStore, [&entry] { entry.chooseStore(); });
    program.connect(entry, menus);
    useFilePanels(model);

    registerQmlTypes();
    registerAppModel(model);
    useEntryObjects(entry, menus);
    registerShellQmlTypes();
    registerDocumentsTypes();
    registerSectionTypes();

    QQmlApplicationEngine engine;
    engine.addImportPath(data + QStringLiteral("/qml"));
    engine.addImageProvider(QStringLiteral("icons"),
                            new IconImages(data + QStringLiteral("/icons")));
    engine.addImageProvider(QStringLiteral("original"), new OriginalPageImages(model));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &application,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl::fromLocalFile(data + QStringLiteral("/qml/Shell/MainWindow.qml")));
    // Closing the main window only hides it: this shows it again, in front.
    QObject::connect(&program, &Program::mainWindowWanted, &engine, [&engine] {
        const auto roots = engine.rootObjects();
        if (auto* window = roots.isEmpty() ? nullptr : qobject_cast<QWindow*>(roots.first())) {
            window->show();
            window->raise();
            window->requestActivate();
        }
    });
    return QApplication::exec();
}

#include "start/ProgramStart.h"

#include "Documents/DocumentsTypes.h"
#include "Original/OriginalDocument.h"
#include "Shell/AppEntry.h"
#include "Shell/AppStoreChoice.h"
#include "Shell/DirectSaveDrops.h"
#include "Shell/FilePanels.h"
#include "Shell/MenuActions.h"
#include "Shell/Program.h"
#include "Shell/ShellTypes.h"
#include "Shell/StartIncubation.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramVersion.h"
#include "sections/SectionTypes.h"
#include "sources/DroppedFiles.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/QtTranslations.h"
#include "theme/ThemeStore.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

namespace rz {

ProgramStart::ProgramStart(const QString& dataFolder) {
    // The application object took the C library's locale from the desktop's
    // language; numbers written into files and protocols keep their full stop.
    keepNumbersInTheCLocale();
    ThemeFonts::registerFonts(dataFolder + QStringLiteral("/fonts"));
    DroppedFiles::discardLeftovers(DroppedFiles::inboxRoot());

    preferences_ = Preferences::standard();
    ThemeStore::installShared(std::make_unique<ThemeStore>(preferences_, desktop_));
    drawToolTipsInTheTheme(ThemeStore::shared());
    LanguageStore::installShared(
        std::make_unique<LanguageStore>(preferences_, PlatformLanguages::current()));
    LanguageStore::install();
    qtTranslations_ = std::make_unique<QtTranslations>(LanguageStore::shared());
    Log::note(
        "App launched", LogField::code("version", programVersion()),
        LogField::code("theme", ThemeStore::shared().skinName().toStdString()),
        LogField::code("appearance", ThemeStore::shared().appearanceChoiceName().toStdString()),
        LogField::code("language", LanguageStore::shared().codeText()));

    // The notifier, the model's notices, the tray item and the app lock,
    // wired around the one model.
    program_ = std::make_unique<Program>(Program::standardSetup());
    AppModel& model = program_->model();
    entry_ = std::make_unique<AppEntry>(model, LanguageStore::shared());
    menus_ = std::make_unique<MenuActions>(model, LanguageStore::shared());
    entry_->showStoreChooser = [&model] { chooseStore(model); };
    menus_->setHook(MenuCommand::openStore, [entry = entry_.get()] { entry->chooseStore(); });
    program_->connect(*entry_, *menus_);
    useFilePanels(model);

    registerQmlTypes();
    registerAppModel(model);
    useEntryObjects(*entry_, *menus_);
    registerShellQmlTypes();
    registerDocumentsTypes();
    registerSectionTypes();

    engine_ = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine& engine = *engine_;
    StartIncubation::install(engine, *entry_);
    engine.addImportPath(dataFolder);
    engine.addImageProvider(QStringLiteral("icons"),
                            new IconImages(dataFolder + QStringLiteral("/icons")));
    engine.addImageProvider(QStringLiteral("original"), new OriginalPageImages(model));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, QCoreApplication::instance(),
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    entry_->mainWindowLoading();
    engine.load(QUrl::fromLocalFile(dataFolder + QStringLiteral("/Shell/MainWindow.qml")));
    // A message dragged out of a mail program is a promise to save it, which
    // the window's drop area cannot take.
    if (QQuickWindow* window = mainWindow()) {
        directSaveDrops_ = DirectSaveDrops::install(*window, model);
    }
    // Closing the main window only hides it: this shows it again, in front.
    QObject::connect(program_.get(), &Program::mainWindowWanted, &engine, [this] {
        if (QQuickWindow* window = mainWindow()) {
            window->show();
            window->raise();
            window->requestActivate();
        }
    });
}

ProgramStart::~ProgramStart() = default;

AppModel& ProgramStart::model() {
    return program_->model();
}

QQuickWindow* ProgramStart::mainWindow() const {
    const auto roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

} // namespace rz

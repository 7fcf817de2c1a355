#pragma once

#include "theme/SystemAppearance.h"
#include "theme/SystemFonts.h"

#include <QString>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace rz {

class AppEntry;
class AppModel;
class DirectSaveDrops;
class MenuActions;
class Preferences;
class Program;
class QtTranslations;

// The whole program as a person starts it, made from the folder its QML,
// icons and fonts are read from: the shared theme and language over this
// computer's preferences, the program with this computer's real services,
// the entry and the menus wired to it, the file panels, the QML types, and
// the engine with the main window loaded. The application object must exist
// first; the event loop runs after. Everything goes in the reverse order.
class ProgramStart {
public:
    explicit ProgramStart(const QString& dataFolder);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    Program& program() { return *program_; }
    AppModel& model();
    QQmlApplicationEngine& engine() { return *engine_; }
    // The main window as loaded; none when its QML could not be made (the
    // event loop then ends with 1).
    QQuickWindow* mainWindow() const;

private:
    // First, so that the fonts are read while the rest is made.
    SystemFontsReading fonts_;
    PortalAppearance desktop_;
    std::shared_ptr<Preferences> preferences_;
    std::unique_ptr<QtTranslations> qtTranslations_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<AppEntry> entry_;
    std::unique_ptr<MenuActions> menus_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<DirectSaveDrops> directSaveDrops_;
};

} // namespace rz

#pragma once

namespace rz {

// Registers the C++ types and singletons QML reaches, under the module
// "Rizozazez" 1.0: Texts, Theme (the shared ThemeStore), Language (the shared
// LanguageStore), Shortcuts (the shortcuts sheet's groups), Spoken (screen
// reader phrases) and the presenters of the shared components. Call it once,
// before the first QML engine loads a file, after installing the shared
// stores the process should use.
void registerQmlTypes();

class AppModel;

// Application model (kit47c): registers `model` as the singleton "AppModel"
// and the main sidebar's presenter over it as "Sidebar". Call it once, with
// the process's one model, before the first QML engine loads a file.
void registerAppModel(AppModel& model);
// (end of application model)

} // namespace rz

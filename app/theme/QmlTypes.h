#pragma once

namespace rz {

// Registers the C++ types and singletons QML reaches, under the module
// "Rizozazez" 1.0: Texts, Theme (the shared ThemeStore), Language (the shared
// LanguageStore), Shortcuts (the shortcuts sheet's groups), Spoken (screen
// reader phrases) and the presenters of the shared components. Call it once,
// before the first QML engine loads a file, after installing the shared
// stores the process should use.
void registerQmlTypes();

} // namespace rz

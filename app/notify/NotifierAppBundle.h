#pragma once

#include <filesystem>

namespace rz {

// Whether this process runs as the installed program. Notifications, launch
// at login and the update check work only then; a run from a build folder
// shows no notifications and registers nothing.
namespace AppBundle {

// The installed program is "<prefix>/bin/<program>" beside its desktop entry
// "<prefix>/share/applications/rizozazez-zudur.desktop", as the install lays
// it out. A build folder has no such entry.
bool runsInstalled(const std::filesystem::path& executable);

// The answer for this process, worked out once from its executable.
bool isBundled();

// The desktop entry's name: the autostart file and the notifications'
// "desktop-entry" hint name the program by it.
inline constexpr const char* desktopEntry = "rizozazez-zudur";

} // namespace AppBundle

} // namespace rz
